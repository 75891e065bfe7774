/*
 * Tests WorkDirWriter, which writes files only inside one directory. write returns an error when
 * it refuses a name and an empty optional when it succeeds. Names are refused if they climb out,
 * are absolute, hold NUL or a line break, are empty or dots only, have an empty segment, use
 * backslashes or are too long. Symbolic links inside the directory that lead outside are refused
 * too. Plain and nested names are written, and a second write replaces the first content.
 */
#include "WorkDirWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qccomm::WorkDirWriter;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file simply fails the content
// comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(WorkDirWriter, RefusesNamesThatLeaveTheWorkDirectory)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("work"));
    const WorkDirWriter writer(root.filePath("work"));
    // Each of these is refused, including the 300-character name and the backslash path.
    const QString names[] = {"../escape.htm",
                             "a/../../escape.htm",
                             "/tmp/escape.htm",
                             QStringLiteral("esc") + QChar(0) + "ape.htm",
                             "..",
                             ".",
                             "",
                             "a//b.htm",
                             "sub\\..\\..\\escape.htm",
                             "line\nbreak.htm",
                             QString(300, u'a')};
    for (const QString &name : names) {
        EXPECT_TRUE(writer.write(name, "x").has_value()) << name.toStdString();
    }
    // Only the work directory may remain in the root, and it must still be empty: a refused name
    // leaves no partial file or folder behind.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"work"});
    EXPECT_TRUE(QDir(root.filePath("work")).isEmpty());
}

TEST(WorkDirWriter, RefusesToFollowLinksOut)
{
    QTemporaryDir root;
    QDir(root.path()).mkdir("work");
    QDir(root.path()).mkdir("outside");
    // One link points to a directory and one to a file that does not yet exist, and both lead
    // outside the work directory.
    ASSERT_TRUE(QFile::link(root.filePath("outside"), root.filePath("work/link")));
    ASSERT_TRUE(QFile::link(root.filePath("outside/target.htm"), root.filePath("work/file.htm")));
    const WorkDirWriter writer(root.filePath("work"));
    EXPECT_TRUE(writer.write("link/new/escape.htm", "x").has_value());
    EXPECT_TRUE(writer.write("file.htm", "x").has_value());
    EXPECT_TRUE(QDir(root.filePath("outside")).isEmpty());
}

TEST(WorkDirWriter, WritesPlainAndNestedNamesAndReplacesOldContent)
{
    QTemporaryDir root;
    const WorkDirWriter writer(root.path());
    EXPECT_FALSE(writer.write("screen.htm", "first").has_value());
    EXPECT_FALSE(writer.write("screen.htm", "second").has_value());
    EXPECT_FALSE(writer.write("cue/card 1.htm", "card").has_value());
    // A name that only starts with two dots is an ordinary file, not a step to the parent.
    EXPECT_FALSE(writer.write("..hidden.htm", "dots inside a name are fine").has_value());
    EXPECT_EQ(readAll(root.filePath("screen.htm")), "second");
    EXPECT_EQ(readAll(root.filePath("cue/card 1.htm")), "card");
    EXPECT_TRUE(QFile::exists(root.filePath("..hidden.htm")));
}
