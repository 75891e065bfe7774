// The demo host's screens shown through the display layer and the main frame
// with the real web engine: what the dispatch does with screen and status
// records is played here, and the submit the screen window raises is sent back
// to the host as the command layer would.
#include "ScreenFakes.h"
#include "config/Preferences.h"
#include "core/RecordingPrompter.h"
#include "dispatch/OutputRecord.h"
#include "mainwindow/frmMDIFrame.h"
#include "screen/BrowserForm.h"
#include "screen/ScreenPage.h"

#include "../hostcomm/WorkstationHarness.h"
#include "../support/DemoHost.h"
#include "../support/EventLoopWait.h"
#include "../support/IdleFrameHost.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Separator between fields in host records and submit data; kPassword is the password the demo
// host is started with and the test types in.
const QString sep(QChar(0x81));
constexpr auto kPassword = "Desk-Secret-7";

// The fixture is also the frame host the main window is built with, so the window asks it for the
// current session and for includes that are not cached.
class HostScreenEndToEndTest : public ::testing::Test, public IdleFrameHost
{
protected:
    // The test's session is the current one, and includes that are not cached
    // are recorded as fetched.
    ScreenSession *currentSession() const override { return session.get(); }
    void fetchInclude(const HTMLType &include) override { fetched << include.HtmlName; }

    void SetUp() override
    {
        QString error;
        // The demo host starts first, so its port is known when the task is connected at the end.
        ASSERT_TRUE(host.start(&error)) << error.toStdString();
        // The work directory ends in a slash because screen file paths are made by appending a
        // stem directly, as dispatchScreen does.
        workDir = root.path() + QStringLiteral("/corvatmp/");
        QDir().mkpath(workDir);
        ASSERT_TRUE(harness.start(QStringLiteral(QC_PROGRAM_DIR), workDir, &error)) << error.toStdString();

        app.WorkDir = workDir;
        app.ProgramDir = root.path() + QStringLiteral("/");
        frame = std::make_unique<frmMDIFrame>(app, prefs, prompter, *this);
        session = std::make_unique<FakeSession>(app, prefs, frame.get());
        session->sessionDir = root.path() + QStringLiteral("/S1/");
        form = new BrowserForm(*session, frame.get(), app, prefs);
        session->window = form;
        frame->addChild(form)->showMaximized();
        frame->resize(1000, 700);
        frame->show();
        // Every completed document URL is recorded so waitForScreen can find a screen by how its
        // file name ends.
        QObject::connect(form, &BrowserForm::documentCompleted,
                         [this](const QString &url) { completed << url; });

        task = harness.newTask(QStringLiteral("DEMO"));
        harness.connectTask(task, host.server.port());
    }

    // Hands the host's records to the display layer until a status text came.
    void dispatchScreen()
    {
        // At most 20 records are read per call, so a host that never sends a status text cannot
        // keep the test waiting forever.
        for (int i = 0; i < 20; ++i) {
            const OutputRecord r = OutputRecord::parse(harness.waitForRecord(task));
            // A screen record's data is a file stem, optionally followed by a directive starting
            // at the first separator; the stem names a .htm file in the work directory. The
            // session id is kept so submits go back to the same host session.
            if (r.kind == QLatin1String("ZFHFORM") && r.object == QLatin1String("ZFHHTML")) {
                hostSession = r.sessionId;
                const qsizetype cut = r.data.indexOf(sep);
                const QString stem = cut < 0 ? r.data : r.data.left(cut);
                session->commands.ShowServerPage(workDir + stem + QStringLiteral(".htm"),
                                                 cut < 0 ? QString() : r.data.mid(cut));
            } else if (r.kind == QLatin1String("ZFHSTATUS")) {
                QString text = r.data;
                session->do_gui_command(QStringLiteral("UPDATESTATUS"), text);
                return;
            } else if (r.kind.isEmpty()) {
                return;
            }
        }
    }

    bool waitForScreen(const QString &fileEnd)
    {
        // True once a document ending in fileEnd has completed, no frame waits in the queue and
        // the screen is no longer being built; false after 15 seconds.
        return qctest::waitUntil(
            [&] {
                return std::any_of(completed.begin(), completed.end(),
                                   [&](const QString &u) { return u.endsWith(fileEnd); }) &&
                       form->frames().todoFrames.isEmpty() && !form->frames().bBuildingScreen;
            },
            15000);
    }

    QVariant js(const QString &script)
    {
        // The answer sits in a shared pointer because the callback may run after this call stopped
        // waiting; an empty QVariant comes back on timeout.
        auto answer = std::make_shared<std::optional<QVariant>>();
        form->page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
        (void)qctest::waitUntil([&] { return answer->has_value(); }, 5000);
        return answer->value_or(QVariant());
    }

    // The submit the screen window raised, sent to the host with its action.
    FakeSession::Call submitToHost()
    {
        // sentSubmits counts the submits already sent, so the call at that index is the new one,
        // and waiting until the list grows past it keeps an older submit from being read.
        const qsizetype before = sentSubmits++;
        EXPECT_TRUE(qctest::waitUntil(
            [&] { return session->callsOf(QStringLiteral("SUBMITCOMMAND")).size() > before; }, 5000));
        const FakeSession::Call call = session->callsOf(QStringLiteral("SUBMITCOMMAND")).value(before);
        // The action is what follows PENDING_ACTION: in the applet id, for example ENTR. Since the
        // form data ends with a separator, f990 and the action can be appended directly before the
        // record goes to the saved host session.
        const QString action = call.appletId.mid(QStringLiteral("PENDING_ACTION:").size());
        harness.gext(hostSession, sep + QStringLiteral("ZFHFORM") + sep + QStringLiteral("ZFHHTML") +
                                      call.data + QStringLiteral("f990") + sep + action + sep);
        return call;
    }

    QTemporaryDir root;
    QString workDir;
    DemoHost host{QStringLiteral("alice"), QString::fromLatin1(kPassword)};
    WorkstationHarness harness;
    AppState app;
    Preferences prefs{QDir::tempPath() + QStringLiteral("/")};
    RecordingPrompter prompter;
    std::unique_ptr<frmMDIFrame> frame;
    std::unique_ptr<FakeSession> session;
    BrowserForm *form = nullptr;
    QStringList completed;
    QStringList fetched;
    QString task;
    QString hostSession;
    qsizetype sentSubmits = 0;
};

TEST_F(HostScreenEndToEndTest, SignOnThenAFramesetWithMenuIncludeAndSection)
{
    // Walks through sign-on, the main menu and a frameset, checking status texts, titles,
    // submitted data and that the desk view is painted.
    dispatchScreen();
    ASSERT_TRUE(waitForScreen(QStringLiteral("_signon.htm")));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZFHSTATUS")), QStringLiteral("Please sign on."));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Signon Screen")));

    js(QStringLiteral("var f=document.forms[0]; f['@OPER-ID'].value='alice'; f['@PASSWORD'].value='%1';"
                      "f['@ACTION=ENTR'].click();")
           .arg(QLatin1String(kPassword)));
    const FakeSession::Call signOn = submitToHost();
    EXPECT_EQ(signOn.appletId, QStringLiteral("PENDING_ACTION:ENTR"));
    // Submit data begins and ends with a separator, which is what lets submitToHost append f990
    // directly.
    EXPECT_EQ(signOn.data, sep + QStringLiteral("@OPER-ID") + sep + "alice" + sep + "@PASSWORD" + sep +
                               QLatin1String(kPassword) + sep);

    dispatchScreen();
    ASSERT_TRUE(waitForScreen(QStringLiteral("_mainmenu.htm")));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZFHSTATUS")), QStringLiteral("Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=DESK'].click();"));
    EXPECT_EQ(submitToHost().appletId, QStringLiteral("PENDING_ACTION:DESK"));

    // The frameset, then the menu frame and the section; the main frame's timer loads the frames.
    dispatchScreen();
    ASSERT_TRUE(waitForScreen(QStringLiteral("_desk.htm")));
    // The menu frame has to complete exactly once; a second load would show up as a second
    // matching entry.
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return completed.filter(QStringLiteral("_desk_MENU.htm")).size() == 1; }, 10000));
    EXPECT_EQ(session->state.currentFrameset, QStringLiteral("DESK"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Demo - Work desk"));
    EXPECT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral(
                          "frames['SESSION'].document.querySelector('[quorkey=DETAIL]').innerText"))
                .toString()
                .contains(QStringLiteral("Last contact:"));
        },
        5000));
    // DESKHELP is an include that is not cached, so it reaches the fixture's fetchInclude.
    EXPECT_TRUE(qctest::waitUntil([&] { return fetched.contains(QStringLiteral("DESKHELP")); }, 5000));
    EXPECT_EQ(js(QStringLiteral("frames['MENU'].document.forms[0].elements.length")).toInt(), 3);

    // Something is drawn once the next paint came.
    QTest::qWait(300);
    // Sampling every seventh pixel and finding more than three colours is taken to mean the view
    // painted content, not a blank area.
    const QImage shot = form->view()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << "blank screenshot";

    // The note holds a non-ASCII letter and double quotes, escaped for the script string, to check
    // they reach the submit data unchanged.
    js(QStringLiteral("var f=frames['SESSION'].document.forms[0]; f.NOTES.value='Called, \\u00fcber \"ok\"';"
                      "f['@ACTION=ENTR'].click();"));
    const FakeSession::Call save = submitToHost();
    EXPECT_EQ(save.appletId, QStringLiteral("PENDING_ACTION:ENTR"));
    // REFCODE is empty, so its name is followed by two separators in a row.
    EXPECT_EQ(save.data, sep + QStringLiteral("ITEMID") + sep + "4711" + sep + "CUSTNAME" + sep +
                             "Smith & Co" + sep + "REFCODE" + sep + sep + "QTY" + sep + "1" + sep + "DUE" +
                             sep + "2026-12-31" + sep + "PRIORITY" + sep + "NORMAL" + sep + "TOPICS" + sep +
                             "BILLING" + sep + "CHANNEL" + sep + "PHONE" + sep + "FOLLOWUP" + sep + "CALL" +
                             sep + "NOTES" + sep + QStringLiteral("Called, über \"ok\"") + sep);
    dispatchScreen();
    EXPECT_TRUE(qctest::waitUntil(
        [&] { return frame->statusPanel(QStringLiteral("ZFHSTATUS")) == QLatin1String("Work desk saved."); },
        5000));
}

} // namespace
