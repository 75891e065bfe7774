#include "mainwindow/frmMDIFrame.h"
#include "mainwindow/KeyboardHook.h"

#include "../screen/ScreenFakes.h"
#include "config/Preferences.h"
#include "core/MainFrameHost.h"
#include "core/RecordingPrompter.h"
#include "screen/DisplayCommands.h"
#include "screen/FormFields.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A screen window that is a widget, so it can sit in the child area.
class ScreenWidget : public QWidget, public FakeWindow
{
};

class frmMDIFrameTest : public ::testing::Test, public MainFrameHost
{
protected:
    // MainFrameHost: one session, which closes when asked.
    ScreenSession *currentSession() const override { return current; }
    int sessionCount() const override { return 1; }
    int closeSession(ScreenSession &) override
    {
        ++closes;
        return 0;
    }
    void clearCurrentSession() override { ++cleared; }
    bool exchangeInProgress() const override { return false; }
    void closeExchangeTiming() override {}
    bool updateControlBusy() const override { return updateBusy; }
    void fetchInclude(const HTMLType &i) override { fetched << i.HtmlName; }

    frmMDIFrameTest() : prefs(dir.path() + QStringLiteral("/")), session(app, prefs, nullptr)
    {
        app.WorkDir = dir.path() + QStringLiteral("/");
        session.sessionDir = dir.path() + QStringLiteral("/S101/");
        frame = std::make_unique<frmMDIFrame>(app, prefs, prompter, *this);
        screen = new ScreenWidget;
        screen->owner = &session;
        session.window = screen;
        frame->addChild(screen)->show();
        QObject::connect(frame.get(), &frmMDIFrame::closeRequested, [this] { ++exitRequests; });
    }

    QTemporaryDir dir;
    AppState app;
    Preferences prefs;
    RecordingPrompter prompter;
    FakeSession session;
    ScreenSession *current = &session;
    std::unique_ptr<frmMDIFrame> frame;
    ScreenWidget *screen = nullptr;
    int closes = 0;
    int cleared = 0;
    int exitRequests = 0;
    bool updateBusy = false;
    QStringList fetched;
};

TEST_F(frmMDIFrameTest, StatusBarHasTheNineKeyedPanelsInOrder)
{
    const char *const keys[] = {"StatusGeneral", "ZFHSTATUS", "TIMING", "MOBILE", "ZFHGDOO",
                                "ZCXPOINT",      "ZCXOPER",   "DATE",   "TIME"};
    const QList<QLabel *> labels = frame->statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(labels[i]->objectName(), QLatin1String(keys[i]));
    EXPECT_EQ(labels[7]->toolTip(), QStringLiteral("The current date in the Halvorn"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuorCORVA - (not connected)"));
}

TEST_F(frmMDIFrameTest, TimerLoadsQueuedFramesBeforeIncludesOnePerTick)
{
    QString file = FormFields::IncludeCacheFile(session.sessionDir, QStringLiteral("BANNER"));
    QDir().mkpath(QFileInfo(file).path());
    QFile cache(file);
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("<b>banner</b>\nsecond line\n");
    cache.close();
    session.state.thePages.set(
        QStringLiteral("SESSION"),
        {QStringLiteral("SESSION"), QStringLiteral("FRAMESET"), QStringLiteral("/w/s.htm"), {}});
    session.state.thePages.set(
        QStringLiteral("MENU"),
        {QStringLiteral("MENU"), QStringLiteral("FRAMESET"), QStringLiteral("/w/m.htm"), {}});
    screen->tracker.todoFrames.add(QStringLiteral("SESSION"));
    screen->tracker.todoFrames.add(QStringLiteral("MENU"));
    screen->includes.append({QStringLiteral("SESSION"), QStringLiteral("DIV"), QStringLiteral("BANNER")});

    frame->onGuiTimer();
    EXPECT_EQ(screen->log, QStringList{QStringLiteral("NavigateFrame:SESSION,/w/s.htm")});
    frame->onGuiTimer();
    EXPECT_EQ(screen->log.last(), QStringLiteral("NavigateFrame:MENU,/w/m.htm"));
    EXPECT_EQ(screen->includes.size(), 1);
    frame->onGuiTimer();
    EXPECT_EQ(screen->log.last(), QStringLiteral("Populate:BANNER,DIV,<b>banner</b>,SESSION"));
    EXPECT_TRUE(screen->includes.isEmpty());
}

TEST_F(frmMDIFrameTest, UncachedIncludeWaitsForABusyUpdateControlElseIsFetched)
{
    const HTMLType include{QString(), QStringLiteral("DIV"), QStringLiteral("NEWS")};
    screen->includes.append(include);
    updateBusy = true;
    frame->onGuiTimer();
    EXPECT_EQ(screen->includes, QList<HTMLType>{include});
    EXPECT_TRUE(fetched.isEmpty());
    updateBusy = false;
    frame->onGuiTimer();
    EXPECT_EQ(fetched, QStringList{QStringLiteral("NEWS")});
}

TEST_F(frmMDIFrameTest, ClientGoesIdleOnlyWhenNothingIsPendingOrLocked)
{
    screen->tracker.doneFrames.add(QStringLiteral("SESSION"));
    screen->tracker.todoFrames.add(QStringLiteral("MENU"));
    frame->set_client_idle(screen);
    EXPECT_TRUE(session.calls.isEmpty());
    screen->tracker.todoFrames.clear();
    frame->setClientLocked(true);
    frame->set_client_idle(screen);
    EXPECT_TRUE(session.calls.isEmpty());
    frame->setClientLocked(false);
    session.state.currentState = QStringLiteral("BUSY");
    frame->set_client_idle(screen);
    EXPECT_TRUE(session.calls.isEmpty());
    session.state.currentState = QStringLiteral("READY");
    frame->set_client_idle(screen);
    ASSERT_EQ(session.calls.size(), 1);
    EXPECT_EQ(session.calls[0].operation, QStringLiteral("WRITELOG"));
    EXPECT_EQ(session.calls[0].data, QStringLiteral("Client Idle"));
    EXPECT_TRUE(screen->tracker.doneFrames.isEmpty());
}

TEST_F(frmMDIFrameTest, BusyShowsTheIndicatorAndReadyHidesIt)
{
    frame->set_busy(screen);
    EXPECT_TRUE(frame->busyIndicatorShown());
    frame->set_ready(screen);
    EXPECT_FALSE(frame->busyIndicatorShown());
}

TEST_F(frmMDIFrameTest, ReadyStateFillsTheOperatorPointMobileAndWorkflowPanels)
{
    session.serverValues = {{QStringLiteral("ZCXOPER"), QStringLiteral("OPER7")},
                            {QStringLiteral("ZCXPOINT"), QStringLiteral("POINT3")},
                            {QStringLiteral("ZFHGDOO"), QStringLiteral("WF1")}};
    ASSERT_TRUE(QDir().mkpath(session.sessionDir + QStringLiteral("Mobile")));
    QFile waiting(session.sessionDir + QStringLiteral("Mobile/m1.txt"));
    ASSERT_TRUE(waiting.open(QIODevice::WriteOnly));
    waiting.close();

    const QString hostStatus = QStringLiteral("Work item 4711 opened.");
    frame->setStatusPanel(QStringLiteral("ZFHSTATUS"), hostStatus);

    DisplayCommands commands(session, frame.get(), app, prefs);
    commands.SetSessionState(QStringLiteral("READY"));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZFHSTATUS")), hostStatus);
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZCXOPER")), QStringLiteral("OPER7"));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZCXPOINT")), QStringLiteral("POINT3"));
    EXPECT_FALSE(frame->statusPanel(QStringLiteral("MOBILE")).isEmpty());
    EXPECT_FALSE(frame->statusPanel(QStringLiteral("ZFHGDOO")).isEmpty());
    EXPECT_EQ(frame->statusPanel(QString()), QStringLiteral("Ready"));

    // Once the mobile files are sent and the workflow ends, the next READY clears their pictures.
    ASSERT_TRUE(QFile::remove(waiting.fileName()));
    session.serverValues.remove(QStringLiteral("ZFHGDOO"));
    commands.SetSessionState(QStringLiteral("READY"));
    EXPECT_TRUE(frame->statusPanel(QStringLiteral("MOBILE")).isEmpty());
    EXPECT_TRUE(frame->statusPanel(QStringLiteral("ZFHGDOO")).isEmpty());
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZFHSTATUS")), hostStatus);
}

TEST_F(frmMDIFrameTest, ClosingAScreenWindowAsksThenClosesTheSession)
{
    ViewingOptions v = prefs.viewing();
    v.showExitWarning = true;
    prefs.setViewing(v);
    prompter.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
    frame->show();

    frame->mdiArea()->currentSubWindow()->close();
    EXPECT_TRUE(frame->mdiArea()->currentSubWindow()->isVisible());
    frame->onGuiTimer();
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Are you sure you want to close Demo?"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Session Exit Warning"));
    EXPECT_EQ(closes, 0);

    frame->mdiArea()->currentSubWindow()->close();
    frame->onGuiTimer();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(cleared, 1);
}

TEST_F(frmMDIFrameTest, MainWindowCloseBoxOnlyAsksForExit)
{
    frame->show();
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(exitRequests, 1);
}

TEST_F(frmMDIFrameTest, MobilePanelClickUploadsOnlyWhileMobileFilesWait)
{
    QLabel *mobile = frame->statusBar()->findChild<QLabel *>(QStringLiteral("MOBILE"));
    ASSERT_NE(mobile, nullptr);
    const auto click = [&] {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mobile, &press);
        QCoreApplication::sendEvent(mobile, &release);
    };
    frame->ShowStatus(QStringLiteral("one"));
    EXPECT_TRUE(frame->statusPanel(QStringLiteral("MOBILE")).isEmpty());
    click();
    EXPECT_TRUE(session.callsOf(QStringLiteral("NEWCOMMAND")).isEmpty());

    ASSERT_TRUE(QDir().mkpath(session.sessionDir + QStringLiteral("Mobile")));
    QFile pending(session.sessionDir + QStringLiteral("Mobile/1_2_3_4_5_6.txt"));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.close();
    frame->ShowStatus(QStringLiteral("two"));
    EXPECT_FALSE(frame->statusPanel(QStringLiteral("MOBILE")).isEmpty());
    click();
    const auto calls = session.callsOf(QStringLiteral("NEWCOMMAND"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].appletId, QString());
    EXPECT_EQ(calls[0].data, QStringLiteral("|MENU|MOBILE|UPLOAD"));
}

TEST_F(frmMDIFrameTest, DoUpdateStatusTakesTheStatusOfATaggedFile)
{
    const QString file = dir.filePath(QStringLiteral("status.txt"));
    const struct
    {
        const char *name;
        QByteArray content; // none: no file
        const char *pending;
    } cases[] = {
        {"status field", "^udd^attribute^value^\n^NAME^x^Jones^\n^STATUS^x^Waiting for approval^\n",
         "Waiting for approval"},
        {"no status field", "^udd^attribute^value^\n^NAME^x^Jones^\n", ""},
        {"no file", QByteArray(), "kept"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        if (!c.content.isNull()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        frame->setPendingStatusText(QStringLiteral("kept"));
        frame->DoUpdateStatus(file);
        EXPECT_EQ(frame->takePendingStatusText(), QString::fromLatin1(c.pending));
    }
}

TEST_F(frmMDIFrameTest, FocusGoesToTheActiveChildOrTheExplorerPanel)
{
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto *tool = new QLineEdit;
    QMdiSubWindow *toolSub = frame->addChild(tool);
    toolSub->show();

    frame->mdiArea()->setActiveSubWindow(toolSub);
    frame->setFocus();
    frame->checkMDIfocus();
    EXPECT_EQ(QApplication::focusWidget(), tool);

    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(screen->parentWidget()));
    frame->setFocus();
    frame->checkMDIfocus();
    EXPECT_TRUE(screen->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen);

    // No child at all: the explorer panel.
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
        delete sub;
    frame->setFocus();
    frame->checkMDIfocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("treePanel"));
}

TEST_F(frmMDIFrameTest, NarrowFrameHidesTheCoolBarAndTheSwitchDecidesWhenWider)
{
    frame->show();
    frame->adjustCoolBar(1999);
    EXPECT_TRUE(frame->mainToolbar()->isHidden());
    frame->adjustCoolBar(2000);
    EXPECT_FALSE(frame->mainToolbar()->isHidden());
    ViewingOptions v = prefs.viewing();
    v.toolBarVisible = false;
    prefs.setViewing(v);
    frame->adjustCoolBar(1000);
    frame->adjustCoolBar(9000);
    EXPECT_TRUE(frame->mainToolbar()->isHidden());
    frame->resize(700, 500);
    EXPECT_EQ(frame->currentLayout().width, 700 * 15);
}

TEST_F(frmMDIFrameTest, ClockShowsTheServerMoment)
{
    frame->setServerClock(QDateTime(QDate(1999, 1, 5), QTime(0, 5)), QDateTime::currentDateTime());
    frame->onGuiTimer();
    EXPECT_EQ(frame->statusPanel(QStringLiteral("DATE")), QStringLiteral("5-JAN-1999"));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("TIME")), QStringLiteral("12:05 AM"));
}

TEST_F(frmMDIFrameTest, MappedKeysSendTheirCommandToTheSessionAsSubmitCommands)
{
    QFile map(dir.filePath(QStringLiteral("Kbrdcva.ini")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("[professional keys]\nF6=NEXT\nF6,SHIFT=SNXT\nA=ALPHA\nCR=ENTR\n");
    map.close();
    prefs.LoadPreferences(); // the map file is the program directory's
    frame->LoadKeyMap();
    ASSERT_NE(frame->keyboardHook(), nullptr);
    EXPECT_TRUE(frame->keyboardHook()->rules().capturesEnter());

    frame->show();
    auto *tool = new QLineEdit;
    frame->addChild(tool)->show();
    QWidget elsewhere; // a window that is not the main frame
    elsewhere.show();
    struct Case
    {
        const char *name;
        QWidget *target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString command; // "" for none
    };
    const Case cases[] = {
        {"function key in a tool window of the frame", tool, Qt::Key_F6, {}, "NEXT"},
        {"shifted function key in the screen window", screen, Qt::Key_F6, Qt::ShiftModifier, "SNXT"},
        {"mapped letter in the screen window", screen, Qt::Key_A, {}, "ALPHA"},
        {"mapped letter outside a screen window", tool, Qt::Key_A, {}, ""},
        {"unmapped function key", screen, Qt::Key_F9, {}, ""},
        {"Ctrl+C stays the editor's", screen, Qt::Key_C, Qt::ControlModifier, ""},
        {"Enter outside a page is not the hook's", screen, Qt::Key_Return, {}, "ENTR"},
        {"function key in another window", &elsewhere, Qt::Key_F6, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.calls.clear();
        QTest::keyClick(c.target, c.key, c.modifiers);
        QCoreApplication::processEvents();
        const QList<FakeSession::Call> sent = session.callsOf(QStringLiteral("SUBMITCOMMAND"));
        if (c.command.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1); // the hook and the window's key-up never both send
        EXPECT_EQ(sent.at(0).appletId, QString());
        EXPECT_EQ(sent.at(0).data, c.command);
    }
}

TEST_F(frmMDIFrameTest, InDesignModeNoHookIsInstalled)
{
    AppState design = app;
    design.DesignMode = true;
    frmMDIFrame designing(design, prefs, prompter, *this);
    EXPECT_EQ(designing.keyboardHook(), nullptr);
}

} // namespace
