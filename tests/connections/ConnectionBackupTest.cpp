/*
 * Tests for ConnectionBackup, which copies the connection file to a backup path. restore copies
 * the backup back and removes it, and discard only removes it. Edits made through ConnectionEditor
 * between make and restore must disappear without a trace. A read-only or missing source file gets
 * no backup.
 */
#include "connections/ConnectionBackup.h"
#include "ConnectionTestFiles.h"
#include "connections/ConnectionEditor.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

// After three kinds of edit, the restored file is byte-for-byte the original, and the backup is
// gone.
TEST(ConnectionBackupTest, CancelPutsTheFileBackExactly)
{
    ConnectionTestDir dir;
    dir.useFixture(QStringLiteral("connect_basic.ini"));
    const QByteArray before = dir.read();
    ConnectionBackup backup(dir.connectFile(), dir.path(QStringLiteral("Conbckup.ini")));
    ASSERT_TRUE(backup.make());

    ConnectionFile file(dir.connectFile());
    ConnectionEditor editor(file);
    ASSERT_TRUE(editor.createId(QStringLiteral("NEWID")).done());
    ASSERT_TRUE(editor.renameId(QStringLiteral("PROD"), QStringLiteral("PRODUCTION")).done());
    ASSERT_TRUE(editor.deleteId(QStringLiteral("TEST")).done());
    ASSERT_NE(dir.read(), before);

    ASSERT_TRUE(backup.restore());
    EXPECT_EQ(dir.read(), before);
    EXPECT_FALSE(backup.exists());
}

// The file exists only as connect.ini in lower case. Backup and restore both use that file, so no
// Connect.ini is created, and the restored list lacks NEWID.
TEST(ConnectionBackupTest, AFileNamedInOtherLetterCaseIsTheOneBackedUpAndRestored)
{
    ConnectionTestDir dir;
    dir.useFixture(QStringLiteral("connect_basic.ini"));
    const QString lower = dir.path(QStringLiteral("connect.ini"));
    ASSERT_TRUE(QFile::rename(dir.connectFile(), lower));
    ConnectionBackup backup(dir.connectFile(), dir.path(QStringLiteral("Conbckup.ini")));
    ASSERT_TRUE(backup.make());

    ConnectionFile file(dir.connectFile());
    ASSERT_TRUE(ConnectionEditor(file).createId(QStringLiteral("NEWID")).done());
    ASSERT_TRUE(backup.restore());
    EXPECT_FALSE(QFileInfo::exists(dir.connectFile()));
    file.LoadPools();
    QStringList ids;
    for (const ConnectionEntry &e : file.connectionList())
        ids << e.id;
    EXPECT_EQ(ids, QStringList({"PROD", "TEST", "MOBILE1"}));
}

// discard removes the backup. make then fails, leaving no backup, both for a read-only file and
// for a source that does not exist.
TEST(ConnectionBackupTest, OkDiscardsAndAReadOnlyFileGetsNone)
{
    ConnectionTestDir dir;
    dir.useFixture(QStringLiteral("connect_basic.ini"));
    ConnectionBackup backup(dir.connectFile(), dir.path(QStringLiteral("Conbckup.ini")));
    ASSERT_TRUE(backup.make());
    backup.discard();
    EXPECT_FALSE(backup.exists());

    // Read-only for everyone, root included, who may write it all the same.
    QFile::setPermissions(dir.connectFile(), QFile::ReadOwner);
    EXPECT_FALSE(backup.make());
    EXPECT_FALSE(backup.exists());
    EXPECT_FALSE(
        ConnectionBackup(dir.path(QStringLiteral("missing.ini")), dir.path(QStringLiteral("b.ini"))).make());
}

} // namespace
