// The workstation's sessions against the host simulator over loopback: the
// real library, real sockets, the session manager's own timers.
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "protocol/FrameCodec.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/TlsFiles.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using hostsim::HostAction;

namespace {

// Yields a loopback port that was free a moment ago and has no listener now, so partners
// configured on it fail to connect.
quint16 deadPort()
{
    // Listening with no port given makes the system pick a free loopback port, whose number is
    // read back while the probe still holds it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes
}

class SessionEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Every test needs the simulator listening; a failed start stops the test here and prints
        // the simulator's error text.
        ASSERT_TRUE(host.start(&error)) << error.toStdString();
    }

    void TearDown() override
    {
        // Tests that never started a workstation leave ws empty; otherwise the workstation is
        // asked to unload before the members are destroyed.
        if (ws)
            ws->queryUnload();
    }

    // Connect.ini with the live simulator as LIVE and LIVE2, and two dead IDs.
    void writeConnections(const QByteArray &pools)
    {
        // LIVE and LIVE2 share this one simulator port, so two distinct partner IDs reach the same
        // host, while each DEAD ID gets its own freshly closed port from deadPort.
        const QByteArray live = QByteArray::number(host.server.port());
        QByteArray text = "[Partners.CORVA]\nLIVE=Live\nLIVE2=Live again\nDEAD1=Dead\nDEAD2=Dead too\n"
                          "[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" +
                          live + "\n[Partner.CORVA.LIVE2]\nNode=127.0.0.1\nPort=" + live +
                          "\n[Partner.CORVA.DEAD1]\nNode=127.0.0.1\nPort=" + QByteArray::number(deadPort()) +
                          "\n[Partner.CORVA.DEAD2]\nNode=127.0.0.1\nPort=" + QByteArray::number(deadPort()) +
                          "\nMobileDll=mobile.dll\n[Pools.CORVA]\n" + pools;
        // The pools text lands under [Pools.CORVA], one pool per line as NAME=|ID|ID; MobileDll
        // sits in the DEAD2 section, which the mobile test opens as DEAD2@MOBILE.
        programDir.write(QStringLiteral("Connect.ini"), text);
    }

    void start(const QByteArray &prefs = {})
    {
        // Timeout=1 always comes first and the test's own preference lines follow it, so a test
        // can add ChainPools without restating the timeout.
        programDir.writeSettings("Timeout=1\n" + prefs);
        // The workstation gets the shared prompter, so every prompt from any session lands in
        // prompter.prompts, where prompted() looks for it.
        ws = std::make_unique<Workstation>(programDir.options(), prompter);
        ASSERT_TRUE(ws->start());
    }

    AppState &state() { return ws->state(); }
    MgrMain &manager() { return ws->manager(); }
    // Runs the event loop until the condition holds or the time is up; pool tests that sit through
    // several timeouts pass a longer limit than the 15-second default.
    bool waitFor(const std::function<bool()> &condition, int ms = 15000)
    {
        return QTest::qWaitFor(condition, ms);
    }
    // Exact match against every prompt recorded since the last clear, so tests clear
    // prompter.prompts before a step whose message they look for.
    bool prompted(const QString &text) const
    {
        for (const auto &p : prompter.prompts) {
            if (p.text == text)
                return true;
        }
        return false;
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    // Declared last so it is destroyed first, while the prompter and simulator it was built
    // against still exist.
    std::unique_ptr<Workstation> ws;
};

TEST_F(SessionEndToEndTest, SignsOnThroughTheSignOnScreenAndConnectsOnce)
{
    writeConnections("");
    start();
    // Counts STATE CONNECTED commands from the session; the handler is attached right after
    // connectPartner, before any screen arrives.
    int connectedStates = 0;
    manager().connectPartner(QStringLiteral("LIVE"));
    // connectPartner adds the session at once, before the host answers, so exactly one entry is
    // already there.
    ASSERT_EQ(manager().sessions().size(), 1);
    Session *s = manager().sessions().first();
    QObject::connect(s, &Session::guiCommand, [&](const QString &c, const QString &d) {
        connectedStates += c == QLatin1String("STATE") && d == QLatin1String("CONNECTED");
    });
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    EXPECT_EQ(s->mySessionID().size() > 4, true);
    EXPECT_EQ(manager().connectingSession(), nullptr);
    EXPECT_EQ(s->userid(), QStringLiteral("demo"));
    // A session opened by partner ID keeps its files in a directory named after that ID under the
    // program directory.
    EXPECT_TRUE(QFileInfo::exists(programDir.path + QStringLiteral("LIVE/qchistory.txt")));
    // The sign-on screen was answered with the demo operator and password, sent to the host as one
    // form command.
    EXPECT_TRUE(host.commandsReceived().contains(
        QStringLiteral("|ZFHFORM|ZFHHTML|@OPER-ID|demo|@PASSWORD|Demo-Pass-1|")));
    // More screens follow; the session connected only on the first.
    host.server.sendNow(s->mySessionID(), {HostAction::demoScreen(QStringLiteral("mainmenu"))});
    // A fixed pause instead of waitFor, because the check is that nothing more happens: the count
    // must still be one after the main menu screen.
    QTest::qWait(300);
    EXPECT_EQ(connectedStates, 1);
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(SessionEndToEndTest, SignsOnThroughTheEncryptedLogin)
{
    // signOnByRequest is set before serve is called on the server; the test then looks for a
    // SignOn-type message among those the server received.
    host.flow.signOnByRequest = true;
    host.serve(host.server);
    writeConnections("");
    start();
    manager().connectPartner(QStringLiteral("LIVE"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    bool signOnMessage = false;
    // Any one SignOn message among everything the server's script received is enough.
    for (const auto &m : host.server.script().received())
        signOnMessage |= m.type == qcproto::MessageType::SignOn;
    EXPECT_TRUE(signOnMessage);
}

TEST_F(SessionEndToEndTest, PoolsChainToTheLiveIdOrTimeOut)
{
    // DEADPOOL holds only the two dead IDs and LIVEPOOL only LIVE, so the chained run has to pass
    // through both timeouts before reaching the next pool.
    writeConnections("DEADPOOL=|DEAD1|DEAD2\nLIVEPOOL=|LIVE\n");
    // With ChainPools=1 a pool whose IDs all fail hands over to the next pool, hence the 20-second
    // wait.
    start("ChainPools=1\n");
    manager().connectPool(QStringLiteral("DEADPOOL"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }, 20000));
    // The session takes its name from the ID that answered and its pool from the pool that
    // succeeded, not the one asked for.
    EXPECT_EQ(signedOnSession(manager())->SessionName(), QStringLiteral("LIVE"));
    EXPECT_EQ(signedOnSession(manager())->currentPool(), QStringLiteral("LIVEPOOL"));
    EXPECT_TRUE(
        QFileInfo::exists(programDir.path + QStringLiteral("LIVEPOOL"))); // the pool names the directory
    // The workstation is unloaded and destroyed before restarting with other preferences; the same
    // Connect.ini and simulator stay.
    ws->queryUnload();
    ws.reset();

    // Cleared so the timeout prompt looked for below can only come from the second run.
    prompter.prompts.clear();
    start("ChainPools=0\n");
    manager().connectPool(QStringLiteral("DEADPOOL"));
    ASSERT_TRUE(
        waitFor([&] { return prompted(QStringLiteral("Connection attempt has timed-out.")); }, 20000));
    // Without chaining, the failed pool leaves no session behind and nothing still connecting.
    EXPECT_TRUE(manager().sessions().isEmpty());
    EXPECT_EQ(manager().connectingSession(), nullptr);
}

TEST_F(SessionEndToEndTest, ChainedPoolsThatAllFailSayAllTimedOut)
{
    // Each pool holds a single dead ID, so with chaining P1 moves on to P2 and then there is
    // nowhere left to go.
    writeConnections("P1=|DEAD1\nP2=|DEAD2\n");
    start("ChainPools=1\n");
    manager().connectPool(QStringLiteral("P1"));
    ASSERT_TRUE(
        waitFor([&] { return prompted(QStringLiteral("All systems in all pools have timed-out.")); }, 20000));
    EXPECT_TRUE(manager().sessions().isEmpty());
    // A later start takes the whole pools again.
    EXPECT_EQ(manager().livePool(QStringLiteral("P1")), QStringList());
    // After the failures P1's live list is empty; reloadPools rebuilds it from Connect.ini,
    // bringing DEAD1 back.
    manager().reloadPools();
    EXPECT_EQ(manager().livePool(QStringLiteral("P1")), QStringList({QStringLiteral("DEAD1")}));
}

TEST_F(SessionEndToEndTest, HostStopEndsAPlainSessionAndFailsAPooledOneOver)
{
    // BOTH lists two IDs on the same simulator, so a pooled session has a working second ID to
    // move to.
    writeConnections("BOTH=|LIVE|LIVE2\n");
    start();
    manager().connectPartner(QStringLiteral("LIVE"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    // A STOP status sent to a session opened by ID, not by pool, ends it and tells the operator.
    host.server.sendNow(signedOnSession(manager())->mySessionID(),
                        {HostAction::status(QStringLiteral("STOP"))});
    ASSERT_TRUE(waitFor([&] { return prompted(QStringLiteral("Your QuorSYSTEM session is ended.")); }));
    EXPECT_TRUE(manager().sessions().isEmpty());

    manager().connectPool(QStringLiteral("BOTH"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    Session *pooled = signedOnSession(manager());
    const QString first = pooled->SessionName();
    const QString firstId = pooled->mySessionID();
    host.server.sendNow(firstId, {HostAction::status(QStringLiteral("STOP"))});
    // The same session object moves to the other ID and signs on by itself.
    ASSERT_TRUE(waitFor(
        [&] { return signedOnSession(manager()) && signedOnSession(manager())->mySessionID() != firstId; }));
    EXPECT_EQ(signedOnSession(manager()), pooled);
    EXPECT_NE(pooled->SessionName(), first);
    // The one prompt is the ended message from the first, plain session; the failover itself adds
    // none. On failure the last prompt's text is printed.
    ASSERT_EQ(prompter.prompts.size(), 1) << prompter.prompts.last().text.toStdString();
}

TEST_F(SessionEndToEndTest, FailbackReplacesTheSessionOnItsPrimaryPool)
{
    // The session starts on SECONDARY, which is LIVE, and is then told its primary is PRIMARY,
    // which is LIVE2, so failback means moving to the other ID.
    writeConnections("PRIMARY=|LIVE2\nSECONDARY=|LIVE\n");
    start();
    manager().connectPool(QStringLiteral("SECONDARY"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    Session *old = signedOnSession(manager());
    const QString oldId = old->mySessionID();
    old->setPrimaryPool(QStringLiteral("PRIMARY"));
    // Waiting_on_failback is checked straight after the call, before the event loop runs, so the
    // call must set it by itself.
    old->TryPrimaryPool();
    EXPECT_TRUE(old->Waiting_on_failback());
    // Waits until the swap has settled to one signed-on session on LIVE2, so a moment when old and
    // new sessions exist side by side does not count.
    ASSERT_TRUE(waitFor([&] {
        return manager().sessions().size() == 1 && signedOnSession(manager()) &&
               signedOnSession(manager())->SessionName() == "LIVE2";
    }));
    Session *now = signedOnSession(manager());
    // A new host conversation, with both current and primary pool PRIMARY and no failback pending
    // any more.
    EXPECT_NE(now->mySessionID(), oldId);
    EXPECT_EQ(now->currentPool(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(now->PrimaryPool(), QStringLiteral("PRIMARY"));
    EXPECT_FALSE(now->Failback());
    // The old conversation was stopped at the host.
    EXPECT_TRUE(host.commandsReceived().contains(QStringLiteral("|ZFHFORM|ZFHHTML|f990|STOP|")));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(SessionEndToEndTest, CloseSessionSendsTheStopAndRemovesTheSession)
{
    writeConnections("");
    start();
    manager().connectPartner(QStringLiteral("LIVE"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    Session *s = signedOnSession(manager());
    // CloseSession returns with the session marked as stopping; it leaves the list only once the
    // stop has gone through.
    EXPECT_TRUE(manager().CloseSession(s));
    EXPECT_EQ(manager().stoppingSession(), s);
    // Both conditions must hold: removed from the list and no stopping session left.
    ASSERT_TRUE(waitFor([&] { return manager().sessions().isEmpty() && !manager().stoppingSession(); }));
    EXPECT_TRUE(host.commandsReceived().contains(QStringLiteral("|ZFHFORM|ZFHHTML|f990|STOP|")));
}

TEST_F(SessionEndToEndTest, OpenIdsAreRefusedAndMobileSessionsNeedNoHost)
{
    writeConnections("");
    start();
    manager().connectPartner(QStringLiteral("LIVE"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    // Lower-case live names the already open LIVE session; it is refused with a prompt and no
    // second session is added.
    manager().connectPartner(QStringLiteral("live"));
    EXPECT_TRUE(prompted(QStringLiteral("Sorry, that session is already open.")));
    EXPECT_EQ(manager().sessions().size(), 1);

    // The @MOBILE suffix opens DEAD2 as a mobile session, which is added even though DEAD2 has no
    // listener.
    manager().connectPartner(QStringLiteral("DEAD2@MOBILE"));
    ASSERT_EQ(manager().sessions().size(), 2);
    Session *mobile = manager().sessions().last();
    // The mobile session counts as connected while off-line and has no socket object.
    EXPECT_EQ(mobile->task_id(), QStringLiteral("30000"));
    EXPECT_TRUE(mobile->OffLine());
    EXPECT_TRUE(mobile->connected());
    EXPECT_EQ(mobile->WinsockInstance(), nullptr);
    // The mobile applet is started by its ProgID; none is registered here.
    EXPECT_TRUE(prompted(QStringLiteral("Object mobile.CORVAAPPLET not found!")));
}

TEST_F(SessionEndToEndTest, MissingNodeOrPortIsSaid)
{
    // Written directly instead of through writeConnections: NONODE lacks Node, NOPORT lacks Port,
    // and BIG names a port above 65535.
    programDir.write(QStringLiteral("Connect.ini"),
                     "[Partner.CORVA.NONODE]\nPort=1\n[Partner.CORVA.NOPORT]\nNode=x\n"
                     "[Partner.CORVA.BIG]\nNode=127.0.0.1\nPort=70000\n");
    start();
    // All three are tried in a row; each must fail with its own prompt and leave neither a session
    // nor a connecting session behind.
    for (const char *id : {"NONODE", "NOPORT", "BIG"})
        manager().connectPartner(QString::fromLatin1(id));
    EXPECT_TRUE(prompted(QStringLiteral("Node information for NONODE not found!")));
    EXPECT_TRUE(prompted(QStringLiteral("Port information for NOPORT not found!")));
    EXPECT_TRUE(prompted(QStringLiteral("Port numbers cannot be greater than 65,535")));
    EXPECT_TRUE(manager().sessions().isEmpty());
    EXPECT_EQ(manager().connectingSession(), nullptr);
}

TEST_F(SessionEndToEndTest, OneRecordPerSessionPerTick)
{
    writeConnections("");
    start();
    manager().connectPartner(QStringLiteral("LIVE"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    Session *s = signedOnSession(manager());
    QTest::qWait(300); // let the sign-on's records drain
    // With the poll timer stopped, nothing reads the library except the tick calls below.
    manager().pollTimer().stop();
    QStringList statuses;
    QObject::connect(s, &Session::guiCommand, [&](const QString &c, const QString &d) {
        if (c == QLatin1String("UPDATESTATUS"))
            statuses << d;
    });
    host.server.sendNow(s->mySessionID(), {HostAction::status(QStringLiteral("one")),
                                           HostAction::status(QStringLiteral("two"))});
    QTest::qWait(300); // both records are queued in the library
    // Each tick hands over one record for the session: one status after the first tick, both after
    // the second.
    manager().tick();
    EXPECT_EQ(statuses, QStringList({QStringLiteral("one")}));
    manager().tick();
    EXPECT_EQ(statuses, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}

TEST_F(SessionEndToEndTest, AFaultyHostEndsItsOwnSessionOnly)
{
    // A second simulator server on its own port, serving the same flow, so a session on it signs
    // on like LIVE.
    hostsim::HostServer faulty;
    host.serve(faulty);
    // Port 0 lets the system choose; the chosen port is written into the FAULTY section appended
    // below.
    ASSERT_TRUE(faulty.listen(0));
    writeConnections("");
    QFile connect(programDir.path + QStringLiteral("Connect.ini"));
    ASSERT_TRUE(connect.open(QIODevice::Append));
    connect.write("[Partner.CORVA.FAULTY]\nNode=127.0.0.1\nPort=" + QByteArray::number(faulty.port()) + "\n");
    connect.close();
    start();
    manager().connectPartner(QStringLiteral("LIVE"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    Session *good = signedOnSession(manager());
    manager().connectPartner(QStringLiteral("FAULTY"));
    // Waits for the second session to sign on, checked on the last entry since LIVE is first.
    ASSERT_TRUE(
        waitFor([&] { return manager().sessions().size() == 2 && manager().sessions().last()->SignedOn(); }));

    // A frame whose length cannot be: that connection is closed and its session ends.
    faulty.sendNow(QStringLiteral("*"), {HostAction::rawBytes(QByteArray("\x01\x00garbage", 9))});
    // The faulty host's session is the one ended; the LIVE session stays as the only entry.
    ASSERT_TRUE(waitFor([&] { return prompted(QStringLiteral("Your QuorSYSTEM session is ended.")); }));
    ASSERT_EQ(manager().sessions().size(), 1);
    EXPECT_EQ(manager().sessions().first(), good);

    // The other session goes on.
    QStringList statuses;
    QObject::connect(good, &Session::guiCommand, [&](const QString &c, const QString &d) {
        if (c == QLatin1String("UPDATESTATUS"))
            statuses << d;
    });
    // Shows the LIVE connection still carries records after the other one was dropped.
    host.server.sendNow(good->mySessionID(), {HostAction::status(QStringLiteral("still here"))});
    EXPECT_TRUE(waitFor([&] { return statuses.contains(QStringLiteral("still here")); }));

    // A host that accepts and never answers: the attempt times out.
    hostsim::FaultConfig faults;
    faults.silent = true;
    // From here the faulty server accepts connections but sends nothing, so a new attempt can only
    // end by timing out.
    faulty.setFaults(faults);
    prompter.prompts.clear();
    manager().connectPartner(QStringLiteral("FAULTY"));
    EXPECT_TRUE(waitFor([&] { return prompted(QStringLiteral("Connection attempt has timed-out.")); }));
    // The timed-out attempt adds nothing; the LIVE session is still the only one.
    EXPECT_EQ(manager().sessions().size(), 1);
}

TEST_F(SessionEndToEndTest, RefusedContentIsDroppedButAStreamOutOfStepEndsTheSessionAndSaysWhy)
{
    writeConnections("");
    const QString trace = programDir.path + QStringLiteral("corva.log");
    QFile connect(programDir.path + QStringLiteral("Connect.ini"));
    ASSERT_TRUE(connect.open(QIODevice::Append));
    // Turns on the library's trace into a file inside the program directory so each case can read
    // what it logged.
    connect.write("[Local]\nLogging=1\nLogFile=" + trace.toUtf8() + "\n");
    connect.close();
    start();
    // Frames begun and never finished give up soon here.
    manager().setFrameTimeLimit(2000);
    // Reads the whole trace, or gives an empty string when the file cannot be opened.
    const auto traceText = [&] {
        QFile f(trace);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    using Corruption = hostsim::FaultConfig::Corruption;
    // Each case names a corruption for the next frame, the actions that frame carries, and whether
    // the session should end.
    const struct
    {
        const char *name;
        Corruption fault;
        hostsim::HostActions actions;
        bool ends;
    } cases[] = {
        {"a file name the library refuses",
         Corruption::None,
         {HostAction::file(QStringLiteral("../outside.htm"), "x"),
          HostAction::rawBytes(qcproto::encodeFrames(qcproto::Message::make(
              qcproto::MessageType::OutputRecord, {QByteArray("|OBJECTTYPE|ZFHSTATUS|APPLETDATA|\xC3|")})))},
         false},
        {"garbage", Corruption::Garbage, {HostAction::status(QStringLiteral("lost"))}, true},
        {"garbage, more frames behind it",
         Corruption::Garbage,
         {HostAction::status(QStringLiteral("lost")), HostAction::status(QStringLiteral("lost too"))},
         true},
        {"bad length", Corruption::BadLength, {HostAction::status(QStringLiteral("lost"))}, true},
        {"bad length, more frames behind it",
         Corruption::BadLength,
         {HostAction::status(QStringLiteral("lost")), HostAction::status(QStringLiteral("lost too"))},
         true},
    };
    // Each case opens a fresh LIVE session; every case either ends its session or closes it, so
    // the next connectPartner is not refused as already open.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.prompts.clear();
        manager().connectPartner(QStringLiteral("LIVE"));
        ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
        Session *s = signedOnSession(manager());
        QStringList statuses;
        QObject::connect(s, &Session::guiCommand, [&](const QString &cmd, const QString &d) {
            if (cmd == QLatin1String("UPDATESTATUS"))
                statuses << d;
        });
        // Marks the trace length before the fault so only text logged during this case is
        // searched.
        const qsizetype traced = traceText().size();
        hostsim::FaultConfig faults;
        // corruptNext applies the fault to the next frame the server sends, the first of
        // c.actions.
        faults.corruptNext = c.fault;
        host.server.setFaults(faults);
        host.server.sendNow(s->mySessionID(), c.actions);
        if (!c.ends) {
            // The connection goes on: the next message arrives.
            host.server.sendNow(s->mySessionID(), {HostAction::status(QStringLiteral("still here"))});
            ASSERT_TRUE(waitFor([&] { return statuses.contains(QStringLiteral("still here")); }));
            EXPECT_TRUE(prompter.prompts.isEmpty());
            EXPECT_TRUE(traceText().mid(traced).contains(QStringLiteral("file refused")));
            // Closed and waited out so the list is empty before the next case connects LIVE again.
            ASSERT_TRUE(manager().CloseSession(s));
            ASSERT_TRUE(waitFor([&] { return manager().sessions().isEmpty(); }));
            continue;
        }
        // Out of step: the connection is lost, the operator told, the trace says why.
        ASSERT_TRUE(
            waitFor([&] { return prompted(QStringLiteral("Your QuorSYSTEM session is ended.")); }, 30000));
        // An ending case leaves no session, which also clears the way for the next case.
        EXPECT_TRUE(manager().sessions().isEmpty());
        const QString added = traceText().mid(traced);
        // The added trace must carry both the SOCKETERROR marker and the number 10053; on failure
        // the added text is printed.
        EXPECT_TRUE(added.contains(QStringLiteral("SOCKETERROR")) && added.contains(QStringLiteral("10053")))
            << added.toStdString();
    }
}

TEST_F(SessionEndToEndTest, TlsConnectsOnlyToAVerifiedHost)
{
    // Without an SSL backend in Qt the test is skipped rather than failed.
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    // GOOD trusts ca.pem and WRONG trusts other.pem, both on the same TLS port; only GOOD is
    // expected to sign on.
    TlsFiles files;
    ASSERT_TRUE(files.ok);
    hostsim::HostServer tlsHost;
    host.serve(tlsHost);
    tlsHost.setTls(serverTls(files));
    ASSERT_TRUE(tlsHost.listen(0));
    const QByteArray port = QByteArray::number(tlsHost.port());
    programDir.write(QStringLiteral("Connect.ini"),
                     "[Partner.CORVA.GOOD]\nNode=127.0.0.1\nPort=" + port +
                         "\nTLS=1\nTLSHostName=localhost\nTLSCAFile=" + files.path("ca.pem").toUtf8() +
                         "\n[Partner.CORVA.WRONG]\nNode=127.0.0.1\nPort=" + port +
                         "\nTLS=1\nTLSHostName=localhost\nTLSCAFile=" + files.path("other.pem").toUtf8() +
                         "\n[Partner.CORVA.PLAIN]\nNode=127.0.0.1\nPort=" + port + "\n");
    start();
    manager().connectPartner(QStringLiteral("GOOD"));
    ASSERT_TRUE(waitFor([&] { return signedOnSession(manager()) != nullptr; }));
    // Restarts the workstation so the WRONG attempt begins with a fresh manager.
    ws->queryUnload();
    ws.reset();

    // A certificate from another authority: the connection fails and says why; nothing is sent in clear.
    start();
    manager().connectPartner(QStringLiteral("WRONG"));
    // Taken right after connectPartner, while the attempt is still in progress, so its status
    // messages can be watched.
    Session *s = manager().connectingSession();
    ASSERT_NE(s, nullptr);
    QStringList statuses;
    QObject::connect(s, &Session::guiCommand, [&](const QString &c, const QString &d) {
        if (c == QLatin1String("UPDATESTATUS"))
            statuses << d;
    });
    ASSERT_TRUE(waitFor([&] { return prompted(QStringLiteral("Connection attempt has timed-out.")); }));
    EXPECT_TRUE(statuses.join(u'\n').contains(QStringLiteral("certificate was not accepted")));
    // Checked after the timeout: the TLS server must list no session IDs, so the WRONG attempt
    // never got one.
    EXPECT_TRUE(tlsHost.sessionIds().isEmpty());
}

} // namespace
