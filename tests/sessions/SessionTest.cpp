// A session's own state changes, with a stand-in host library that answers
// the operator id a test sets.
#include "sessions/Session.h"
#include "../support/FakeProgram.h"
#include "../support/QuietManagerHost.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/DisplaySink.h"
#include "core/RecordingPrompter.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "stores/clsDataServer.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using NoClient = NoQccommClient;

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startFakeLibrary(dir, state, comm, client));
        prefs.LoadPreferences();
        prefs.LoadWindowSettings();
        // The fixture's host object serves as both of the manager's host arguments.
        manager = std::make_unique<MgrMain>(parts(), host, host);
    }
    // Bundles references to the fixture's members, so a second manager built from it shares the
    // same state, library and stores.
    SessionParts parts() { return {state, comm, prefs, prompter, connections, data}; }
    // Ends the library's communications after each test so the next one starts it afresh.
    void TearDown() override { comm.EndCommunications(); }

    // Collects only STATE commands, and only those emitted while action runs; the connection is
    // dropped before returning.
    QStringList states(Session &s, const std::function<void()> &action)
    {
        QStringList seen;
        auto c = QObject::connect(&s, &Session::guiCommand, [&](const QString &cmd, const QString &d) {
            if (cmd == QLatin1String("STATE"))
                seen << d;
        });
        action();
        QObject::disconnect(c);
        return seen;
    }

    // Declared first because prefs, data and connections are built from its path, and members are
    // constructed in declaration order.
    QTemporaryDir dir;
    AppState state;
    NoClient client;
    objQCCOMM comm;
    Preferences prefs{dir.path()};
    qcws::clsDataServer data{qcws::TablePathPolicy({dir.path()})};
    RecordingPrompter prompter;
    qcws::ConnectionFile connections{dir.filePath(QStringLiteral("Connect.ini"))};
    QuietManagerHost host;
    std::unique_ptr<MgrMain> manager; // the sessions' parts
};

TEST_F(SessionTest, ReadyReportsSignOnChangesOnly)
{
    Session s(*manager);
    s.setMySessionID(QStringLiteral("QS12345"));
    qputenv("FAKE_QCCOMM_OPER", "");
    EXPECT_EQ(states(s, [&] { s.broadcastState(QStringLiteral("READY")); }),
              QStringList({QStringLiteral("READY")}));

    QStringList pages;
    QObject::connect(
        &s, &Session::clientPageReady,
        [&](const QString &name, const QString &kind, const QString &) { pages << name + u'/' + kind; });
    s.setUserid(QStringLiteral("someone"));
    s.setPassword(QStringLiteral("secret"));
    // Once an operator ID is reported, READY in either case turns into SIGNED_ON instead, with the
    // external sign-on page raised once.
    qputenv("FAKE_QCCOMM_OPER", "demo");
    EXPECT_EQ(states(s, [&] { s.broadcastState(QStringLiteral("ready")); }),
              QStringList({QStringLiteral("SIGNED_ON")}));
    EXPECT_EQ(pages, QStringList({QStringLiteral("EXTSIGNON/CLIENT-TOOL")}));
    EXPECT_EQ(s.userid(), QStringLiteral("demo"));
    EXPECT_EQ(s.Password(), QString()); // a changed operator id drops the stored password
    // A second READY with the same operator is only READY: no new state and no second page.
    EXPECT_EQ(states(s, [&] { s.broadcastState(QStringLiteral("READY")); }),
              QStringList({QStringLiteral("READY")}));
    EXPECT_EQ(pages.size(), 1);

    // The operator ID vanishing reports SIGNED_OFF before READY.
    qputenv("FAKE_QCCOMM_OPER", "");
    EXPECT_EQ(states(s, [&] { s.broadcastState(QStringLiteral("READY")); }),
              QStringList({QStringLiteral("SIGNED_OFF"), QStringLiteral("READY")}));
    EXPECT_FALSE(s.SignedOn());
}

TEST_F(SessionTest, ConnectionLaysOutTheDirectoryAndDisconnectCleansUp)
{
    // Empty pointer files in the program directory before connecting; afterwards pointer files are
    // expected in the session directory only.
    QFile(state.ProgramDir + QStringLiteral("initial.ptr")).open(QIODevice::WriteOnly);
    QFile(state.ProgramDir + QStringLiteral("quortree.ptr")).open(QIODevice::WriteOnly);
    Session s(*manager);
    s.setSessionName(QStringLiteral("PROD1"));
    s.setCurrentPool(QStringLiteral("POOL"));
    s.setTaskId(QStringLiteral("QT9"));
    s.UpdateConnection(QStringLiteral("QS99999"));
    EXPECT_TRUE(s.connected());
    // The pool, not the session name PROD1, names the session directory.
    EXPECT_EQ(s.SessionDir(), state.ProgramDir + QStringLiteral("POOL/"));
    // The pointer files are in the session directory, where "STATE" "CONNECTED" looks for the tree.
    EXPECT_TRUE(QFileInfo::exists(s.SessionDir() + QDir(s.SessionDir()).dirName() + QStringLiteral(".ptr")));
    EXPECT_TRUE(QFileInfo::exists(s.SessionDir() + QStringLiteral("POOLwb.ptr")));
    EXPECT_FALSE(QFileInfo::exists(state.ProgramDir + QStringLiteral("POOL.ptr")));
    EXPECT_TRUE(QFileInfo(s.SessionDir() + QStringLiteral("toolbars")).isDir());
    EXPECT_TRUE(QFileInfo::exists(s.SessionDir() + QStringLiteral("qchistory.txt")));
    // Makes a nested html cache for the disconnect to remove.
    QDir(s.SessionDir()).mkpath(QStringLiteral("html/sub"));

    s.DoDisconnect();
    EXPECT_FALSE(s.connected());
    // Disconnect returns the session to the program directory and clears its host session ID.
    EXPECT_EQ(s.SessionDir(), state.ProgramDir);
    EXPECT_TRUE(s.mySessionID().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(state.ProgramDir + QStringLiteral("POOL/html"))); // DeleteHTMLCache is 1
    QFile calls(dir.filePath(QStringLiteral("calls.log")));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    EXPECT_TRUE(calls.readAll().contains("GEXT|$SYSTEM|CLOSEUSERTASK:QT9"));
}

TEST_F(SessionTest, UploadFileAnswersTheLibrarysNumber)
{
    Session s(*manager);
    s.setMySessionID(QStringLiteral("QS55555"));
    // Each library answer, including 0 and -1, comes back unchanged as text.
    for (const char *answer : {"1", "0", "7", "-1"}) {
        SCOPED_TRACE(answer);
        qputenv("FAKE_QCCOMM_GEXT_RESULT", answer);
        EXPECT_EQ(s.Upload_File(QStringLiteral("/m/a.txt"), true), QString::fromLatin1(answer));
    }
    qunsetenv("FAKE_QCCOMM_GEXT_RESULT");
    EXPECT_EQ(s.Upload_File(QStringLiteral("/m/b.txt"), false), QStringLiteral("1"));

    QFile calls(dir.filePath(QStringLiteral("calls.log")));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QByteArray log = calls.readAll();
    // The boolean argument reaches the library as Y or N before the path.
    EXPECT_TRUE(log.contains("GEXT|QS55555|UPLOAD:ENCODED|Y|/m/a.txt\n"));
    EXPECT_TRUE(log.contains("GEXT|QS55555|UPLOAD:ENCODED|N|/m/b.txt\n"));
}

TEST_F(SessionTest, HistoryKeepsCommandsButNotTheIgnoredOnes)
{
    Session s(*manager);
    s.setSessionName(QStringLiteral("H"));
    s.UpdateConnection(QStringLiteral("QS77777"));
    // Each of these, the empty one too and in either letter case, is ignored and writes no history
    // row.
    for (const char *cmd : {"cmnd", "CMND", "back", "Appr", "CPAX", ""})
        s.add_history_command(QString::fromLatin1(cmd));
    EXPECT_EQ(data.GetRecordCount(s.tableHistory()), 0);
    s.add_history_command(QStringLiteral("WORK"), QStringLiteral("4711"));
    s.add_history_command(QStringLiteral("WORK"), QStringLiteral("4711"));
    EXPECT_EQ(data.GetRecordCount(s.tableHistory()), 1); // duplicates go
}

TEST_F(SessionTest, ActivationReplaysOnlyForASessionNotShownAndKeepsABusyOneBusy)
{
    Session a(*manager);
    a.setSessionName(QStringLiteral("A"));
    a.setConnected(true);
    Session b(*manager);
    b.setSessionName(QStringLiteral("B"));
    b.setConnected(true);
    // b counts as busy because its screen state says its command is still with the host.
    b.screen().currentState = QStringLiteral("BUSY"); // its command is with the host
    const auto activate = [](Session &s) {
        QStringList sent;
        auto c = QObject::connect(&s, &Session::guiCommand, [&](const QString &cmd, const QString &d) {
            sent << (d.isEmpty() ? cmd : cmd + u' ' + d);
        });
        s.Activate();
        QObject::disconnect(c);
        return sent;
    };

    // The first activation of a sends the full replay in this order.
    EXPECT_EQ(activate(a),
              QStringList({QStringLiteral("CAPTION"), QStringLiteral("STATE READY"), QStringLiteral("SETGUI"),
                           QStringLiteral("STATE SIGNED_OFF"), QStringLiteral("CUECARDCLOSE")}));
    // The window activated again (focus, resize): nothing is sent.
    EXPECT_EQ(activate(a), QStringList());

    // A busy session's replay leaves out STATE READY but still sends its caption.
    const QStringList busy = activate(b);
    EXPECT_FALSE(busy.contains(QStringLiteral("STATE READY"))) << busy.join(u',').toStdString();
    EXPECT_TRUE(busy.contains(QStringLiteral("CAPTION")));
    EXPECT_EQ(activate(b), QStringList());

    // Back to the first session, and again after a disconnect reset the main window.
    EXPECT_TRUE(activate(a).contains(QStringLiteral("STATE READY")));
    b.DoDisconnect();
    EXPECT_TRUE(activate(a).contains(QStringLiteral("CAPTION")));
}

TEST_F(SessionTest, AutomaticSignOnLastsOnlyForItsConnection)
{
    qputenv("FAKE_QCCOMM_OPER", "");
    Session s(*manager);
    s.setMySessionID(QStringLiteral("QS12345"));
    s.setAutoSignOn(true);
    // Output running dry before the first screen: a failover still waits for its sign-on.
    s.broadcastState(QStringLiteral("READY"));
    EXPECT_TRUE(s.AutoSignOn());

    // Connected, and the first exchange ended without a sign-on screen: a later one is the operator's.
    s.setConnected(true);
    s.broadcastState(QStringLiteral("READY"));
    EXPECT_FALSE(s.AutoSignOn());

    s.setAutoSignOn(true);
    // DoDisconnect also clears the flag.
    s.DoDisconnect();
    EXPECT_FALSE(s.AutoSignOn());
}

// The screen layer as the session manager asks it: which session's window is active.
struct ActiveWindow : DisplaySink
{
    // Accepts every command and answers nothing; only activeWindowSession matters here.
    QString do_gui_command(Session &, const QString &, const QString &) override { return QString(); }
    Session *activeWindowSession() const override { return active; }
    // Set by the test to choose which session the active window belongs to; null means no active
    // window.
    Session *active = nullptr;
};

TEST_F(SessionTest, TheActiveSessionIsTheActiveWindowsSession)
{
    // A manager of its own, so the sessions added here are the only ones it knows.
    MgrMain manager(parts(), host, host);
    ActiveWindow screens;
    manager.setDisplay(&screens);
    // gone is never added, standing for a window whose session is no longer in the manager.
    Session gone(manager);
    auto *first = new Session(manager);
    auto *second = new Session(manager);
    // stopping is never added either; it is only passed to CloseSession below.
    auto *stopping = new Session(manager);
    manager.addSession(first);
    manager.addSession(second);

    EXPECT_EQ(manager.activeSession(), first); // no active window: the first session
    screens.active = second;
    EXPECT_EQ(manager.activeSession(), second);
    screens.active = &gone; // a window whose session has left
    EXPECT_EQ(manager.activeSession(), first);
    screens.active = second;
    manager.CloseSession(stopping);
    // While a session is stopping, activeSession answers it even though the active window names
    // second.
    EXPECT_EQ(manager.activeSession(), stopping);

    // Only stopping is deleted here; first and second were handed to addSession.
    delete stopping;
}

TEST_F(SessionTest, AHistoryThatCannotBeSavedAtDisconnectIsKeptForALaterSave)
{
    Session s(*manager);
    s.setSessionName(QStringLiteral("H"));
    s.UpdateConnection(QStringLiteral("QS77777"));
    s.add_history_command(QStringLiteral("WORK"), QStringLiteral("4711"));
    const QString file = s.Historyfname();
    // Holding the lock makes the save at disconnect wait, with the wait capped by setLockWait
    // below.
    QLockFile other(file + QStringLiteral(".lock")); // another workstation is saving it
    ASSERT_TRUE(other.tryLock());
    data.setLockWait(200);
    s.DoDisconnect();
    other.unlock();
    // After the lock is freed, reopening the table still shows the row, and closing it writes WORK
    // to the file.
    const QString h = data.dbOpenTable(file, false);
    EXPECT_EQ(data.GetRecordCount(h), 1);
    ASSERT_TRUE(data.dbCloseTable(h, 7));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("WORK"));
}

TEST_F(SessionTest, SignOnScreensAreRecognised)
{
    // Sign-on needs both an operator or user ID field and a password field, names matched in
    // either case; the title case counts by itself, and one field alone does not.
    struct Case
    {
        const char *html;
        bool signOn;
    } cases[] = {
        {"<input name='@OPER-ID'><input name='@password'>", true},
        {"<input name='@USER-ID'><input name='@PASSWORD'>", true},
        {"<title>Demo signon screen</title>", true},
        {"<input name='@OPER-ID'>", false},
        {"<input name='@PASSWORD'>", false},
        {"<p>main menu</p>", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Session::isSignOnScreen(QString::fromLatin1(c.html)), c.signOn) << c.html;
}

} // namespace
