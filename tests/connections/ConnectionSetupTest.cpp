/*
 * Exercises ConnectionSetup, the editor behind the connection setup dialog, against real
 * Connect.ini files in a temporary program directory. Each test builds a ConnectionFile over that
 * file, gives it and the program directory to a ConnectionSetup, and calls open() before any edit.
 * OpenedSetupTest does this in its constructor with the basic fixture, whose IDs start as PROD,
 * TEST, MOBILE1. Results are checked through the setup's accessors and by reading keys straight
 * from disk with zek::Profile. Whether cancel or accept runs decides if the file is put back from
 * the state taken at open or kept, and the last test drives ConnectionChoice with a recording
 * starter instead.
 */
#include "connections/ConnectionSetup.h"
#include "ConnectionTestFiles.h"
#include "connections/ConnectionChoice.h"
#include "connections/SetupMessages.h"
#include "ini/Profile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qcws;
namespace M = ConnectionMessages;
namespace S = SetupMessages;

namespace {

class ConnectionSetupTest : public ::testing::Test
{
protected:
    // dir.path("x") is the directory joined with "x"; chopping that one character leaves the
    // directory path with its trailing separator, so programDir() + "corva.log" is a full file
    // path.
    QString programDir() const { return dir.path(QStringLiteral("x")).chopped(1); }
    // The shared backup taken by open(); tests use its presence or absence to see whether a
    // snapshot was taken or dropped.
    QString backupFile() const { return dir.path(QStringLiteral("Conbckup.ini")); }
    QString item(const QString &section, const QString &key) const
    {
        // Reads the file on disk, not the setup's copy; a missing key comes back as "<absent>" so
        // deleted keys can be compared as strings.
        return zek::Profile::getItem(dir.connectFile(), section, key).value_or(QStringLiteral("<absent>"));
    }
    // Another program (a second workstation's dialog) writes the file.
    void writeElsewhere(const QString &section, const QString &key, const QString &value) const
    {
        // A fatal assertion in a void helper returns only from the helper, not from the calling
        // test.
        ASSERT_TRUE(zek::Profile::setItem(dir.connectFile(), section, key, value));
    }

    // Each test gets its own directory, removed with the fixture, so fixtures never leak between
    // tests.
    ConnectionTestDir dir;
};

class OpenedSetupTest : public ConnectionSetupTest
{
protected:
    // Members are built in declaration order, so useFixture has copied the file before
    // ConnectionFile sees the path, and the file exists before setup takes it.
    OpenedSetupTest() : file(dir.useFixture(QStringLiteral("connect_basic.ini"))), setup(file, programDir())
    {
        // Opened once per test; tests read the stored outcome instead of opening again.
        opened = setup.open();
    }

    ConnectionFile file;
    ConnectionSetup setup;
    Outcome opened;
};

TEST_F(ConnectionSetupTest, OpeningWithoutAFileCreatesItWithItsFourDefaults)
{
    ConnectionFile file(dir.connectFile());
    ConnectionSetup setup(file, programDir());
    // No message means open succeeded silently even though it had to create the file.
    EXPECT_FALSE(setup.open().hasMessage());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(item(QStringLiteral("Local"), QStringLiteral("HostName")), QStringLiteral("LOCAL"));
    EXPECT_EQ(item(QStringLiteral("Local"), QStringLiteral("Logging")), QStringLiteral("1"));
    EXPECT_EQ(item(QStringLiteral("Local"), QStringLiteral("LogFile")),
              programDir() + QStringLiteral("corva.log"));
    EXPECT_EQ(item(QStringLiteral("Applications"), QStringLiteral("CORVA")), QStringLiteral("QuorCORVA"));
    EXPECT_TRUE(setup.ids().isEmpty());
    EXPECT_TRUE(QFile::exists(backupFile()));
}

// Two IDs of one name make the file unusable: open reports it, takes no backup, and cancel must
// leave the bytes untouched.
TEST_F(ConnectionSetupTest, AFileWithTwoIdsOfOneNameLeavesOnlyCancel)
{
    dir.useFixture(QStringLiteral("connect_duplicates.ini"));
    const QByteArray before = dir.read();
    ConnectionFile file(dir.connectFile());
    ConnectionSetup setup(file, programDir());
    const Outcome opened = setup.open();
    EXPECT_EQ(opened.text, M::kFileInvalid);
    EXPECT_EQ(opened.title, M::kFileInvalidTitle);
    EXPECT_TRUE(setup.loadFailed());
    EXPECT_FALSE(QFile::exists(backupFile()));
    // enabling() is static and depends only on the view, so it is checked with a bare view rather
    // than the setup's state.
    SetupView view;
    view.loadFailed = true;
    const SetupEnabling e = ConnectionSetup::enabling(view);
    // Every editing control is off after a failed load; Cancel alone stays usable, as the default
    // button.
    EXPECT_FALSE(e.newId || e.ok || e.poolCreation || e.arrows || e.deleteId || e.mobileLibrary);
    EXPECT_TRUE(e.cancelIsDefault);
    setup.cancel();
    EXPECT_EQ(dir.read(), before);
}

TEST_F(ConnectionSetupTest, EnablingFollowsWhatIsShown)
{
    struct Case
    {
        const char *name;
        SetupView view;
        SetupEnabling expected;
    };
    // Each expected enabling is built from a smaller one by switching flags on, e.g. idMobile is
    // idOnly plus mobileLibrary.
    SetupEnabling none;
    SetupEnabling idOnly = none;
    idOnly.deleteId = idOnly.arrows = idOnly.idFields = true;
    SetupEnabling idMobile = idOnly;
    idMobile.mobileLibrary = true;
    SetupEnabling poolAndId = idOnly;
    poolAndId.poolFields = poolAndId.include = true;
    SetupEnabling poolMember = none;
    poolMember.poolFields = poolMember.takeOut = true;
    // The braces fill SetupView's members in declaration order; "mobile ticked without an ID"
    // expecting none shows the mobile flag alone enables nothing.
    const Case cases[] = {
        {"nothing shown", {}, none},
        {"an ID", {false, true, false, false, true, false}, idOnly},
        {"an ID for mobile use", {false, true, true, false, true, false}, idMobile},
        {"mobile ticked without an ID", {false, false, true, false, false, false}, none},
        {"a pool and a selected ID", {false, true, false, true, true, false}, poolAndId},
        {"a pool member", {false, false, false, true, false, true}, poolMember},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole structs needs SetupEnabling's operator==; the trace names the failing
        // case.
        EXPECT_EQ(ConnectionSetup::enabling(c.view), c.expected);
    }
}

TEST_F(OpenedSetupTest, NewIdsAreCheckedBeforeAnythingIsWritten)
{
    EXPECT_FALSE(opened.hasMessage());
    EXPECT_TRUE(QFile::exists(backupFile()));
    const QByteArray before = dir.read();
    // Each name must be refused with its own message; "test" is refused as not unique though the
    // file holds TEST, so uniqueness ignores case.
    const struct
    {
        QString name;
        QString message;
    } cases[] = {
        {QStringLiteral("test"), M::kIdNotUnique},        {QStringLiteral("A B"), M::kIdHasBlanks},
        {QStringLiteral(" LEAD"), M::kIdHasBlanks},       {QStringLiteral("TRAIL "), M::kIdHasBlanks},
        {QStringLiteral("A/B"), M::kIdHasSlashes},        {QStringLiteral("A=B"), M::kNameHasFileSyntax},
        {QStringLiteral("[A"), M::kNameHasFileSyntax},    {QStringLiteral("A]"), M::kNameHasFileSyntax},
        {QStringLiteral("A\x01"), M::kNameHasFileSyntax}, {QString(300, u'X'), S::kNameTooLong},
    };
    for (const auto &c : cases) {
        // Only the first 20 characters go into the trace so the 300-character name stays readable.
        SCOPED_TRACE(c.name.left(20).toStdString());
        const Outcome o = setup.createId(c.name);
        EXPECT_EQ(o.status, Outcome::Status::Refused);
        EXPECT_EQ(o.text, c.message);
    }
    // An empty name is not an error: nothing is done and nothing reported.
    EXPECT_EQ(setup.createId(QString()).status, Outcome::Status::Unchanged);
    // Identical bytes prove every refusal happened before any write.
    EXPECT_EQ(dir.read(), before);
    EXPECT_EQ(setup.ids(), QStringList({"PROD", "TEST", "MOBILE1"}));

    // 64 characters pass where 300 are refused, so the length limit lies between them.
    EXPECT_TRUE(setup.createId(QString(64, u'Y')).done());
    ASSERT_TRUE(setup.createId(QStringLiteral("SIM")).done());
    // A new ID is appended to the end of the order.
    EXPECT_EQ(setup.ids().last(), QStringLiteral("SIM"));
    // Creating an ID writes its own Partner.CORVA.<id> section at once, with Signature holding the
    // name.
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.SIM"), QStringLiteral("Signature")), QStringLiteral("SIM"));
}

TEST_F(OpenedSetupTest, FieldsAreShownAndWrittenOnlyWhenValid)
{
    // fields() returns display strings, so numbers compare as text.
    const ConnectionFields prod = setup.fields(QStringLiteral("PROD"));
    EXPECT_EQ(prod.description, QStringLiteral("Production host"));
    EXPECT_EQ(prod.port, QStringLiteral("7001"));
    EXPECT_EQ(prod.weight, QStringLiteral("50"));
    EXPECT_EQ(setup.fields(QStringLiteral("TEST")).weight, QStringLiteral("25"));
    const ConnectionFields mobile = setup.fields(QStringLiteral("MOBILE1"));
    EXPECT_TRUE(mobile.mobile);
    EXPECT_EQ(mobile.mobileDll, QStringLiteral("libmobile.so"));

    const QString id = QStringLiteral("TEST");
    // Rows run in order on TEST and the stored column of a refused row is what the last accepted
    // row wrote, e.g. "70000" after "65535" leaves 65535 on disk.
    const struct
    {
        const char *name;
        ConnectionField field;
        QString value;
        Outcome::Status status;
        QString message;
        QString key;
        QString stored; // what the file then holds under key
    } cases[] = {
        {"a port", ConnectionField::Port, "4710", Outcome::Status::Done, {}, "Port", "4710"},
        {"the highest port", ConnectionField::Port, "65535", Outcome::Status::Done, {}, "Port", "65535"},
        {"a port too high", ConnectionField::Port, "70000", Outcome::Status::Refused, M::kPortTooLarge,
         "Port", "65535"},
        {"a port with letters", ConnectionField::Port, "12a", Outcome::Status::Refused, S::kPortNotNumber,
         "Port", "65535"},
        {"a negative port", ConnectionField::Port, "-1", Outcome::Status::Refused, S::kPortNotNumber, "Port",
         "65535"},
        {"a weight", ConnectionField::Weight, "40", Outcome::Status::Done, {}, "Weight", "40"},
        {"a weight of words", ConnectionField::Weight, "heavy", Outcome::Status::Refused, S::kWeightNotNumber,
         "Weight", "40"},
        {"a weight too long", ConnectionField::Weight, "123456", Outcome::Status::Refused,
         S::kWeightNotNumber, "Weight", "40"},
        {"a node with a line break", ConnectionField::Node, "a\nb", Outcome::Status::Refused,
         S::kValueHasControls, "Node", "127.0.0.1"},
        {"a node of 300 characters", ConnectionField::Node, QString(300, u'n'), Outcome::Status::Refused,
         S::kValueTooLong, "Node", "127.0.0.1"},
        {"a node", ConnectionField::Node, "sim.example", Outcome::Status::Done, {}, "Node", "sim.example"},
        {"the same node again",
         ConnectionField::Node,
         "sim.example",
         Outcome::Status::Unchanged,
         {},
         "Node",
         "sim.example"},
        {"a library path",
         ConnectionField::MobileDll,
         "/opt/x/libmob.so",
         Outcome::Status::Done,
         {},
         "MobileDll",
         "libmob.so"},
        {"a stop action",
         ConnectionField::StopAction,
         "LOGOFF",
         Outcome::Status::Done,
         {},
         "GDOO_ON_STOP",
         "LOGOFF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked on disk after each call, so Done means written immediately, not held until OK.
        const Outcome o = setup.setField(id, c.field, c.value);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.text, c.message);
        EXPECT_EQ(item(QStringLiteral("Partner.CORVA.TEST"), c.key), c.stored);
    }
    // The weight shown for an ID without one is not written back.
    EXPECT_EQ(setup.setField(QStringLiteral("PROD"), ConnectionField::Weight, QStringLiteral("50")).status,
              Outcome::Status::Unchanged);
    // An ID's description lives in the Partners.CORVA list keyed by ID, not in the ID's own
    // section.
    EXPECT_EQ(
        setup.setField(QStringLiteral("MOBILE1"), ConnectionField::Description, QStringLiteral("Lap")).status,
        Outcome::Status::Done);
    EXPECT_EQ(item(QStringLiteral("Partners.CORVA"), QStringLiteral("MOBILE1")), QStringLiteral("Lap"));

    // Turning encryption on writes a SecurityModule key; turning it off deletes the key rather
    // than blanking it.
    EXPECT_TRUE(setup.setEncryption(id, true).done());
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.TEST"), QStringLiteral("SecurityModule")),
              QStringLiteral("SHELLVPP.DLL"));
    EXPECT_TRUE(setup.fields(id).encryption);
    EXPECT_TRUE(setup.setEncryption(id, false).done());
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.TEST"), QStringLiteral("SecurityModule")),
              QStringLiteral("<absent>"));
}

TEST_F(OpenedSetupTest, MovingWrapsAndTheOrderIsWrittenOnOk)
{
    // Moves return the new row and wrap: up from row 0 sends PROD to row 2, giving TEST, MOBILE1,
    // PROD; down from the last row sends it back to 0; down from 0 then swaps PROD and TEST.
    const struct
    {
        bool up;
        int row;
        int to;
        QStringList order;
    } steps[] = {
        {true, 0, 2, {"TEST", "MOBILE1", "PROD"}},
        {false, 2, 0, {"PROD", "TEST", "MOBILE1"}},
        {false, 0, 1, {"TEST", "PROD", "MOBILE1"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.order.join(u' ').toStdString());
        EXPECT_EQ(s.up ? setup.moveUp(s.row) : setup.moveDown(s.row), s.to);
        EXPECT_EQ(setup.ids(), s.order);
    }
    EXPECT_TRUE(setup.orderChanged());
    // The file still starts with PROD: moves change only the setup's order until accept.
    EXPECT_EQ(file.connectionList().first().id, QStringLiteral("PROD")); // only on OK
    // accept writes the new order and drops the backup.
    setup.accept();
    QStringList written;
    for (const ConnectionEntry &e : file.connectionList())
        written << e.id;
    EXPECT_EQ(written, QStringList({"TEST", "PROD", "MOBILE1"}));
    // Descriptions follow their IDs when the order is rewritten.
    EXPECT_EQ(file.connectionList().at(1).description, QStringLiteral("Production host"));
    EXPECT_FALSE(QFile::exists(backupFile()));
}

TEST_F(OpenedSetupTest, PoolsRefuseNamesTheyHaveAndListsTooLongToRead)
{
    // "main" clashes with the existing "Main", so pool names compare without case.
    EXPECT_EQ(setup.addPool(QStringLiteral("main")).text, M::kPoolNotUniqueOnAdd);
    EXPECT_EQ(setup.addPool(QString(100, u'p')).text, S::kNameTooLong);
    // Surrounding blanks are trimmed; the pool is stored as SIMPOOL.
    ASSERT_TRUE(setup.addPool(QStringLiteral("  SIMPOOL ")).done());
    ASSERT_TRUE(setup.pools().contains(QStringLiteral("SIMPOOL")));
    EXPECT_TRUE(setup.includeInPool(QStringLiteral("SIMPOOL"), QStringLiteral("PROD")).done());
    // "prod" matches PROD already in the pool, so nothing changes.
    EXPECT_EQ(setup.includeInPool(QStringLiteral("SIMPOOL"), QStringLiteral("prod")).status,
              Outcome::Status::Unchanged);
    EXPECT_TRUE(setup.includeInPool(QStringLiteral("SIMPOOL"), QStringLiteral("TEST")).done());
    EXPECT_EQ(item(QStringLiteral("Pools.CORVA"), QStringLiteral("SIMPOOL")), QStringLiteral("|PROD|TEST"));
    // Takes out by position in the pool's list: index 0 removes PROD, leaving TEST.
    EXPECT_TRUE(setup.takeOutOfPool(QStringLiteral("SIMPOOL"), 0).done());
    EXPECT_EQ(setup.pools().find(QStringLiteral("SIMPOOL"))->IDs, QStringList({"TEST"}));
    EXPECT_TRUE(setup.setPoolDescription(QStringLiteral("SIMPOOL"), QStringLiteral("Simulators")).done());
    EXPECT_EQ(setup.pools().find(QStringLiteral("SIMPOOL"))->description, QStringLiteral("Simulators"));
    EXPECT_EQ(setup.renamePool(QStringLiteral("SIMPOOL"), QStringLiteral("Main")).text,
              M::kPoolNotUniqueOnRename);
    // Renaming to a case change of its own name is not a clash.
    EXPECT_TRUE(setup.renamePool(QStringLiteral("SIMPOOL"), QStringLiteral("simpool")).done());
    EXPECT_EQ(setup.pools().find(QStringLiteral("simpool"))->Name, QStringLiteral("simpool"));

    // Four IDs of 60 characters do not fit the 199 characters a read returns.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(setup.createId(QString(60, QChar(u'A' + i))).done());
    // Worked numbers: "|TEST" is 5 characters; three 60-character IDs with bars bring it to 5 +
    // 3*61 = 188, within 199, while a fourth would make 249.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(setup.includeInPool(QStringLiteral("simpool"), QString(60, QChar(u'A' + i))).done());
    EXPECT_EQ(setup.includeInPool(QStringLiteral("simpool"), QString(60, u'D')).text, S::kPoolTooLong);
    // The refused fourth leaves TEST plus the three added IDs.
    EXPECT_EQ(setup.pools().find(QStringLiteral("simpool"))->IDs.size(), 4);
}

TEST_F(OpenedSetupTest, DraggedIdsJoinThePoolOnceEach)
{
    ASSERT_TRUE(setup.addPool(QStringLiteral("DRAG")).done());
    // The list overload skips IDs already in the pool and repeats within the drop, comparing
    // without case; an empty drop changes nothing.
    const struct
    {
        const char *name;
        QStringList dropped;
        Outcome::Status status;
        QString stored;
    } drops[] = {
        {"one ID", {"PROD"}, Outcome::Status::Done, "|PROD"},
        {"one there already, in other letters", {"prod"}, Outcome::Status::Unchanged, "|PROD"},
        {"two, one there already", {"TEST", "PROD"}, Outcome::Status::Done, "|PROD|TEST"},
        {"one twice in the drop", {"MOBILE1", "mobile1"}, Outcome::Status::Done, "|PROD|TEST|MOBILE1"},
        {"nothing", {}, Outcome::Status::Unchanged, "|PROD|TEST|MOBILE1"},
    };
    for (const auto &d : drops) {
        SCOPED_TRACE(d.name);
        // The pool was added as "DRAG" but is named "drag" here, so pool lookup ignores case.
        EXPECT_EQ(setup.includeInPool(QStringLiteral("drag"), d.dropped).status, d.status);
        EXPECT_EQ(item(QStringLiteral("Pools.CORVA"), QStringLiteral("DRAG")), d.stored);
    }
    // An unknown pool gives Unchanged rather than an error message.
    EXPECT_EQ(setup.includeInPool(QStringLiteral("NOPOOL"), QStringList{"PROD"}).status,
              Outcome::Status::Unchanged);
}

TEST_F(OpenedSetupTest, OrderPositionsFollowTheMoves)
{
    // Each entry is the 1-based position, two spaces, then the ID, in the current order.
    EXPECT_EQ(setup.orderPositions(), QStringList({"1  PROD", "2  TEST", "3  MOBILE1"}));
    setup.moveUp(0);
    EXPECT_EQ(setup.orderPositions(), QStringList({"1  TEST", "2  MOBILE1", "3  PROD"}));
}

TEST_F(OpenedSetupTest, RenamingKeepsThePlaceAndDeletingLeavesThePools)
{
    // An empty new name gets its own message, and "prod" clashes with PROD.
    EXPECT_EQ(setup.renameId(QStringLiteral("TEST"), QString()).text, M::kNoName);
    EXPECT_EQ(setup.renameId(QStringLiteral("TEST"), QStringLiteral("prod")).text, M::kIdNotUnique);
    // A renamed ID keeps its place in the order and in every pool that held it.
    ASSERT_TRUE(setup.renameId(QStringLiteral("TEST"), QStringLiteral("QA")).done());
    EXPECT_EQ(setup.ids(), QStringList({"PROD", "QA", "MOBILE1"}));
    EXPECT_EQ(setup.pools().find(QStringLiteral("Main"))->IDs, QStringList({"PROD", "QA"}));
    // Deleting an ID takes it out of the pools while the pools themselves remain.
    ASSERT_TRUE(setup.deleteId(QStringLiteral("PROD")).done());
    EXPECT_EQ(setup.ids(), QStringList({"QA", "MOBILE1"}));
    EXPECT_EQ(setup.pools().find(QStringLiteral("Main"))->IDs, QStringList({"QA"}));
}

TEST_F(OpenedSetupTest, CancelPutsTheFileBackExactly)
{
    const QByteArray before = dir.read();
    ASSERT_TRUE(setup.createId(QStringLiteral("SIM")).done());
    ASSERT_TRUE(setup.setField(QStringLiteral("SIM"), ConnectionField::Port, QStringLiteral("4710")).done());
    ASSERT_TRUE(setup.deleteId(QStringLiteral("TEST")).done());
    ASSERT_TRUE(setup.addPool(QStringLiteral("P2")).done());
    setup.moveDown(0);
    // Another dialog replaced the shared backup meanwhile: the file as found is still restored.
    QFile::remove(backupFile());
    // The file is restored from the state the setup took at open, so cancel does not need the
    // backup file.
    EXPECT_TRUE(setup.cancel().done());
    EXPECT_EQ(dir.read(), before);
    EXPECT_FALSE(QFile::exists(backupFile()));
}

TEST_F(OpenedSetupTest, AnotherProgramsChangesAreSeenAndNeverUndone)
{
    ASSERT_TRUE(setup.createId(QStringLiteral("SIM")).done());
    // The setup's own writes do not count as changes made elsewhere.
    EXPECT_FALSE(setup.takeChangedElsewhere());
    writeElsewhere(QStringLiteral("Partners.CORVA"), QStringLiteral("OTHER"),
                   QStringLiteral("Added elsewhere"));
    // The flag is reported once and cleared by reading it.
    EXPECT_TRUE(setup.takeChangedElsewhere());
    EXPECT_FALSE(setup.takeChangedElsewhere());
    // IDs added elsewhere are picked up and appended after this setup's IDs.
    EXPECT_EQ(setup.ids(), QStringList({"PROD", "TEST", "MOBILE1", "SIM", "OTHER"}));

    // An ID deleted elsewhere gets no section again.
    zek::Profile::deleteEntry(dir.connectFile(), QStringLiteral("Partners.CORVA"), QStringLiteral("TEST"));
    zek::Profile::deleteSection(dir.connectFile(), QStringLiteral("Partner.CORVA.TEST"));
    // Editing an ID deleted elsewhere writes nothing and reports no change.
    EXPECT_EQ(setup.setField(QStringLiteral("TEST"), ConnectionField::Node, QStringLiteral("x")).status,
              Outcome::Status::Unchanged);
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.TEST"), QStringLiteral("Node")), QStringLiteral("<absent>"));

    // Once the file changed elsewhere, cancel restores nothing and says so: both the other
    // program's entry and this setup's SIM stay.
    const Outcome cancelled = setup.cancel();
    EXPECT_EQ(cancelled.text, S::kNotUndone);
    EXPECT_EQ(item(QStringLiteral("Partners.CORVA"), QStringLiteral("OTHER")),
              QStringLiteral("Added elsewhere"));
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.SIM"), QStringLiteral("Signature")), QStringLiteral("SIM"));
}

TEST_F(ConnectionSetupTest, AReadOnlyFileIsNeverWrittenAndSaysSo)
{
    dir.useFixture(QStringLiteral("connect_basic.ini"));
    // Owner-read only, so every write to the file fails.
    QFile::setPermissions(dir.connectFile(), QFile::ReadOwner);
    const QByteArray before = dir.read();
    ConnectionFile file(dir.connectFile());
    ConnectionSetup setup(file, programDir());
    EXPECT_FALSE(setup.open().hasMessage());
    // A read-only file is opened without a backup and flagged.
    EXPECT_TRUE(setup.readOnly());
    EXPECT_FALSE(QFile::exists(backupFile()));
    const Outcome first = setup.createId(QStringLiteral("SIM"));
    // The first failed write reports the failure.
    EXPECT_EQ(first.status, Outcome::Status::Failed);
    EXPECT_EQ(first.text, S::kWriteFailed);
    // The next failed write on this setup shows no message.
    EXPECT_FALSE(
        setup.setField(QStringLiteral("TEST"), ConnectionField::Node, QStringLiteral("x")).hasMessage());
    EXPECT_EQ(setup.ids(), QStringList({"PROD", "TEST", "MOBILE1"}));
    // OK on a read-only file reports that state instead of writing.
    const Outcome ok = setup.accept();
    EXPECT_EQ(ok.text, M::kReadOnly);
    EXPECT_EQ(ok.title, M::kReadOnlyTitle);
    EXPECT_EQ(dir.read(), before);
}

// Records each start as text so the test can check which partners and pools were started, and in
// what order.
class RecordingStarter : public ConnectionStarter
{
public:
    void connectPartner(const QString &name) override { started << QStringLiteral("partner ") + name; }
    void connectPool(const QString &poolName) override { started << QStringLiteral("pool ") + poolName; }
    QStringList started;
};

TEST_F(ConnectionSetupTest, TheSelectionStartsWhatWasChosen)
{
    ConnectionFile file(dir.useFixture(QStringLiteral("connect_basic.ini")));
    RecordingStarter starter;
    ConnectionChoice online(file, false);
    EXPECT_FALSE(online.load().problem.hasMessage());
    // The list built with false holds the five pools first, then the three IDs, so index 0 is pool
    // Main and index 5 is PROD.
    ASSERT_EQ(online.entries().size(), 8); // five pools, three IDs
    // Both -1 and 8 lie outside the eight entries and are refused.
    EXPECT_FALSE(online.canConnect(-1));
    EXPECT_FALSE(online.connect(8, starter));
    EXPECT_TRUE(online.connect(0, starter));
    EXPECT_TRUE(online.connect(5, starter));
    // Built with true, the list holds only the mobile ID, started as "MOBILE1@MOBILE".
    ConnectionChoice offline(file, true);
    offline.load();
    ASSERT_EQ(offline.entries().size(), 1);
    EXPECT_TRUE(offline.connect(0, starter));
    EXPECT_EQ(starter.started, QStringList({"pool Main", "partner PROD", "partner MOBILE1@MOBILE"}));

    // A file with no mobile ID leaves the list empty and explains why.
    dir.write("[Partners.CORVA]\nA=a\n");
    const SelectionList none = offline.load();
    EXPECT_EQ(none.problem.text, S::kNoMobileEntries);
    EXPECT_TRUE(offline.entries().isEmpty());
    QFile::remove(dir.connectFile());
    // Reloading after the file is removed reports it missing.
    EXPECT_EQ(online.load().problem.text, M::kFileNotFound);
}

} // namespace
