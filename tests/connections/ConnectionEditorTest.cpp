/*
 * Tests for ConnectionEditor, whose edits on the connection file each return an Outcome. The
 * status is Refused, Unchanged, Failed or done. A refusal carries a message text, the title
 * "Error" and a warning icon, and it leaves the file unchanged. Edits cover connection ids, their
 * order and fields, pools and missing defaults. After each edit, the tests read the
 * ConnectionFile's lists and pools and read single items straight from disk.
 */
#include "connections/ConnectionEditor.h"
#include "ConnectionTestFiles.h"
#include "ini/Profile.h"
#include "ini/ProfileDocument.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qcws;
namespace M = ConnectionMessages;

namespace {

class ConnectionEditorTest : public ::testing::Test
{
protected:
    // The members are initialised in declaration order: dir first, so file can open the copied
    // fixture, and then editor, which works on file.
    ConnectionEditorTest() : file(dir.useFixture(QStringLiteral("connect_basic.ini"))), editor(file)
    {
        file.LoadPools();
    }

    QStringList ids() const
    {
        QStringList list;
        for (const ConnectionEntry &e : file.connectionList())
            list.append(e.id);
        return list;
    }

    // A missing key reads as "<absent>", so an absent key can be told apart from an empty value.
    QString item(const QString &section, const QString &key) const
    {
        return zek::Profile::getItem(dir.connectFile(), section, key).value_or(QStringLiteral("<absent>"));
    }

    ConnectionTestDir dir;
    ConnectionFile file;
    ConnectionEditor editor;
};

// An id is refused if it matches an existing one in any letter case, or if it has blanks, either
// slash, '=', ']' or a leading ';'. An empty name is Unchanged, and after all of these the file is
// byte-identical. A created id is appended last, and its section gets Signature set to the id,
// Foreign 1 and Type 4.
TEST_F(ConnectionEditorTest, CreateIdChecksThenAppendsWithItsIdentity)
{
    const QByteArray before = dir.read();
    const std::pair<QString, QString> refusals[] = {
        {QStringLiteral("prod"), M::kIdNotUnique},      {QStringLiteral("NEW ID"), M::kIdHasBlanks},
        {QStringLiteral("NEW/ID"), M::kIdHasSlashes},   {QStringLiteral("NEW\\ID"), M::kIdHasSlashes},
        {QStringLiteral("A=B"), M::kNameHasFileSyntax}, {QStringLiteral("A]B"), M::kNameHasFileSyntax},
        {QStringLiteral(";A"), M::kNameHasFileSyntax},
    };
    for (const auto &[name, message] : refusals) {
        const Outcome o = editor.createId(name);
        EXPECT_EQ(o.status, Outcome::Status::Refused) << name.toStdString();
        EXPECT_EQ(o.text, message) << name.toStdString();
        EXPECT_EQ(o.title, QStringLiteral("Error"));
        EXPECT_EQ(o.icon, MessageIcon::Warning);
    }
    EXPECT_EQ(editor.createId(QString()).status, Outcome::Status::Unchanged);
    EXPECT_EQ(dir.read(), before);

    ASSERT_TRUE(editor.createId(QStringLiteral("NEWID")).done());
    EXPECT_EQ(ids(), QStringList({"PROD", "TEST", "MOBILE1", "NEWID"}));
    EXPECT_EQ(item("Partner.CORVA.NEWID", "Signature"), QStringLiteral("NEWID"));
    EXPECT_EQ(item("Partner.CORVA.NEWID", "Foreign"), QStringLiteral("1"));
    EXPECT_EQ(item("Partner.CORVA.NEWID", "Type"), QStringLiteral("4"));
}

// The renamed id keeps its place, its description, its fields and its pool membership, and the old
// section disappears. Renaming to the same name is Unchanged.
TEST_F(ConnectionEditorTest, RenameIdKeepsPlaceFieldsAndPoolMembership)
{
    EXPECT_EQ(editor.renameId("PROD", "").text, M::kNoName);
    EXPECT_EQ(editor.renameId("PROD", "test").text, M::kIdNotUnique);
    EXPECT_EQ(editor.renameId("PROD", "P ROD").text, M::kIdHasBlanks);
    EXPECT_EQ(editor.renameId("PROD", "PROD").status, Outcome::Status::Unchanged);

    ASSERT_TRUE(editor.renameId("PROD", "LIVE").done());
    EXPECT_EQ(ids(), QStringList({"LIVE", "TEST", "MOBILE1"}));
    EXPECT_EQ(item("Partners.CORVA", "LIVE"), QStringLiteral("Production host"));
    EXPECT_EQ(item("Partner.CORVA.LIVE", "Signature"), QStringLiteral("LIVE"));
    EXPECT_EQ(item("Partner.CORVA.LIVE", "Node"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(item("Partner.CORVA.LIVE", "Weight"), QStringLiteral("50"));
    EXPECT_EQ(item("Partner.CORVA.PROD", "Node"), QStringLiteral("<absent>"));
    // The pools were rewritten and reloaded.
    EXPECT_EQ(file.Pools().find("Main")->IDs, QStringList({"LIVE", "TEST"}));

    // Only the case changes: one key in the file, kept in place under the new spelling.
    ASSERT_TRUE(editor.renameId("LIVE", "live").done());
    EXPECT_EQ(ids(), QStringList({"live", "TEST", "MOBILE1"}));
    EXPECT_EQ(item("Partner.CORVA.live", "Signature"), QStringLiteral("live"));
    EXPECT_EQ(item("Partner.CORVA.live", "Port"), QStringLiteral("7001"));
    EXPECT_EQ(file.Pools().find("Main")->IDs, QStringList({"live", "TEST"}));
}

// Deleting matches the id in any letter case and removes it from every pool. A pool left empty,
// like Solo, goes, but the test expects its description entry to stay. A second delete finds
// nothing and is Unchanged.
TEST_F(ConnectionEditorTest, DeleteIdLeavesNoTraceAndEmptiedPoolsGo)
{
    ASSERT_TRUE(editor.setPoolIds("Solo", {"TEST"}).done());
    ASSERT_TRUE(editor.setPoolDescription("Solo", "Only test").done());
    ASSERT_TRUE(editor.deleteId("test").done());
    EXPECT_EQ(ids(), QStringList({"PROD", "MOBILE1"}));
    EXPECT_EQ(item("Partner.CORVA.TEST", "Node"), QStringLiteral("<absent>"));
    EXPECT_EQ(file.Pools().find("Main")->IDs, QStringList({"PROD"}));
    EXPECT_FALSE(file.Pools().contains("Solo"));
    EXPECT_EQ(item("Pool Descriptions", "Solo"), QStringLiteral("Only test"));
    EXPECT_EQ(editor.deleteId("test").status, Outcome::Status::Unchanged);
}

// Rewriting the order keeps each description, and writing the same order again is Unchanged.
TEST_F(ConnectionEditorTest, ReorderKeepsDescriptionsAndEntriesPastTheReadLimit)
{
    ASSERT_TRUE(editor.writeOrder({"MOBILE1", "PROD", "TEST"}).done());
    EXPECT_EQ(ids(), QStringList({"MOBILE1", "PROD", "TEST"}));
    EXPECT_EQ(item("Partners.CORVA", "TEST"), QStringLiteral("Test host"));
    EXPECT_EQ(editor.writeOrder({"MOBILE1", "PROD", "TEST"}).status, Outcome::Status::Unchanged);

    // The dialog sees only what fits in 2048 bytes; what it did not see is not lost.
    dir.write(ConnectionTestDir::longPartners(100));
    // Only the entries that fit the read limit are seen. They are written first, in the new order,
    // and the unseen ones follow. With 40 entries seen, for example, the section starts with ID039
    // and still ends with ID099.
    const QStringList seen = ids();
    ASSERT_LT(seen.size(), 100);
    QStringList reversed(seen.crbegin(), seen.crend());
    ASSERT_TRUE(editor.writeOrder(reversed).done());
    const auto all = zek::Profile::load(dir.connectFile()).sectionLines(QStringLiteral("Partners.CORVA"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 100);
    EXPECT_EQ(all->first(), QStringLiteral("ID%1=Description of connection number %2")
                                .arg(seen.size() - 1, 3, 10, QChar(u'0'))
                                .arg(seen.size() - 1));
    EXPECT_EQ(all->last(), QStringLiteral("ID099=Description of connection number 99"));
}

// Pool lookups ignore letter case, so "main" duplicates Main and "BACKUP" finds Backup. A blank
// name is Unchanged. setPoolIds writes the ids in the given order, each preceded by '|'.
TEST_F(ConnectionEditorTest, PoolsAddRemoveRenameAndList)
{
    const Outcome dup = editor.addPool("main");
    EXPECT_EQ(dup.text, QStringLiteral("Halvorn names must be unique"));
    EXPECT_EQ(editor.addPool("  ").status, Outcome::Status::Unchanged);
    ASSERT_TRUE(editor.addPool("Backup").done());
    EXPECT_TRUE(file.Pools().contains("BACKUP"));

    ASSERT_TRUE(editor.setPoolIds("Backup", {"TEST", "PROD"}).done());
    EXPECT_EQ(item("Pools.CORVA", "Backup"), QStringLiteral("|TEST|PROD"));

    EXPECT_EQ(editor.addPool(";Commented").text, M::kNameHasFileSyntax);
    EXPECT_EQ(editor.renamePool("Backup", "").text, M::kNoName);
    EXPECT_EQ(editor.renamePool("Backup", "MAIN").text, QStringLiteral("Pool names must be unique"));
    // A pool rename moves both its Pools.CORVA entry and its Pool Descriptions entry to the new
    // name.
    ASSERT_TRUE(editor.renamePool("Main", "Primary").done());
    EXPECT_EQ(item("Pools.CORVA", "Primary"), QStringLiteral("|PROD|TEST"));
    EXPECT_EQ(item("Pool Descriptions", "Primary"), QStringLiteral("Main servers"));
    EXPECT_EQ(item("Pools.CORVA", "Main"), QStringLiteral("<absent>"));
    EXPECT_EQ(item("Pool Descriptions", "Main"), QStringLiteral("<absent>"));

    // A rename that only changes case must not lose the pool.
    ASSERT_TRUE(editor.renamePool("Primary", "PRIMARY").done());
    ASSERT_TRUE(file.Pools().find("primary"));
    EXPECT_EQ(file.Pools().find("primary")->Name, QStringLiteral("PRIMARY"));
    EXPECT_EQ(file.Pools().find("primary")->IDs, QStringList({"PROD", "TEST"}));
    EXPECT_EQ(file.Pools().find("primary")->description, QStringLiteral("Main servers"));

    // Removing a pool also removes its description entry.
    ASSERT_TRUE(editor.removePool("primary").done());
    EXPECT_FALSE(file.Pools().contains("PRIMARY"));
    EXPECT_EQ(item("Pool Descriptions", "PRIMARY"), QStringLiteral("<absent>"));
}

// Only missing keys are added: HostName keeps ELSEWHERE, while Logging, LogFile and the CORVA
// application entry are written. A second call finds nothing missing and is Unchanged.
TEST_F(ConnectionEditorTest, MissingDefaultsAreAddedOnce)
{
    dir.write("[Local]\nHostName=ELSEWHERE\n");
    ASSERT_TRUE(editor.writeMissingDefaults("/opt/qc/corva.log").done());
    EXPECT_EQ(item("Local", "HostName"), QStringLiteral("ELSEWHERE"));
    EXPECT_EQ(item("Local", "Logging"), QStringLiteral("1"));
    EXPECT_EQ(item("Local", "LogFile"), QStringLiteral("/opt/qc/corva.log"));
    EXPECT_EQ(item("Applications", "CORVA"), QStringLiteral("QuorCORVA"));
    EXPECT_EQ(editor.writeMissingDefaults("/opt/qc/corva.log").status, Outcome::Status::Unchanged);
}

TEST_F(ConnectionEditorTest, ReadOnlyFileIsLeftAloneButChecksStillSpeak)
{
    // Read-only for everyone, root included, who may write it all the same.
    EXPECT_FALSE(file.isReadOnly());
    QFile::setPermissions(dir.connectFile(), QFile::ReadOwner);
    EXPECT_TRUE(file.isReadOnly());
    const QByteArray before = dir.read();
    // Checks still run on a read-only file: a duplicate id is still refused with its usual
    // message.
    EXPECT_EQ(editor.createId("PROD").text, M::kIdNotUnique);
    const std::pair<const char *, std::function<Outcome()>> edits[] = {
        {"create", [&] { return editor.createId("NEWID"); }},
        {"rename", [&] { return editor.renameId("PROD", "LIVE"); }},
        {"delete", [&] { return editor.deleteId("TEST"); }},
        {"order",
         [&] {
             return editor.writeOrder({"TEST", "PROD"});
         }},
        {"description", [&] { return editor.setDescription("PROD", "Other"); }},
        {"partner value", [&] { return editor.setPartnerValue("PROD", "Node", "elsewhere"); }},
        {"partner value removed", [&] { return editor.removePartnerValue("PROD", "Node"); }},
        {"pool added", [&] { return editor.addPool("Backup"); }},
        {"pool removed", [&] { return editor.removePool("Main"); }},
        {"pool ids", [&] { return editor.setPoolIds("Main", {"TEST"}); }},
        {"defaults", [&] { return editor.writeMissingDefaults("/opt/qc/corva.log"); }},
    };
    // Every edit that would write reports Failed, and the file's bytes are left as they were.
    for (const auto &[what, edit] : edits) {
        SCOPED_TRACE(what);
        EXPECT_EQ(edit().status, Outcome::Status::Failed);
    }
    EXPECT_EQ(dir.read(), before);
}

} // namespace
