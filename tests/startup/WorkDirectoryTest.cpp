/*
 * Tests WorkDirectory::create, which makes the first free work directory under a base path, and
 * WorkDirectory::removeOld, which deletes left-over ones. Names are tried in order: corvatmp, then
 * corvatmp0, corvatmp1 and so on. Failure to create anything is reported as an empty string.
 */
#include "startup/WorkDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WorkDirectoryTest, TakesFirstFreeNameAndKeepsItPrivate)
{
    QTemporaryDir temp;
    const QString base = temp.filePath(QStringLiteral("new/tmp")); // made when missing
    const QString first = WorkDirectory::create(base);
    const QString second = WorkDirectory::create(base);
    const QString third = WorkDirectory::create(base);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("corvatmp"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("corvatmp0"));
    EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("corvatmp1"));
    // Masking out the group and other read bits and expecting zero checks that no one but the
    // owner can read the new directory.
    EXPECT_EQ(QFileInfo(first).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // A file of that name is taken as in use, not replaced.
    QTemporaryDir other;
    QFile(other.filePath(QStringLiteral("corvatmp"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(WorkDirectory::create(other.path())).fileName(), QStringLiteral("corvatmp0"));
}

TEST(WorkDirectoryTest, RemovesOldDirectoriesButNotFiles)
{
    QTemporaryDir temp;
    QDir base(temp.path());
    base.mkpath(QStringLiteral("corvatmp3/screens"));
    QFile(base.filePath(QStringLiteral("corvatmp3/screen1.htm"))).open(QIODevice::WriteOnly);
    QFile(base.filePath(QStringLiteral("corvatmp.txt"))).open(QIODevice::WriteOnly);
    base.mkdir(QStringLiteral("keepme"));

    // Only directories named like work directories go, with their contents, as corvatmp3 does
    // here. A file called corvatmp.txt and an unrelated directory stay.
    WorkDirectory::removeOld(temp.path());
    EXPECT_FALSE(base.exists(QStringLiteral("corvatmp3")));
    EXPECT_TRUE(base.exists(QStringLiteral("corvatmp.txt")));
    EXPECT_TRUE(base.exists(QStringLiteral("keepme")));
}

TEST(WorkDirectoryTest, UncreatableTempDirGivesNoWorkDirectory)
{
    QTemporaryDir temp;
    const QString blocker = temp.filePath(QStringLiteral("file"));
    QFile(blocker).open(QIODevice::WriteOnly);
    // A regular file sits where a parent directory would have to be, so the base cannot be made
    // and create returns an empty string.
    EXPECT_EQ(WorkDirectory::create(blocker + QStringLiteral("/sub")), QString());
}

} // namespace
