/*
 * Tests listing a directory by kind into a collection keyed by upper-cased name, and clearing or
 * removing a tree, all inside temporary directories.
 */
#include "files/DirectoryRoutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

namespace {

// Creates an empty file. ASSERT_TRUE in a void helper returns only from the helper.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(DirectoryRoutinesTest, ListDirectoryByKind)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Sub"));
    touch(dir.filePath(QStringLiteral("file.txt")));
    touch(dir.filePath(QStringLiteral(".hidden")));

    // Kind names match without case. Keys are upper-cased while values keep the name as on disk,
    // the hidden file is left out, and a missing directory gives an empty collection.
    const KeyedCollection<QString> dirs = ListDirectory(dir.path(), QStringLiteral("dir"));
    EXPECT_EQ(dirs.keys(), QStringList{QStringLiteral("SUB")});
    EXPECT_EQ(dirs.value(QStringLiteral("SUB")), QStringLiteral("Sub"));
    const KeyedCollection<QString> files = ListDirectory(dir.path(), QStringLiteral("File"));
    EXPECT_EQ(files.keys(), QStringList{QStringLiteral("FILE.TXT")});
    EXPECT_TRUE(ListDirectory(dir.filePath(QStringLiteral("none")), QStringLiteral("File")).isEmpty());
}

TEST(DirectoryRoutinesTest, ClearKeepsTheTopAndNeverFollowsLinks)
{
    QTemporaryDir dir, outside;
    const QString top = dir.filePath(QStringLiteral("top"));
    QDir().mkpath(top + QStringLiteral("/deep/deeper"));
    touch(top + QStringLiteral("/a.txt"));
    touch(top + QStringLiteral("/.hidden"));
    touch(top + QStringLiteral("/deep/deeper/b.txt"));
    const QString readOnly = top + QStringLiteral("/ro.txt");
    touch(readOnly);
    // A read-only file, a hidden file, a nested tree and a link to another directory must all go.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    const QString kept = outside.filePath(QStringLiteral("kept.txt"));
    touch(kept);
    QFile::link(outside.path(), top + QStringLiteral("/link"));

    // The top directory stays but ends empty. The link is removed without touching kept.txt behind
    // it.
    ClearDirectory(top);
    EXPECT_TRUE(QDir(top).exists());
    EXPECT_TRUE(
        QDir(top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
    EXPECT_TRUE(QFile::exists(kept));

    RemoveDirectoryTree(top);
    EXPECT_FALSE(QDir(top).exists());
}
