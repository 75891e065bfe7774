/*
 * Exercises the file helpers against a fresh temporary folder owned by the fixture. The tests
 * cover existence checks for files and folders, creating nested folders, and whether a path can be
 * written. They also cover whole-file reads and writes, content search without regard to case, and
 * the decoding of bytes that are not valid UTF-8.
 */
#include "files/FileRoutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

namespace {

class FileRoutinesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileRoutinesTest, ExistenceChecks)
{
    const QString file = path(QStringLiteral("f.txt"));
    ASSERT_TRUE(WriteWholeFile(file, QStringLiteral("x")));
    EXPECT_TRUE(FileExists(file));
    // A folder is not a file, so FileExists is false for it.
    EXPECT_FALSE(FileExists(m_dir.path()));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(path(QStringLiteral("none"))));

    EXPECT_TRUE(DirectoryExists(m_dir.path()));
    // A trailing slash still names the same folder.
    EXPECT_TRUE(DirectoryExists(m_dir.path() + QLatin1Char('/')));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_FALSE(DirectoryExists(QString()));

    const QString nested = path(QStringLiteral("a/b"));
    EnsureDirectory(nested);
    EXPECT_TRUE(DirectoryExists(nested));
    EnsureDirectory(nested); // already there: nothing happens
    EXPECT_TRUE(DirectoryExists(nested));
}

TEST_F(FileRoutinesTest, IsUsablePath)
{
    const QString file = path(QStringLiteral("exists.txt"));
    WriteWholeFile(file, QString());
    EXPECT_TRUE(IsUsablePath(file));
    // A file that does not exist yet counts as usable when its folder exists; the next line shows
    // that it does not count when the folder is missing.
    EXPECT_TRUE(IsUsablePath(path(QStringLiteral("new.txt"))));
    EXPECT_FALSE(IsUsablePath(path(QStringLiteral("missing/new.txt"))));
    // A folder is not a usable file path.
    EXPECT_FALSE(IsUsablePath(m_dir.path()));
    EXPECT_FALSE(IsUsablePath(QString()));
}

TEST_F(FileRoutinesTest, ReadWriteAndContains)
{
    const QString file = path(QStringLiteral("w.txt"));
    // The text mixes a non-ASCII letter with the control character U+0081, so the round trip
    // checks that both survive.
    const QString text = QStringLiteral("Zeile ä\u0081Wert");
    ASSERT_TRUE(WriteWholeFile(file, text));
    QString read;
    ASSERT_TRUE(ReadWholeFile(file, read));
    // The text read back ends in a newline that the written text lacked.
    EXPECT_EQ(read, text + QLatin1Char('\n'));
    EXPECT_TRUE(FileContains(file, QStringLiteral("ZEILE Ä")));
    EXPECT_FALSE(FileContains(file, QStringLiteral("absent")));
    // A missing file contains nothing, not even the empty string.
    EXPECT_FALSE(FileContains(path(QStringLiteral("none")), QString()));

    QString untouched = QStringLiteral("keep");
    // A failed read leaves the caller's string as it was.
    EXPECT_FALSE(ReadWholeFile(path(QStringLiteral("none")), untouched));
    EXPECT_EQ(untouched, QStringLiteral("keep"));
    // Writing does not create a missing folder; it fails instead.
    EXPECT_FALSE(WriteWholeFile(path(QStringLiteral("missing/w.txt")), text));
}

TEST_F(FileRoutinesTest, OlderFilesAreReadAsWindows1252)
{
    const QString file = path(QStringLiteral("legacy.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Byte 0x80 is the euro sign in Windows-1252, and 0x81 is unassigned there, so it comes back
    // as U+0081 with the same code.
    f.write("\x81KEY\x81value \x80\x81");
    f.close();
    QString read;
    ASSERT_TRUE(ReadWholeFile(file, read));
    EXPECT_EQ(read, QStringLiteral("\u0081KEY\u0081value \u20AC\u0081"));
}
