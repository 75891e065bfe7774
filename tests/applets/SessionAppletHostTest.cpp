// The applet host against recording applets: the order of the calls every
// applet accepts, reuse, closing, moving to another session, and the routing
// of display-object data.
#include "applets/SessionAppletHost.h"

#include "../commands/CommandFixture.h"
#include "../support/TextPrinter.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Records every call it gets as "Name member arguments" into the log it shares.
class RecordingApplet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *objCorva READ objCorva WRITE setObjCorva)
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId)
public:
    // The log is held by reference, so the fixture's log must outlive every applet. m_name is the
    // ProgID this applet was made for and prefixes each entry.
    RecordingApplet(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}

    QObject *objCorva() const { return m_objCorva; }
    // Logs the session's objectName, or "null" when cleared, so a check can see which session the
    // applet was handed.
    void setObjCorva(QObject *session)
    {
        m_objCorva = session;
        record(QStringLiteral("objCorva"), session ? session->objectName() : QStringLiteral("null"));
    }
    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id)
    {
        m_sessionId = id;
        record(QStringLiteral("sessionId"), id);
    }

    Q_INVOKABLE QString setData(const QString &format, const QString &data)
    {
        record(QStringLiteral("setData"), format + u' ' + data);
        // With exitInSetData the applet sends APPLETEXIT while the host is still inside this
        // setData call. This produces the case where an applet leaves during its own delivery.
        if (exitInSetData)
            leave();
        return QStringLiteral("ignored");
    }
    Q_INVOKABLE void eventNotify(short type, const QString &data)
    {
        record(QStringLiteral("eventNotify"), QString::number(type) + u' ' + data);
    }
    // The Cancel argument is only logged; the return value is refuseUnload, and true is how a test
    // makes the applet refuse.
    Q_INVOKABLE bool QueryUnload(bool Cancel)
    {
        record(QStringLiteral("QueryUnload"), Cancel ? QStringLiteral("true") : QStringLiteral("false"));
        return refuseUnload;
    }
    Q_INVOKABLE bool CloseApplet()
    {
        record(QStringLiteral("CloseApplet"), QString());
        return false;
    }
    Q_INVOKABLE bool isActive() { return active; }

    // As an applet leaves on its own: "APPLETEXIT" through the session that started it.
    void leave()
    {
        // qobject_cast gives null when objCorva was never set, was cleared, or the QPointer saw
        // the session destroyed. In each of these cases leave does nothing.
        if (auto *session = qobject_cast<Session *>(m_objCorva.data()))
            session->Execute(QStringLiteral("APPLETEXIT"), m_name, QString());
    }

    bool exitInSetData = false;
    bool refuseUnload = false;
    bool active = false;

private:
    void record(const QString &member, const QString &args)
    {
        // trimmed drops the trailing space when args is empty. For example, CloseApplet logs as
        // "QCTEST.CORVAAPPLET CloseApplet".
        m_log << QString(m_name + u' ' + member + u' ' + args).trimmed();
    }

    QString m_name;
    QStringList &m_log;
    // A QPointer, so a destroyed session reads as null instead of a dangling pointer.
    QPointer<QObject> m_objCorva;
    QString m_sessionId;
};

// The registered classes: a maker or a failure per ProgID; any other is not registered.
struct TestClasses : AppletClasses
{
    // Each requested ProgID goes into created before any lookup, so tests can prove nothing was
    // attempted. Lookups use the uppercase form, so any spelling finds the same entry, and a
    // configured failure wins over a maker.
    qc::Component create(const QString &progId, qc::CallResult *failure) override
    {
        created << progId;
        if (failures.contains(progId.toUpper())) {
            *failure = failures.value(progId.toUpper());
            return {};
        }
        // A ProgID with neither a failure nor a maker reports kCannotCreate with "Class not
        // registered".
        if (!makers.contains(progId.toUpper())) {
            *failure = qc::CallResult::failure(qc::kCannotCreate, QStringLiteral("Class not registered"));
            return {};
        }
        QObject *made = makers.value(progId.toUpper())();
        // An applet of another process can die under the handle; here the test holds it to end it.
        if (heldByTest) {
            made->setParent(&holder);
            return qc::Component::fromObject(made);
        }
        return qc::Component::adopt(made);
    }
    bool heldByTest = false;
    QObject holder;
    QHash<QString, std::function<QObject *()>> makers;
    QHash<QString, qc::CallResult> failures;
    // Every ProgID create was asked for, in call order and spelled as asked.
    QStringList created;
};

// One SessionAppletHost is wired into both the command services and the session manager. Commands,
// session close, disconnection and failback therefore all reach the same host. The object name S1
// and session name LIVE show up in the logged calls.
class SessionAppletHostTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        applets = std::make_unique<SessionAppletHost>(*services, classes);
        services->setAppletHost(applets.get());
        manager->setAppletHost(applets.get());
        session->setObjectName(QStringLiteral("S1"));
        session->setSessionName(QStringLiteral("LIVE"));
    }
    void TearDown() override
    {
        // Teardown order: the session first, then the host, and only then the fixture parts the
        // host was built from.
        session.reset();
        applets.reset();
        CommandFixture::TearDown();
    }

    // Registers a recording applet class; the objects it made, newest last.
    QList<QPointer<RecordingApplet>> &registerApplet(const QString &progId)
    {
        // The slot is keyed by the uppercase ProgID. The maker appends each applet it makes, and
        // the caller gets the same list back to count or reach them. A QPointer entry turns null
        // once its applet is deleted.
        auto &made = instances[progId.toUpper()];
        classes.makers.insert(progId.toUpper(), [this, progId, &made] {
            // The applet is named with progId as registered here, and that spelling prefixes its
            // log entries.
            auto *applet = new RecordingApplet(progId, log);
            made.append(applet);
            return applet;
        });
        return made;
    }
    // Returns everything logged so far and empties the log, so each check sees only the calls
    // since the previous take.
    QStringList takeLog() { return std::exchange(log, {}); }

    TestClasses classes;
    std::unique_ptr<SessionAppletHost> applets;
    QHash<QString, QList<QPointer<RecordingApplet>>> instances;
    QStringList log;
};

TEST_F(SessionAppletHostTest, EachDeliveryGoesToOneAppletInTheOrderEveryAppletAccepts)
{
    auto &made = registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));
    // A first delivery runs sessionId, objCorva, setData, then eventNotify 1. The eventNotify
    // carries the ProgID exactly as this command spelled it.
    applets->do_applet_command(*session, QStringLiteral("QCTest.CorvaApplet"), QStringLiteral("FILE"),
                               QStringLiteral("/data/one.txt"));
    EXPECT_EQ(takeLog(), QStringList({"QCTEST.CORVAAPPLET sessionId QS0001", "QCTEST.CORVAAPPLET objCorva S1",
                                      "QCTEST.CORVAAPPLET setData FILE /data/one.txt",
                                      "QCTEST.CORVAAPPLET eventNotify 1 QCTest.CorvaApplet"}));

    // The same object again, under any spelling; the session it holds already is not set again.
    applets->do_applet_command(*session, QStringLiteral("qctest.corvaapplet"), QStringLiteral("TAGDATA"),
                               QStringLiteral("|A|1|"));
    // On reuse sessionId is set again but objCorva is skipped, because the applet already holds
    // this session.
    EXPECT_EQ(takeLog(),
              QStringList({"QCTEST.CORVAAPPLET sessionId QS0001", "QCTEST.CORVAAPPLET setData TAGDATA |A|1|",
                           "QCTEST.CORVAAPPLET eventNotify 1 qctest.corvaapplet"}));
    EXPECT_EQ(made.size(), 1);
    // appletNames reports the spelling of the latest command, not the one that first started the
    // applet.
    EXPECT_EQ(applets->appletNames(*session), QStringList({"qctest.corvaapplet"}));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(SessionAppletHostTest, CloseForAnAppletThatIsNotRunningStartsNothing)
{
    auto &made = registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));
    // CLOSE in either case, and POPCLOSE, for an applet that is not held.
    for (const char *command : {"CLOSE", "close", "POPCLOSE"}) {
        SCOPED_TRACE(command);
        applets->do_applet_command(*session, QStringLiteral("QCTEST.CORVAAPPLET"),
                                   QString::fromLatin1(command), QString());
    }
    // created stays empty, so the host did not even ask the classes for an object.
    EXPECT_TRUE(classes.created.isEmpty());
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(applets->appletNames(*session).isEmpty());
}

TEST_F(SessionAppletHostTest, AnAppletThatDiedIsStartedAgain)
{
    auto &made = registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));
    classes.heldByTest = true;
    applets->do_applet_command(*session, QStringLiteral("QCTEST.CORVAAPPLET"), QStringLiteral("FILE"), "a");
    ASSERT_EQ(made.size(), 1);
    // Deleting the object kills the handle the host holds, as when an applet's process ends.
    // testApplet then reports a null component.
    delete made.first().data(); // its process ended
    EXPECT_TRUE(applets->testApplet(*session, QStringLiteral("QCTEST.CORVAAPPLET")).isNull());

    takeLog();
    // A delivery to a dead applet makes a new one and repeats the whole first-delivery order,
    // objCorva included.
    applets->do_applet_command(*session, QStringLiteral("QCTEST.CORVAAPPLET"), QStringLiteral("FILE"), "b");
    ASSERT_EQ(made.size(), 2);
    EXPECT_FALSE(made.last().isNull());
    EXPECT_EQ(takeLog(), QStringList({"QCTEST.CORVAAPPLET sessionId QS0001", "QCTEST.CORVAAPPLET objCorva S1",
                                      "QCTEST.CORVAAPPLET setData FILE b",
                                      "QCTEST.CORVAAPPLET eventNotify 1 QCTEST.CORVAAPPLET"}));
    EXPECT_EQ(applets->appletNames(*session), QStringList({"QCTEST.CORVAAPPLET"}));
}

TEST_F(SessionAppletHostTest, AppletExitForAnUnknownNameChangesNothing)
{
    registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));
    applets->do_applet_command(*session, QStringLiteral("QCTEST.CORVAAPPLET"), QStringLiteral("FILE"), "a");
    takeLog();
    // APPLETEXIT for a name the session does not hold, or for an empty name, returns empty text.
    // The applet list and the log stay as they were.
    EXPECT_EQ(session->Execute(QStringLiteral("APPLETEXIT"), QStringLiteral("OTHER.CORVAAPPLET"), QString()),
              QString());
    EXPECT_EQ(session->Execute(QStringLiteral("APPLETEXIT"), QString(), QString()), QString());
    EXPECT_EQ(applets->appletNames(*session), QStringList({"QCTEST.CORVAAPPLET"}));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(SessionAppletHostTest, AnAppletThatLeavesInsideSetDataStaysGone)
{
    auto &made = registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));
    // Replaces the maker that registerApplet installed with one whose applets leave inside
    // setData; they still go into the same made list.
    classes.makers.insert(QStringLiteral("QCTEST.CORVAAPPLET"), [this, &made] {
        auto *applet = new RecordingApplet(QStringLiteral("QCTEST.CORVAAPPLET"), log);
        applet->exitInSetData = true;
        made.append(applet);
        return applet;
    });
    applets->do_applet_command(*session, QStringLiteral("QCTEST.CORVAAPPLET"), QStringLiteral("FILE"), "a");
    // The delivery still ends as every delivery does, but the applet is not kept.
    EXPECT_EQ(takeLog().last(), QStringLiteral("QCTEST.CORVAAPPLET eventNotify 1 QCTEST.CORVAAPPLET"));
    EXPECT_TRUE(applets->appletNames(*session).isEmpty());
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.first().isNull()); // let go only after its own call returned
    // Only processing events lets the deferred release run; after it the QPointer reads null.
    QCoreApplication::processEvents();
    EXPECT_TRUE(made.first().isNull());
}

TEST_F(SessionAppletHostTest, ARefusingAppletKeepsTheSessionAndTheAppletsBeforeIt)
{
    for (const char *name : {"A.CORVAAPPLET", "B.CORVAAPPLET", "C.CORVAAPPLET"}) {
        registerApplet(QString::fromLatin1(name));
        // Three applets are started in the order A, B, C.
        applets->do_applet_command(*session, QString::fromLatin1(name), QStringLiteral("FILE"), "x");
    }
    instances.value(QStringLiteral("B.CORVAAPPLET")).first()->refuseUnload = true;
    takeLog();

    // CloseSession returns false as soon as one applet refuses. No stop goes out, and the manager
    // has no stopping session.
    EXPECT_FALSE(manager->CloseSession(session.get()));
    EXPECT_FALSE(session->WaitingForStop()); // no stop went to the host
    // The last closes, the refusing one is only asked, the first is not asked at all.
    EXPECT_EQ(takeLog(), QStringList({"C.CORVAAPPLET QueryUnload false", "C.CORVAAPPLET CloseApplet",
                                      "B.CORVAAPPLET QueryUnload false"}));
    // C was closed and dropped; A and B remain in start order.
    EXPECT_EQ(applets->appletNames(*session), QStringList({"A.CORVAAPPLET", "B.CORVAAPPLET"}));
    EXPECT_EQ(manager->stoppingSession(), nullptr);

    instances.value(QStringLiteral("B.CORVAAPPLET")).first()->refuseUnload = false;
    // Once B agrees, the walk goes on from B down to A. With every applet closed, the session
    // waits for its stop and becomes the manager's stopping session.
    EXPECT_TRUE(manager->CloseSession(session.get()));
    EXPECT_EQ(takeLog(), QStringList({"B.CORVAAPPLET QueryUnload false", "B.CORVAAPPLET CloseApplet",
                                      "A.CORVAAPPLET QueryUnload false", "A.CORVAAPPLET CloseApplet"}));
    EXPECT_TRUE(applets->appletNames(*session).isEmpty());
    EXPECT_TRUE(session->WaitingForStop());
    EXPECT_EQ(manager->stoppingSession(), session.get());
}

TEST_F(SessionAppletHostTest, StateChangesAndDisconnectionReachEveryApplet)
{
    registerApplet(QStringLiteral("A.CORVAAPPLET"));
    registerApplet(QStringLiteral("B.CORVAAPPLET"));
    applets->do_applet_command(*session, QStringLiteral("A.CORVAAPPLET"), QStringLiteral("FILE"), "x");
    applets->do_applet_command(*session, QStringLiteral("B.CORVAAPPLET"), QStringLiteral("FILE"), "y");
    takeLog();

    // A state change reaches each held applet in start order as setData STATE.
    session->broadcastState(QStringLiteral("BUSY"));
    EXPECT_EQ(takeLog(),
              QStringList({"A.CORVAAPPLET setData STATE BUSY", "B.CORVAAPPLET setData STATE BUSY"}));

    // Waiting to fail back, the applets stay open for the session that takes over.
    session->setWaitingOnFailback(true);
    // While the session waits to fail back, a disconnection closes none of its applets.
    session->DoDisconnect();
    EXPECT_TRUE(log.isEmpty());

    session->setWaitingOnFailback(false);
    // A plain disconnection calls CloseApplet on each applet but keeps them listed for the
    // session.
    session->DoDisconnect();
    EXPECT_EQ(takeLog(), QStringList({"A.CORVAAPPLET CloseApplet", "B.CORVAAPPLET CloseApplet"}));
    EXPECT_EQ(applets->appletNames(*session), QStringList({"A.CORVAAPPLET", "B.CORVAAPPLET"}));

    // The program ends without asking: each applet is asked and closed once.
    applets->forceExit(*session);
    EXPECT_EQ(takeLog(), QStringList({"A.CORVAAPPLET QueryUnload false", "A.CORVAAPPLET CloseApplet",
                                      "B.CORVAAPPLET QueryUnload false", "B.CORVAAPPLET CloseApplet"}));
    // forceExit removed them all, so a further disconnection reaches no applet.
    session->DoDisconnect();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(SessionAppletHostTest, AppletsMoveToTheSessionThatTookOver)
{
    registerApplet(QStringLiteral("A.CORVAAPPLET"));
    applets->do_applet_command(*session, QStringLiteral("A.CORVAAPPLET"), QStringLiteral("FILE"), "x");
    takeLog();

    // A reconnection that failed is told with the old session's name.
    applets->reconnectionFailed(*session);
    EXPECT_EQ(takeLog(), QStringList({"A.CORVAAPPLET eventNotify 2 LIVE"}));

    Session primary(*manager);
    primary.setObjectName(QStringLiteral("S2"));
    primary.setMySessionID(QStringLiteral("QS0002"));
    primary.setCurrentPool(QStringLiteral("PRIMARY"));
    // Moving sets the new sessionId and objCorva and sends eventNotify 2 with the target's current
    // pool. The names then move from the old session's list to the new one.
    applets->moveApplets(*session, primary);
    EXPECT_EQ(takeLog(), QStringList({"A.CORVAAPPLET sessionId QS0002", "A.CORVAAPPLET objCorva S2",
                                      "A.CORVAAPPLET eventNotify 2 PRIMARY"}));
    EXPECT_EQ(applets->appletNames(primary), QStringList({"A.CORVAAPPLET"}));
    EXPECT_TRUE(applets->appletNames(*session).isEmpty());

    // The old session's disconnection no longer closes them.
    session->DoDisconnect();
    EXPECT_TRUE(log.isEmpty());
    applets->do_applet_command(primary, QStringLiteral("A.CORVAAPPLET"), QStringLiteral("FILE"), "y");
    // Still one instance: the moved applet is reused by the session that took over, not made
    // again.
    EXPECT_EQ(instances.value(QStringLiteral("A.CORVAAPPLET")).size(), 1);
}

TEST_F(SessionAppletHostTest, TheSessionManagerMovesClosesAndEndsTheApplets)
{
    registerApplet(QStringLiteral("A.CORVAAPPLET"));
    auto *secondary = new Session(*manager);
    secondary->setObjectName(QStringLiteral("SECONDARY"));
    // Sessions added to the manager are ended through it. The secondary holds the applet before
    // failback.
    manager->addSession(secondary);
    applets->do_applet_command(*secondary, QStringLiteral("A.CORVAAPPLET"), QStringLiteral("FILE"), "x");

    // A failback reached the primary pool: the applets go over before the old session ends.
    secondary->setWaitingOnFailback(true);
    auto *primary = new Session(*manager);
    primary->setObjectName(QStringLiteral("PRIMARY"));
    primary->setMySessionID(QStringLiteral("QS0002"));
    primary->setCurrentPool(QStringLiteral("POOL1"));
    primary->setFailback(true);
    primary->setSecondarySession(secondary);
    manager->addSession(primary);
    takeLog();
    // failbackConnected moves the applets from the primary's secondary session to the primary and
    // removes the secondary, leaving the primary alone.
    manager->failbackConnected(*primary);
    EXPECT_EQ(takeLog(), QStringList({"A.CORVAAPPLET sessionId QS0002", "A.CORVAAPPLET objCorva PRIMARY",
                                      "A.CORVAAPPLET eventNotify 2 POOL1"}));
    EXPECT_EQ(applets->appletNames(*primary), QStringList({"A.CORVAAPPLET"}));
    EXPECT_EQ(manager->sessions(), QList<Session *>({primary}));

    // The system ends the program: each applet is asked and closed once, without refusal.
    instances.value(QStringLiteral("A.CORVAAPPLET")).first()->refuseUnload = true;
    manager->endAllSessions();
    EXPECT_EQ(takeLog(), QStringList({"A.CORVAAPPLET QueryUnload false", "A.CORVAAPPLET CloseApplet"}));
    EXPECT_TRUE(manager->sessions().isEmpty());
}

TEST_F(SessionAppletHostTest, AnAppletThatCannotBeCreatedIsReported)
{
    // Not registered: the workstation comes forward and says so.
    applets->do_applet_command(*session, QStringLiteral("NOPE.CORVAAPPLET"), QStringLiteral("FILE"), "x");
    // Exactly one prompt, with that text and title and only an Ok button. The GUI gets a
    // WINDOWSTATE command, and nothing goes to the host.
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Object NOPE.CORVAAPPLET not found!"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("QuorCORVA Pro"));
    EXPECT_EQ(prompter.prompts[0].buttons, Prompter::Buttons::Ok);
    EXPECT_TRUE(gui.contains(QStringLiteral("WINDOWSTATE:")));
    EXPECT_TRUE(host.sent.isEmpty());

    // Any other failure goes to the host's error log, without a message box.
    classes.failures.insert(QStringLiteral("GONE.CORVAAPPLET"),
                            qc::CallResult::failure(qc::kServerGone, QStringLiteral("The server ended")));
    struct Case
    {
        bool connected;
        const char *expected;
    };
    // Each case expects one $SYSTEM message holding the error text, its code, the method name, and
    // the command with its data. A disconnected session adds a clause before the colon.
    for (const Case &c :
         {Case{false, "ERRORLOG:The server ended 462 in do_applet_command, with a disconnected "
                      "session: FILE x"},
          Case{true, "ERRORLOG:The server ended 462 in do_applet_command: FILE x"}}) {
        SCOPED_TRACE(c.expected);
        host.sent.clear();
        session->setConnected(c.connected);
        applets->do_applet_command(*session, QStringLiteral("GONE.CORVAAPPLET"), QStringLiteral("FILE"), "x");
        ASSERT_EQ(host.sent.size(), 1);
        EXPECT_EQ(host.sent[0].service, QStringLiteral("$SYSTEM"));
        EXPECT_EQ(host.sent[0].text, QString::fromLatin1(c.expected));
    }
    // Still only the earlier prompt, and a failed creation leaves no applet listed.
    EXPECT_EQ(prompter.prompts.size(), 1);
    EXPECT_TRUE(applets->appletNames(*session).isEmpty());
}

TEST_F(SessionAppletHostTest, DisplayObjectDataNamesAFileTheWorkstationMayUse)
{
    const QString work = state.WorkDir;
    // A link inside the work directory that points to a file outside it.
    QFile::link(QStringLiteral("/etc/hostname"), work + QStringLiteral("/outside.txt"));
    struct Case
    {
        const char *data;
        QString expected; // empty: refused
    };
    // Absolute paths and file URLs pass unchanged. A bare name becomes WorkDir/name.txt, so
    // "QS0001_report" gives work + "/QS0001_report.txt", and a colon is allowed. Separators,
    // parent steps, drive forms, empty text, and links leading out are refused.
    const Case cases[] = {
        {"/srv/reports/list.txt", QStringLiteral("/srv/reports/list.txt")},
        {"file:///srv/reports/list.txt", QStringLiteral("file:///srv/reports/list.txt")},
        {"QS0001_report", work + QStringLiteral("/QS0001_report.txt")},
        {"a:b", work + QStringLiteral("/a:b.txt")},
        {"../escape", QString()},
        {"sub/report", QString()},
        {"C:\\corva\\report", QString()},
        {"", QString()},
        {"..", QString()},
        {"outside", QString()}, // a link that leads out of the work directory
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        QString refused;
        EXPECT_EQ(SessionAppletHost::dataFile(work, QString::fromUtf8(c.data), &refused), c.expected);
        // The refusal text is filled exactly when the result is empty.
        EXPECT_EQ(refused.isEmpty(), !c.expected.isEmpty());
    }

    // A refused name reaches no applet.
    registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));
    // A refused name stops the delivery before the classes are asked for any applet.
    applets->passAppletData(*session, QStringLiteral("QCTEST.CORVAAPPLET"), QStringLiteral("../escape"));
    EXPECT_TRUE(classes.created.isEmpty());
    applets->passAppletData(*session, QStringLiteral("QCTEST.CORVAAPPLET"), QStringLiteral("report"));
    // The third log entry follows sessionId and objCorva, and carries the resolved path.
    EXPECT_EQ(log.at(2),
              QStringLiteral("QCTEST.CORVAAPPLET setData FILE ") + work + QStringLiteral("/report.txt"));
}

TEST_F(SessionAppletHostTest, DisplayObjectDataGoesWhereItsObjectSays)
{
    const QString work = state.WorkDir;
    QFile status(work + QStringLiteral("/status.txt"));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write("Report ready");
    status.close();
    registerApplet(QStringLiteral("QCTEST.CORVAAPPLET"));

    struct Case
    {
        const char *object;
        QString gui;
        QString window;
        QString applet;
    };
    // kFieldSeparator joins the page and the data file in the NAVIGATEDOC command.
    const QString sep = QString(QChar(kFieldSeparator));
    // WBFORM1 goes nowhere. UPDATESTATUS sends the file's contents to the GUI, and PAGE navigates
    // with the page and the file. ITEMAUDIT and the report point, uppercased, send the file path
    // to a window. The MOBILE objects send empty window commands, and an applet ProgID gets a FILE
    // delivery.
    const Case cases[] = {
        {"WBFORM1", {}, {}, {}},
        {"UPDATESTATUS", QStringLiteral("UPDATESTATUS:Report ready"), {}, {}},
        {"PAGE file:///srv/help.htm",
         QStringLiteral("NAVIGATEDOC:PAGE file:///srv/help.htm") + sep + work + QStringLiteral("/status.txt"),
         {},
         {}},
        {"ITEMAUDIT", {}, QStringLiteral("ITEMAUDIT:") + work + QStringLiteral("/status.txt"), {}},
        {"mgmt_report_point",
         {},
         QStringLiteral("MGMT_REPORT_POINT:") + work + QStringLiteral("/status.txt"),
         {}},
        {"MOBILEREFRESH", {}, QStringLiteral("MOBILEREFRESH:"), {}},
        {"MOBILEUPLOAD", {}, QStringLiteral("MOBILEUPLOAD:"), {}},
        {"QCTEST.CORVAAPPLET",
         {},
         {},
         QStringLiteral("QCTEST.CORVAAPPLET setData FILE ") + work + QStringLiteral("/status.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        gui.clear();
        windows.clear();
        takeLog();
        applets->passAppletData(*session, QString::fromUtf8(c.object), QStringLiteral("status"));
        EXPECT_EQ(gui, c.gui.isEmpty() ? QStringList() : QStringList({c.gui}));
        EXPECT_EQ(windows, c.window.isEmpty() ? QStringList() : QStringList({c.window}));
        EXPECT_EQ(log.contains(c.applet), !c.applet.isEmpty());
    }
}

// The editor counts as open only while the UPDGMENU applet reports itself active. isAppletActive
// finds that applet under a lowercase ProgID.
TEST_F(SessionAppletHostTest, TheEditorIsOpenWhileItsAppletIsActive)
{
    EXPECT_FALSE(session->IsEditorOpen(QStringLiteral("any")));
    auto &made = registerApplet(QStringLiteral("UPDGMENU.CORVAAPPLET"));
    applets->do_applet_command(*session, QStringLiteral("UPDGMENU.CORVAAPPLET"), QStringLiteral("FILE"), "m");
    EXPECT_FALSE(session->IsEditorOpen(QString()));
    made.first()->active = true;
    EXPECT_TRUE(session->IsEditorOpen(QString()));
    EXPECT_TRUE(services->applets().isAppletActive(*session, QStringLiteral("updgmenu.corvaapplet")));
}

TEST_F(SessionAppletHostTest, ShowAppBringsTheSessionForward)
{
    // ShowApp returns empty text. It sends a CAPTION command and ends with WINDOWSTATE carrying
    // the argument it was given.
    EXPECT_EQ(session->ShowApp(QStringLiteral("MAXIMIZED")), QString());
    EXPECT_EQ(gui.last(), QStringLiteral("WINDOWSTATE:MAXIMIZED"));
    EXPECT_TRUE(gui.contains(QStringLiteral("CAPTION:")));
}

TEST_F(SessionAppletHostTest, TheFirstShowAppOfAnEmbeddedProgramBuildsTheInterface)
{
    // The program around the manager: leaving embedded mode loads the main window.
    struct EmbeddedProgram : QuietManagerHost
    {
        explicit EmbeddedProgram(AppState &state) : state(state) {}
        bool leaveEmbeddedMode() override
        {
            ++windowsLoaded;
            state.Embedded = false;
            return true;
        }
        AppState &state;
        int windowsLoaded = 0;
    } program(state);
    // A second manager built on the fixture's parts, but around this embedded program instead of
    // the fixture's host.
    MgrMain embedded(SessionParts{state, comm, *prefs, prompter, connections, *dataServer}, program,
                     *services);
    embedded.setAppletHost(applets.get());
    Session s(embedded);
    s.setConnected(true);
    s.screen().lasturl = QStringLiteral("/work/QS0001_main.htm");
    s.screen().LastMenu = QStringLiteral("/work/menu.txt");
    s.screen().LastGui = QStringLiteral("GUI");
    QStringList shown;
    QObject::connect(&s, &Session::guiCommand,
                     [&](const QString &c, const QString &d) { shown << c + u':' + d; });

    // In embedded mode the first ShowApp leaves embedded mode once, then replays the stored
    // screen: NAVIGATE to lasturl, STATE, SETMENU and SETGUI.
    state.Embedded = true;
    s.ShowApp(QString());
    EXPECT_EQ(program.windowsLoaded, 1);
    EXPECT_EQ(shown, QStringList({"NAVIGATE:/work/QS0001_main.htm", "STATE:CONNECTED",
                                  "SETMENU:/work/menu.txt", "SETGUI:GUI"}));

    // From then on the workstation is only brought forward.
    shown.clear();
    // leaveEmbeddedMode cleared Embedded, so the second ShowApp loads no window and ends with an
    // empty WINDOWSTATE.
    s.ShowApp(QString());
    EXPECT_EQ(program.windowsLoaded, 1);
    EXPECT_EQ(shown.last(), QStringLiteral("WINDOWSTATE:"));
}

} // namespace

#include "SessionAppletHostTest.moc"
