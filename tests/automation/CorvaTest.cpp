// The automation object's members, called in process by name as clients do.
#include "AutomationFixture.h"
#include "components/Component.h"
#include "stores/ScratchPad.h"

#include <QFile>

namespace {

// Each corva() call makes a new automation object over the fixture's context and wraps it for
// calls by member name.
class CorvaTest : public AutomationFixture
{
protected:
    qc::Component corva() { return qc::Component::adopt(new CORVA(*context)); }
};

TEST_F(CorvaTest, EmptyNameWithoutSessionsGivesThePlaceholderWhichAnswersNoName)
{
    const qc::Component c = corva();
    // An empty name with no session added returns the manager's placeholder; fromResult turns the
    // returned value into a callable component.
    const qc::CallResult got = c.call(QStringLiteral("GetSession"), {QString()});
    ASSERT_TRUE(got.ok()) << got.errorString.toStdString();
    const qc::Component session = qc::Component::fromResult(got.value);
    ASSERT_FALSE(session.isNull());
    EXPECT_EQ(session.object(), manager->placeholderSession());
    // The placeholder is not connected, so its SessionName is empty, even with data given.
    const qc::CallResult name = session.call(QStringLiteral("Execute"),
                                             {QStringLiteral("SessionName"), QString(), QStringLiteral("x")});
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value.toString(), QString());
}

TEST_F(CorvaTest, NamesMatchWithoutRegardToCaseFirstSessionWins)
{
    // Prod1 and PROD1 differ only in case; the first one added wins every lookup of either
    // spelling, so the second cannot be reached by name. Matching is on the whole name: a prefix
    // or a trailing space finds nothing and gives a null object rather than a failed call.
    Session *prod = addSession(QStringLiteral("Prod1"), true);
    addSession(QStringLiteral("PROD1"), false);
    Session *test = addSession(QStringLiteral("test"), false);
    const qc::Component c = corva();
    struct Case
    {
        const char *name;
        QObject *expected;
    };
    for (const Case &k : {Case{"prod1", prod}, Case{"PROD1", prod}, Case{"TeSt", test}, Case{"prod", nullptr},
                          Case{"prod1 ", nullptr}}) {
        SCOPED_TRACE(k.name);
        const qc::CallResult got = c.call(QStringLiteral("GetSession"), {QString::fromLatin1(k.name)});
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(got.value.value<QObject *>(), k.expected);
    }
    // The session answers its own name through its command entry.
    const qc::Component found =
        qc::Component::fromResult(c.call(QStringLiteral("GetSession"), {QStringLiteral("TEST")}).value);
    // The answer keeps the spelling stored by addSession, not the spelling that was asked for.
    EXPECT_EQ(found.call(QStringLiteral("Execute"), {QStringLiteral("SessionName"), QString(), QString()})
                  .value.toString(),
              QStringLiteral("test"));
    // An empty name with sessions open: the active one.
    EXPECT_EQ(c.call(QStringLiteral("GetSession"), {QString()}).value.value<QObject *>(), prod);
    // Names come back in the order they were added, with their own case, whether connected or not.
    EXPECT_EQ(c.call(QStringLiteral("SessionNames")).value.toStringList(),
              QStringList({"Prod1", "PROD1", "test"}));
}

TEST_F(CorvaTest, VersionReadsCorvaProWhateverWasWritten)
{
    // The raw pointer is kept so writtenVersion can be read directly rather than through the
    // component.
    auto *object = new CORVA(*context);
    const qc::Component c = qc::Component::adopt(object);
    EXPECT_EQ(c.property(QStringLiteral("Version")).value.toString(), QStringLiteral("Corva Pro"));
    // The lowercase name still finds the property and the write succeeds; the value is stored
    // apart, so Version still reads the same.
    ASSERT_TRUE(c.setProperty(QStringLiteral("version"), QStringLiteral("7.1")).ok());
    EXPECT_EQ(c.property(QStringLiteral("Version")).value.toString(), QStringLiteral("Corva Pro"));
    EXPECT_EQ(object->writtenVersion(), QStringLiteral("7.1"));
}

// Values added through the automation object and through a session land in one scratch table, and
// UDD names match without regard to case.
TEST_F(CorvaTest, ScratchMembersShareTheProgramsScratchTableWithSessions)
{
    const qc::Component c = corva();
    ASSERT_TRUE(
        c.call(QStringLiteral("scratch_add_udd_value"), {QStringLiteral("@cust"), QStringLiteral("Ann")})
            .ok());
    // A LIST command with spec as its first parameter is read back later as the upper-cased value
    // SPEC under @YFMSPEC.
    ASSERT_TRUE(c.call(QStringLiteral("scratch_add_command"),
                       {QStringLiteral("LIST"), QStringLiteral("spec"), QString(), QString(), QString()})
                    .ok());
    // The call is accepted, yet the session's read below, under @password, returns nothing.
    ASSERT_TRUE(
        c.call(QStringLiteral("scratch_add_udd_value"), {QStringLiteral("@PASSWORD"), QStringLiteral("pw")})
            .ok());
    Session *s = addSession(QStringLiteral("PROD"), true);
    s->scratch_add_udd_value(QStringLiteral("@CUST"), QStringLiteral("Bob"));

    // MaxCount 5 only caps the list; two values exist, and the one added last comes first.
    const qc::CallResult values = c.call(QStringLiteral("scratch_get_values"), {QStringLiteral("@CUST"), 5});
    ASSERT_TRUE(values.ok());
    // The same day's stamps keep the order they were added in.
    EXPECT_EQ(values.value.toStringList(), QStringList({"Bob", "Ann"}));
    EXPECT_EQ(
        c.call(QStringLiteral("scratch_get_values"), {QStringLiteral("@YFMSPEC"), 5}).value.toStringList(),
        QStringList({"SPEC"}));
    EXPECT_EQ(s->scratch_get_values(QStringLiteral("@password"), 5), QStringList());
    // The scratch table is kept as a file in the program directory.
    EXPECT_TRUE(QFile::exists(state.ProgramDir + qcws::ScratchPad::kFileName));
}

TEST_F(CorvaTest, DataServerOpensOnlyTheProgramsOwnTables)
{
    // The header row names the fields Key, Name and LastTouched; every candidate file gets the
    // same shape, so only place and extension decide which opens.
    QFile table(state.ProgramDir + QStringLiteral("mine.txt"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("^Key^Name^LastTouched^\n");
    table.close();
    QTemporaryDir elsewhere;
    QFile foreign(elsewhere.filePath(QStringLiteral("theirs.txt")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("^Key^Name^LastTouched^\n");
    foreign.close();
    // A link inside the program directory that points at the foreign file is refused, like the
    // file it points to.
    const QString link = state.ProgramDir + QStringLiteral("link.txt");
    ASSERT_TRUE(QFile::link(foreign.fileName(), link));
    // Table-shaped, but not a table: the store opens ".txt" files only.
    QFile ini(state.ProgramDir + QStringLiteral("Corva.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("^Key^Name^LastTouched^\n");
    ini.close();

    const qc::Component c = corva();
    const qc::Component store = qc::Component::fromResult(c.call(QStringLiteral("GetDataServer")).value);
    ASSERT_FALSE(store.isNull());
    // A session hands out the same store's tables.
    const qc::Component viaSession =
        qc::Component::fromObject(manager->placeholderSession()->GetDataServer());
    ASSERT_FALSE(viaSession.isNull());

    // A non-empty handle names the open table; opening the same path through the session's store
    // yields the same handle, so both reach one set of open tables.
    const QString handle =
        store.call(QStringLiteral("dbOpenTable"), {table.fileName(), false}).value.toString();
    EXPECT_FALSE(handle.isEmpty());
    EXPECT_EQ(viaSession.call(QStringLiteral("dbOpenTable"), {table.fileName(), false}).value.toString(),
              handle);
    for (const QString &path :
         QStringList{foreign.fileName(), link, state.ProgramDir + QStringLiteral("Corva.ini")}) {
        SCOPED_TRACE(path.toStdString());
        // A refused file gives an empty handle, and the call itself does not fail.
        EXPECT_EQ(store.call(QStringLiteral("dbOpenTable"), {path, false}).value.toString(), QString());
    }

    EXPECT_TRUE(store
                    .call(QStringLiteral("dbAddRecord"),
                          {handle, QStringLiteral("k1"), QStringList{QStringLiteral("Name")},
                           QStringList{QStringLiteral("first")}})
                    .value.toBool());
    // A field the header lacks makes the add fail, and nothing is added: the count below stays at
    // one.
    EXPECT_FALSE(store
                     .call(QStringLiteral("dbAddRecord"),
                           {handle, QStringLiteral("k1"), QStringList{QStringLiteral("Nope")},
                            QStringList{QStringLiteral("x")}})
                     .value.toBool());
    // Keys match without regard to case, so K1 finds the record added as k1.
    EXPECT_EQ(
        store.call(QStringLiteral("dbGetValues"), {handle, QStringLiteral("K1"), QStringLiteral("Name")})
            .value.toStringList(),
        QStringList({"first"}));
    // Field names come back upper-cased, in header order.
    EXPECT_EQ(store.call(QStringLiteral("dbFieldNames"), {handle}).value.toStringList(),
              QStringList({"KEY", "NAME", "LASTTOUCHED"}));
    EXPECT_EQ(store.call(QStringLiteral("GetRecordCount"), {handle}).value.toInt(), 1);
    EXPECT_TRUE(store.call(QStringLiteral("dbSaveTable"), {handle}).value.toBool());
    // A handle that was never issued makes the save return false.
    EXPECT_FALSE(store.call(QStringLiteral("dbSaveTable"), {QStringLiteral("T_99")}).value.toBool());
}

TEST_F(CorvaTest, ConnectOpensTheNamedSessionAndIgnoresTheUser)
{
    // The file is written before the first Connect, at the path the fixture's connection file
    // reads.
    QFile ini(dir.filePath(QStringLiteral("Connect.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PARTNER.CORVA.PROD]\nNode=127.0.0.1\nPort=1\n[PARTNER.CORVA.TEST]\nNode=127.0.0.1\nPort=1\n");
    ini.close();
    const qc::Component c = corva();

    // No session is being connected: one is made for the name.
    ASSERT_TRUE(c.call(QStringLiteral("Connect"),
                       {QStringLiteral("PROD"), QStringLiteral("someone"), QStringLiteral("secret")})
                    .ok());
    ASSERT_EQ(manager->sessions().size(), 1);
    Session *prod = manager->sessions().constFirst();
    EXPECT_EQ(prod->SessionName(), QStringLiteral("PROD"));
    EXPECT_EQ(manager->connectingSession(), prod);
    // The user and password passed to Connect are dropped, so the new session's userid and
    // Password stay empty.
    EXPECT_EQ(prod->userid(), QString());
    EXPECT_EQ(prod->Password(), QString());

    // While one is being connected, that session takes the new name.
    c.call(QStringLiteral("Connect"), {QStringLiteral("TEST"), QString(), QString()});
    // The second Connect adds no session; it renames the one still being connected.
    EXPECT_EQ(manager->connectingSession(), prod);
    EXPECT_EQ(prod->SessionName(), QStringLiteral("TEST"));

    // A name the connection file does not know: the manager's own message, no session.
    manager->removeSession(prod, MgrMain::Deletion::Now);
    c.call(QStringLiteral("Connect"), {QStringLiteral("NOWHERE"), QString(), QString()});
    EXPECT_TRUE(manager->sessions().isEmpty());
    ASSERT_FALSE(prompter.prompts.isEmpty());
    // The failure reaches the prompter as a message, not the caller as an error.
    EXPECT_EQ(prompter.prompts.constLast().text, QStringLiteral("Node information for NOWHERE not found!"));
}

TEST_F(CorvaTest, SessionOffersNoPassword)
{
    Session *s = addSession(QStringLiteral("PROD"), true);
    s->setUserid(QStringLiteral("ann"));
    s->setPassword(QStringLiteral("secret"));
    const qc::Component session = qc::Component::fromObject(s);
    EXPECT_EQ(session.property(QStringLiteral("userid")).value.toString(), QStringLiteral("ann"));
    EXPECT_EQ(session.property(QStringLiteral("SessionName")).value.toString(), QStringLiteral("PROD"));
    EXPECT_EQ(session.property(QStringLiteral("SignedOn")).value.toBool(), false);
    // Password can be neither read as a property nor called as a member, though the session holds
    // one.
    EXPECT_EQ(session.property(QStringLiteral("Password")).error, qc::kNoSuchMember);
    EXPECT_EQ(session.call(QStringLiteral("Password")).error, qc::kNoSuchMember);
    // Read-only: a client cannot rename a session or change its operator.
    EXPECT_FALSE(session.setProperty(QStringLiteral("SessionName"), QStringLiteral("X")).ok());
    EXPECT_FALSE(session.setProperty(QStringLiteral("userid"), QStringLiteral("X")).ok());
    EXPECT_EQ(s->SessionName(), QStringLiteral("PROD"));
}

// liveCount counts the context's live automation objects, the manager's own included. The exit
// question comes once, after the last client object goes, and only when the workstation is
// embedded and the manager's own object still lives.
TEST_F(CorvaTest, LastClientLettingGoOfAnEmbeddedWorkstationAsksToCloseOnce)
{
    struct Case
    {
        const char *name;
        bool embedded;
        int clientObjects;
        bool managerLetsGoFirst;
        int expectedQuestions;
    };
    const QList<Case> cases = {
        {"embedded, one client object", true, 1, false, 1},
        {"embedded, two objects of clients", true, 2, false, 1},
        {"not embedded", false, 1, false, 0},
        {"the manager's own object goes while a client holds one", true, 1, true, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        exitHost.exitQuestions = 0;
        state.Embedded = k.embedded;
        // This object is registered as the manager's own, not as a client's, and it is the one
        // liveCount starts from.
        auto own = std::make_unique<CORVA>(*context);
        context->setManagerObject(own.get());
        EXPECT_EQ(context->liveCount(), 1);
        std::vector<std::unique_ptr<CORVA>> clients;
        for (int i = 0; i < k.clientObjects; ++i)
            clients.push_back(std::make_unique<CORVA>(*context));
        EXPECT_EQ(context->liveCount(), 1 + k.clientObjects);
        // Dropping it first means no later release asks the question, as the last row expects.
        if (k.managerLetsGoFirst)
            own.reset();
        while (!clients.empty()) {
            clients.pop_back();
            // The question waits for the event loop: a release arrives inside a bus call.
            EXPECT_EQ(exitHost.exitQuestions, 0);
            runEvents();
        }
        // One more pass after the loop lets a question posted by the last release be handled
        // before counting.
        runEvents();
        EXPECT_EQ(exitHost.exitQuestions, k.expectedQuestions);
        // Dropping the manager's own object afterwards asks nothing more and brings the count to
        // zero.
        own.reset();
        runEvents();
        EXPECT_EQ(context->liveCount(), 0);
        EXPECT_EQ(exitHost.exitQuestions, k.expectedQuestions);
    }
}

} // namespace
