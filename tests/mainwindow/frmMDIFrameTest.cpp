/*
 * Drives the main MDI frame with fakes. The fixture is itself the MainFrameHost: it reports one
 * FakeSession, counts closes, clears, exit requests and include fetches, and puts a ScreenWidget
 * for that session in the child area. Tests step the GUI timer by calling onGuiTimer directly, so
 * queued frame loads, includes, close prompts and the clock advance one tick at a time. A derived
 * fixture checks the host-defined menus, toolbars and tab strips, reading the commands they send
 * from the session's recorded calls.
 */
#include "mainwindow/frmMDIFrame.h"
#include "mainwindow/ExplorerPanel.h"
#include "mainwindow/KeyboardHook.h"

#include "../screen/ScreenFakes.h"
#include "config/Preferences.h"
#include "core/MainFrameHost.h"
#include "core/RecordingPrompter.h"
#include "mainwindow/ServerTools.h"
#include "screen/DisplayCommands.h"
#include "screen/FormFields.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A screen window that is a widget, so it can sit in the child area.
class ScreenWidget : public QWidget, public FakeWindow
{
};

// The fixture serves as the host, so tests steer what the frame sees through plain members such as
// updateBusy and current.
class frmMDIFrameTest : public ::testing::Test, public MainFrameHost
{
protected:
    // MainFrameHost: one session, which closes when asked.
    ScreenSession *currentSession() const override { return current; }
    int sessionCount() const override { return 1; }
    // Counts each close and reports 0; the close test expects the count to rise only after the
    // prompt is answered Yes.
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

    // The session is built before the frame exists, so it is given no frame pointer here.
    frmMDIFrameTest() : prefs(dir.path() + QStringLiteral("/")), session(app, prefs, nullptr)
    {
        // WorkDir and sessionDir are set before the frame is built, and tests later create files
        // under them.
        app.WorkDir = dir.path() + QStringLiteral("/");
        session.sessionDir = dir.path() + QStringLiteral("/S101/");
        frame = std::make_unique<frmMDIFrame>(app, prefs, prompter, *this);
        screen = new ScreenWidget;
        screen->owner = &session;
        session.window = screen;
        // The owner link lets the frame find the session from its window; addChild returns the
        // subwindow, which is then shown.
        frame->addChild(screen)->show();
        // The frame signals an exit request instead of closing itself; the fixture counts those
        // signals.
        QObject::connect(frame.get(), &frmMDIFrame::closeRequested, [this] { ++exitRequests; });
    }

    QTemporaryDir dir;
    AppState app;
    Preferences prefs;
    RecordingPrompter prompter;
    FakeSession session;
    // currentSession reads this pointer on every call, so a test can change it.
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
    // Only direct children are counted, and their order follows the order in which they were
    // created.
    const QList<QLabel *> labels = frame->statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(labels[i]->objectName(), QLatin1String(keys[i]));
    EXPECT_EQ(labels[7]->toolTip(), QStringLiteral("The current date in the Halvorn"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuorCORVA - (not connected)"));
}

TEST_F(frmMDIFrameTest, TimerLoadsQueuedFramesBeforeIncludesOnePerTick)
{
    // The first line of the cached file is the only one expected in the Populate call.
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
    // With two frames queued and one include, each of the first two ticks navigates one frame, and
    // the include waits until the frame queue is empty.
    screen->tracker.todoFrames.add(QStringLiteral("SESSION"));
    screen->tracker.todoFrames.add(QStringLiteral("MENU"));
    screen->includes.append({QStringLiteral("SESSION"), QStringLiteral("DIV"), QStringLiteral("BANNER")});

    frame->onGuiTimer();
    EXPECT_EQ(screen->log, QStringList{QStringLiteral("NavigateFrame:SESSION,/w/s.htm")});
    frame->onGuiTimer();
    EXPECT_EQ(screen->log.last(), QStringLiteral("NavigateFrame:MENU,/w/m.htm"));
    // After two ticks the include is still queued.
    EXPECT_EQ(screen->includes.size(), 1);
    frame->onGuiTimer();
    EXPECT_EQ(screen->log.last(), QStringLiteral("Populate:BANNER,DIV,<b>banner</b>,SESSION"));
    EXPECT_TRUE(screen->includes.isEmpty());
}

TEST_F(frmMDIFrameTest, UncachedIncludeWaitsForABusyUpdateControlElseIsFetched)
{
    const HTMLType include{QString(), QStringLiteral("DIV"), QStringLiteral("NEWS")};
    screen->includes.append(include);
    // While the update control is busy, the uncached include stays queued and nothing is fetched;
    // once it is free, the next tick passes the include to fetchInclude by name.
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
    // Each step removes one blocker in turn (frames still to do, the lock, a state other than
    // READY), and until all are gone no call is made.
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
    // Going idle also empties the list of done frames.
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
    // serverValues feed the operator, point and workflow panels, and a file in the Mobile folder
    // marks uploads as waiting.
    session.serverValues = {{QStringLiteral("ZCXOPER"), QStringLiteral("OPER7")},
                            {QStringLiteral("ZCXPOINT"), QStringLiteral("POINT3")},
                            {QStringLiteral("ZFHGDOO"), QStringLiteral("WF1")}};
    ASSERT_TRUE(QDir().mkpath(session.sessionDir + QStringLiteral("Mobile")));
    QFile waiting(session.sessionDir + QStringLiteral("Mobile/m1.txt"));
    ASSERT_TRUE(waiting.open(QIODevice::WriteOnly));
    waiting.close();

    const QString hostStatus = QStringLiteral("Work item 4711 opened.");
    // A status set beforehand must survive the READY change.
    frame->setStatusPanel(QStringLiteral("ZFHSTATUS"), hostStatus);

    DisplayCommands commands(session, frame.get(), app, prefs);
    commands.SetSessionState(QStringLiteral("READY"));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZFHSTATUS")), hostStatus);
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZCXOPER")), QStringLiteral("OPER7"));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("ZCXPOINT")), QStringLiteral("POINT3"));
    EXPECT_FALSE(frame->statusPanel(QStringLiteral("MOBILE")).isEmpty());
    EXPECT_FALSE(frame->statusPanel(QStringLiteral("ZFHGDOO")).isEmpty());
    // The empty key names the general panel, which READY sets to "Ready".
    EXPECT_EQ(frame->statusPanel(QString()), QStringLiteral("Ready"));

    // Once the mobile files are sent and the workflow ends, the next READY clears their pictures.
    ASSERT_TRUE(QFile::remove(waiting.fileName()));
    // Without the workflow value and the waiting file, the second READY clears those two panels.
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
    // Answers are used in order: No for the first close, Yes for the second.
    prompter.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
    frame->show();

    // The close is deferred: the subwindow stays visible, and the prompt comes only on the next
    // tick.
    frame->mdiArea()->currentSubWindow()->close();
    EXPECT_TRUE(frame->mdiArea()->currentSubWindow()->isVisible());
    frame->onGuiTimer();
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Are you sure you want to close Demo?"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Session Exit Warning"));
    EXPECT_EQ(closes, 0);

    frame->mdiArea()->currentSubWindow()->close();
    frame->onGuiTimer();
    // After Yes, the session is closed and the current one cleared, each exactly once.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(cleared, 1);
}

TEST_F(frmMDIFrameTest, MainWindowCloseBoxOnlyAsksForExit)
{
    frame->show();
    // The close box only signals the exit request, so the window stays open.
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(exitRequests, 1);
}

TEST_F(frmMDIFrameTest, MobilePanelClickUploadsOnlyWhileMobileFilesWait)
{
    QLabel *mobile = frame->statusBar()->findChild<QLabel *>(QStringLiteral("MOBILE"));
    ASSERT_NE(mobile, nullptr);
    // sendEvent delivers the press and release at once, with no event loop needed.
    const auto click = [&] {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mobile, &press);
        QCoreApplication::sendEvent(mobile, &release);
    };
    // ShowStatus refreshes the MOBILE panel from the session's Mobile folder; with no file waiting
    // the panel is empty and a click sends nothing.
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
    // The upload goes out as a NEWCOMMAND with no applet id.
    EXPECT_EQ(calls[0].data, QStringLiteral("|MENU|MOBILE|UPLOAD"));
}

TEST_F(frmMDIFrameTest, DoUpdateStatusTakesTheStatusOfATaggedFile)
{
    const QString file = dir.filePath(QStringLiteral("status.txt"));
    // The file has a header row and caret-delimited fields. A STATUS row's last field becomes the
    // pending text, a file without one gives empty text, and no file leaves the text as it was.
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
        // Removed before every case so the no-file case really has no file.
        QFile::remove(file);
        if (!c.content.isNull()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Preset so the no-file case shows that the text is left alone.
        frame->setPendingStatusText(QStringLiteral("kept"));
        frame->DoUpdateStatus(file);
        EXPECT_EQ(frame->takePendingStatusText(), QString::fromLatin1(c.pending));
    }
}

TEST_F(frmMDIFrameTest, FocusGoesToTheActiveChildOrTheExplorerPanel)
{
    frame->show();
    frame->activateWindow();
    // Focus checks need an active window, so the test waits for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto *tool = new QLineEdit;
    QMdiSubWindow *toolSub = frame->addChild(tool);
    toolSub->show();

    frame->mdiArea()->setActiveSubWindow(toolSub);
    // Focus is put on the frame first, so checkMDIfocus must pass it on to the active child.
    frame->setFocus();
    frame->checkMDIfocus();
    EXPECT_EQ(QApplication::focusWidget(), tool);

    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(screen->parentWidget()));
    frame->setFocus();
    frame->checkMDIfocus();
    // The screen may hand focus to one of its own children.
    EXPECT_TRUE(screen->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen);

    // No child at all: the explorer panel.
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
        delete sub;
    // With every subwindow deleted, focus should go to the explorer container named treePanel.
    frame->setFocus();
    frame->checkMDIfocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("treePanel"));
}

// The left panel's hierarchy control, as the frame sees it.
class RecordingExplorer : public ExplorerPanel
{
public:
    // The frame puts this widget inside its treePanel.
    QWidget *widget() override { return &tree; }
    void setTreeFile(const QString &path) override { files << path; }
    void saveTree() override { ++saves; }
    void setSaveSetting(bool on) override { saveSetting = on; }

    QLineEdit tree;
    QStringList files;
    int saves = 0;
    bool saveSetting = false;
};

TEST_F(frmMDIFrameTest, TheExplorerShowsTheSessionsTreeAndSavesItAtUnload)
{
    RecordingExplorer explorer;
    app.ProgramDir = dir.path() + QStringLiteral("/");
    frame->setExplorer(&explorer);
    // Attaching points the tree at the program directory's qcpro.ptp and turns saving on.
    EXPECT_EQ(explorer.files, QStringList({app.ProgramDir + QStringLiteral("qcpro.ptp")}));
    EXPECT_TRUE(explorer.saveSetting);
    EXPECT_EQ(explorer.tree.parentWidget()->objectName(), QStringLiteral("treePanel"));
    frame->setTreeFile(QStringLiteral("/s/S101.ptr"));
    EXPECT_EQ(explorer.files.last(), QStringLiteral("/s/S101.ptr"));
    // The close box is no unload; the program's unload is.
    frame->close();
    EXPECT_EQ(explorer.saves, 0);
    // After allowClose the next close counts as the unload, which saves the tree once.
    frame->allowClose();
    frame->close();
    EXPECT_EQ(explorer.saves, 1);
    // Detached before the test ends, because the tree is a member of a stack object, and a Qt
    // parent deletes its children.
    frame->setExplorer(nullptr);
    explorer.tree.setParent(nullptr);
}

TEST_F(frmMDIFrameTest, NarrowFrameHidesTheCoolBarAndTheSwitchDecidesWhenWider)
{
    frame->show();
    // The toolbar hides below a width of 2000 and shows from 2000 upward.
    frame->adjustCoolBar(1999);
    EXPECT_TRUE(frame->mainToolbar()->isHidden());
    frame->adjustCoolBar(2000);
    EXPECT_FALSE(frame->mainToolbar()->isHidden());
    ViewingOptions v = prefs.viewing();
    v.toolBarVisible = false;
    prefs.setViewing(v);
    // With the toolbar switched off, neither a narrow nor a wide width shows it.
    frame->adjustCoolBar(1000);
    frame->adjustCoolBar(9000);
    EXPECT_TRUE(frame->mainToolbar()->isHidden());
    frame->resize(700, 500);
    // Layout widths count 15 units per pixel, so 700 pixels is 10500.
    EXPECT_EQ(frame->currentLayout().width, 700 * 15);
}

TEST_F(frmMDIFrameTest, ClockShowsTheServerMoment)
{
    // The server moment goes in with the local time it was received, and the next tick formats it:
    // the day without a leading zero, the month as three upper-case letters, and a 12-hour clock.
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
    // Loading the map installs the hook, and the unshifted CR entry makes it capture Enter.
    frame->LoadKeyMap();
    ASSERT_NE(frame->keyboardHook(), nullptr);
    EXPECT_TRUE(frame->keyboardHook()->rules().capturesEnter());

    frame->show();
    auto *tool = new QLineEdit;
    frame->addChild(tool)->show();
    // A separate top-level window, where mapped keys must send nothing.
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
    // Function keys send from any window of the frame, but mapped letters only from the screen
    // window, and Ctrl+C never. Enter still sends, through the window's own key-up rather than the
    // hook.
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
        // Processing events lets queued sends finish before the calls are checked.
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
    // A copy of the state with DesignMode set; a frame built from it installs no hook.
    AppState design = app;
    design.DesignMode = true;
    frmMDIFrame designing(design, prefs, prompter, *this);
    EXPECT_EQ(designing.keyboardHook(), nullptr);
}

} // namespace

// The host's menus, toolbars and side tabs, built from its files and sending their commands.
class frmMDIFrameServerToolsTest : public frmMDIFrameTest
{
protected:
    // Parent folders are created first, so nested paths such as the Toolbars folder can be
    // written.
    QString writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Formats each call as OPERATION(appletId,data) and leaves out WRITELOG, so logging does not
    // disturb the expected lists.
    QStringList sent() const
    {
        QStringList out;
        for (const FakeSession::Call &c : session.calls) {
            if (c.operation != QLatin1String("WRITELOG"))
                out << c.operation + u'(' + c.appletId + u',' + c.data + u')';
        }
        return out;
    }
    // Separators are dropped, so indexes count only buttons.
    QList<QAction *> buttons(const char *toolbar) const
    {
        QList<QAction *> out;
        for (QAction *a : frame->findChild<QToolBar *>(QLatin1String(toolbar))->actions()) {
            if (!a->isSeparator())
                out << a;
        }
        return out;
    }
    // QList::value gives null for an index past the end instead of asserting.
    QAction *menuItem(int slot, int index) const
    {
        return frame->serverTools().menu(slot)->actions().value(index);
    }
};

TEST_F(frmMDIFrameServerToolsTest, MenuFileBuildsTheMenusAndItemsSendTheirCommands)
{
    // A pipe-delimited file with a header row. Rows without a Parent become top menus, and rows
    // with one go under the menu of that Name, matched regardless of case. Checked Y starts the
    // item checked, a Parent naming no menu drops the row, and the text is read as UTF-8.
    const QString file = writeFile(dir.filePath(QStringLiteral("WORK.PTP")),
                                   "|Caption|Name|Parent|DblClick|Checked\n"
                                   "|&Work|WORK|||\n"
                                   "|Work &queue||WORK|QUEU|N\n"
                                   "|&Submit||WORK|SUBMIT(QCPLIST.CORVAAPPLET):NEXT|N\n"
                                   "|&Sign off||work|SOFF|Y\n"
                                   "|&Caf\xc3\xa9 & more|CAFE|||\n"
                                   "|Orphan||NOWHERE|X|\n");
    frame->loadServerMenu(file);
    QMenu *work = frame->serverTools().menu(0);
    EXPECT_TRUE(work->menuAction()->isVisible());
    EXPECT_EQ(work->title(), QStringLiteral("&Work"));
    // Three items; the orphan row is not among them.
    ASSERT_EQ(work->actions().size(), 3);
    EXPECT_EQ(work->actions()[0]->text(), QStringLiteral("Work &queue"));
    EXPECT_TRUE(work->actions()[2]->isChecked());
    EXPECT_EQ(frame->serverTools().menu(1)->title(), QStringLiteral("&Café & more"));
    // Unused menu slots are hidden.
    EXPECT_FALSE(frame->serverTools().menu(2)->menuAction()->isVisible());
    // The server menus stand before the window menu.
    const QList<QAction *> bar = frame->menuBar()->actions();
    EXPECT_EQ(bar.indexOf(work->menuAction()), 0);
    EXPECT_EQ(bar.last()->menu()->objectName(), QStringLiteral("mnuWindow"));

    // The item's check state at the time of the click goes out as 0 or 1; afterwards the item is
    // checked unless the command answered "0".
    menuItem(0, 0)->trigger();
    EXPECT_TRUE(menuItem(0, 0)->isChecked()); // the command did not answer "0"
    session.executeAnswer = QStringLiteral("0");
    menuItem(0, 2)->trigger();
    EXPECT_FALSE(menuItem(0, 2)->isChecked());
    // An item whose command starts with SUBMIT(applet): is sent as SUBMITCOMMAND to that applet.
    menuItem(0, 1)->trigger();
    EXPECT_EQ(sent(), QStringList({"MENUCOMMAND(QUEU,0)", "MENUCOMMAND(SOFF,1)",
                                   "SUBMITCOMMAND(QCPLIST.CORVAAPPLET,NEXT)"}));

    // A missing file clears the menus.
    frame->loadServerMenu(dir.filePath(QStringLiteral("NONE.PTP")));
    EXPECT_FALSE(work->menuAction()->isVisible());
    EXPECT_TRUE(work->actions().isEmpty());
}

TEST_F(frmMDIFrameServerToolsTest, TheShippedMenusHaveAToolsMenuThatFollowsTheConnection)
{
    // The Tools menu may sit in any slot, so every slot is searched.
    frame->loadServerMenu(QStringLiteral(QC_DEFAULT_MENU_FILE));
    QMenu *tools = nullptr;
    for (int slot = 0; slot < ServerMenus::kMenus; ++slot) {
        if (frame->serverTools().menu(slot)->title() == QLatin1String("&Tools"))
            tools = frame->serverTools().menu(slot);
    }
    ASSERT_NE(tools, nullptr);
    const auto enabled = [&](const char *caption) {
        for (QAction *a : tools->actions()) {
            if (a->text() == QLatin1String(caption))
                return a->isEnabled();
        }
        ADD_FAILURE() << "no item " << caption;
        return false;
    };
    // Disconnecting disables items that need the host but leaves local windows enabled.
    frame->AdjustMenuOnDisconnect();
    EXPECT_FALSE(enabled("Communications &Reset"));
    EXPECT_TRUE(enabled("&Message log")); // a local window, also offline
    frame->AdjustMenuOnConnect();
    EXPECT_TRUE(enabled("Communications &Reset"));
    EXPECT_TRUE(enabled("&Point Tree"));

    // Items are operator menu commands, which the menu file's "|" columns cannot hold.
    tools->actions().value(2)->trigger();
    EXPECT_EQ(sent(), QStringList({"MENUCOMMAND(MENU:,TOOLS,COMMRESET,0)"}));
}

TEST_F(frmMDIFrameServerToolsTest, ToolbarDefinitionBuildsBothToolbarsAndButtonsSubmitTheirKeys)
{
    // The default toolbar until a session has one.
    ASSERT_EQ(buttons("Toolbar1").size(), 10);
    EXPECT_EQ(buttons("Toolbar1")[7]->toolTip(),
              QStringLiteral("Print work area as Windows bitmap  (CTRL+P)"));
    EXPECT_TRUE(frame->findChild<QToolBar *>(QStringLiteral("toolBut"))->isHidden());

    // A picture of the session's folder, one that is not an image, and one that does not exist.
    QImage red(16, 16, QImage::Format_RGB32);
    // One red picture loads as an icon, a broken picture keeps its button without an icon, and a
    // name leading outside the folder still gets a button that sends its key.
    red.fill(Qt::red);
    QDir().mkpath(session.sessionDir + QStringLiteral("Toolbars"));
    ASSERT_TRUE(red.save(session.sessionDir + QStringLiteral("Toolbars/QUEUE.png")));
    writeFile(session.sessionDir + QStringLiteral("Toolbars/BROKEN.png"), "not an image");
    // Records start with "~^", and their fields, split by "^", give kind, picture, tooltip and
    // key. TOOLPIC and TOOLSEP go to Toolbar1 and TOOLBUT to the caption bar; the unknown kind is
    // dropped.
    frame->set_gui(
        QStringLiteral("TOOLB1"),
        QStringLiteral("~^TOOLPIC^QUEUE^Work queue^QUEU~^TOOLSEP~^TOOLPIC^BROKEN^Broken^WORK"
                       "~^TOOLPIC^../../etc/x^Nowhere^SOFF~^TOOLBUT^&Main^Main menu^MAIN~^TOOLXXX^a^b^c"),
        QString());
    const QList<QAction *> main = buttons("Toolbar1");
    ASSERT_EQ(main.size(), 3);
    EXPECT_FALSE(main[0]->icon().isNull());
    EXPECT_EQ(main[1]->toolTip(), QStringLiteral("Broken"));
    const QList<QAction *> caption = buttons("toolBut");
    ASSERT_EQ(caption.size(), 1);
    EXPECT_EQ(caption[0]->text(), QStringLiteral("&Main"));
    EXPECT_FALSE(frame->findChild<QToolBar *>(QStringLiteral("toolBut"))->isHidden());

    // Buttons send only while connected.
    frame->AdjustMenuOnConnect();
    for (QAction *a : main)
        a->trigger();
    caption[0]->trigger();
    EXPECT_EQ(sent(), QStringList({"SUBMITCOMMAND(,QUEU)", "SUBMITCOMMAND(,WORK)", "SUBMITCOMMAND(,SOFF)",
                                   "SUBMITCOMMAND(,MAIN)"}));

    // The same name keeps the toolbar; "@RULESTD" too; an empty name goes back to the default.
    frame->set_gui(QStringLiteral("TOOLB1"), QStringLiteral("~^TOOLPIC^APPR^A^APPR"), QString());
    // Reusing the name TOOLB1 ignores the new definition, @RULESTD also keeps the toolbar, and an
    // empty name restores the 10 default buttons and hides the caption bar.
    EXPECT_EQ(buttons("Toolbar1").size(), 3);
    frame->set_gui(QStringLiteral("@RULESTD"), QString(), QString());
    EXPECT_EQ(buttons("Toolbar1").size(), 3);
    frame->set_gui(QString(), QString(), QString());
    EXPECT_EQ(buttons("Toolbar1").size(), 10);
    EXPECT_TRUE(frame->findChild<QToolBar *>(QStringLiteral("toolBut"))->isHidden());
}

TEST_F(frmMDIFrameServerToolsTest, ANewToolbarShowsOnlyItsOwnButtonsWhateverTheOneBefore)
{
    // Buttons are reused where the kinds line up: nothing of the old toolbar may stay behind.
    const struct
    {
        const char *definition;
        const char *shown; // the main toolbar, "|" for a separator
        const char *clicks;
    } steps[] = {
        {"~^TOOLPIC^APPR^A^K1~^TOOLSEP~^TOOLPIC^NEXT^B^K2~^TOOLBUT^C^c^K3", "K1 | K2", "K1 K2 K3"},
        {"~^TOOLSEP~^TOOLPIC^BACK^D^K4~^TOOLPIC^APPR^E^K5~^TOOLPIC^APPR^F^K6", "| K4 K5 K6", "K4 K5 K6"},
        {"~^TOOLPIC^APPR^G^K7", "K7", "K7"},
        {"~^TOOLBUT^H^h^K8~^TOOLBUT^I^i^K9", "", "K8 K9"},
    };
    frame->AdjustMenuOnConnect(); // the buttons work while connected
    int round = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.definition);
        // Each step uses a new name, so each definition is applied, with kinds and counts
        // different from the step before.
        frame->set_gui(QStringLiteral("TOOLB") + QString::number(++round), QString::fromUtf8(step.definition),
                       QString());
        // Flushes deferred deletions, so removed actions are gone before the children are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *bar = frame->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QStringList shown;
        for (QAction *a : bar->actions())
            shown << (a->isSeparator() ? QStringLiteral("|") : a->text());
        EXPECT_EQ(shown.join(u' '), QString::fromUtf8(step.shown));
        session.calls.clear();
        for (QAction *a : buttons("Toolbar1") + buttons("toolBut"))
            a->trigger();
        QStringList keys;
        for (const FakeSession::Call &c : session.calls)
            keys << c.data;
        EXPECT_EQ(keys.join(u' '), QString::fromUtf8(step.clicks));
        // Only the toolbar's own view action besides the buttons it shows.
        EXPECT_EQ(bar->findChildren<QAction *>(Qt::FindDirectChildrenOnly).size(), bar->actions().size() + 1);
    }
}

TEST_F(frmMDIFrameServerToolsTest, ButtonFileFillsTheTabStripsAndTabsSendNewCommands)
{
    frame->show();
    // Position picks the strip, ButText and ToolTip label the tab, and Action is the key sent.
    writeFile(app.WorkDir + QStringLiteral("BTN1.txt"), "|Position|ButText|ToolTip|Action\n"
                                                        "|BUTRIGHT|Main|Main menu|MAIN\n"
                                                        "|BUTRIGHT|Queue|Work queue|QUEU\n"
                                                        "|BUTBOTTOM|Sign off|Sign off|SOFF\n");
    writeFile(app.WorkDir + QStringLiteral("RIGHT.txt"), "|Position|ButText|ToolTip|Action\n"
                                                         "|BUTRIGHT|Main|Main menu|MAIN\n");
    auto *right = frame->findChild<QTabBar *>(QStringLiteral("tabsRight"));
    auto *bottom = frame->findChild<QTabBar *>(QStringLiteral("tabsBottom"));
    auto *panelRight = frame->findChild<QWidget *>(QStringLiteral("panelRight"));
    auto *panelBottom = frame->findChild<QWidget *>(QStringLiteral("panelBottom"));

    // The third argument is the button file name without .txt, looked up in WorkDir.
    frame->set_gui(QStringLiteral("TOOLB1"), QString(), QStringLiteral("BTN1"));
    ASSERT_EQ(right->count(), 2);
    ASSERT_EQ(bottom->count(), 1);
    EXPECT_EQ(right->tabToolTip(1), QStringLiteral("Work queue"));
    EXPECT_TRUE(panelRight->isVisible());
    EXPECT_TRUE(panelBottom->isVisible());
    // Emitting the signal directly shows that clicking the tab that is already current still sends
    // its command.
    Q_EMIT right->tabBarClicked(1);
    Q_EMIT right->tabBarClicked(1); // the current tab again: a click all the same
    Q_EMIT bottom->tabBarClicked(0);
    EXPECT_EQ(sent(), QStringList({"NEWCOMMAND(,QUEU)", "NEWCOMMAND(,QUEU)", "NEWCOMMAND(,SOFF)"}));

    // A file with only right-side buttons hides the bottom panel.
    frame->set_gui(QStringLiteral("TOOLB1"), QString(), QStringLiteral("RIGHT"));
    EXPECT_TRUE(panelRight->isVisible());
    EXPECT_FALSE(panelBottom->isVisible());

    // A button file that is missing, or named out of the work directory, hides both and is logged.
    for (const char *name : {"MISSING", "../BTN1"}) {
        SCOPED_TRACE(name);
        frame->set_gui(QStringLiteral("TOOLB1"), QString(), QString::fromUtf8(name));
        EXPECT_FALSE(panelRight->isVisible());
        EXPECT_FALSE(panelBottom->isVisible());
        EXPECT_EQ(session.callsOf(QStringLiteral("WRITELOG")).last().data,
                  QStringLiteral("ERRORLOG:Unable to use the session button definition file:  ") +
                      QString::fromUtf8(name) + QStringLiteral(".txt"));
        // A working file is restored, so the next name starts from visible panels.
        frame->set_gui(QStringLiteral("TOOLB1"), QString(), QStringLiteral("RIGHT"));
    }
}

TEST_F(frmMDIFrameServerToolsTest, ActivatingAnotherSessionReappliesItsMenuAndToolbars)
{
    const QString menuA = writeFile(dir.filePath(QStringLiteral("A.PTP")), "|Caption|Name\n|&Alpha|A\n");
    const QString menuB = writeFile(dir.filePath(QStringLiteral("B.PTP")), "|Caption|Name\n|&Beta|B\n");
    FakeSession a(app, prefs, frame.get());
    FakeSession b(app, prefs, frame.get());
    // The SETGUI data holds the toolbar name and its definition between 0x7F separators, with the
    // button file field left empty.
    const QChar d(0x7f);
    QString data = menuA;
    a.do_gui_command(QStringLiteral("SETMENU"), data);
    data = QString(d + QStringLiteral("TOOLBA") + d + QStringLiteral("~^TOOLPIC^APPR^A^APPR") + d + d);
    a.do_gui_command(QStringLiteral("SETGUI"), data);
    data = menuB;
    b.do_gui_command(QStringLiteral("SETMENU"), data);
    data = QString(d + QStringLiteral("TOOLBB") + d + QStringLiteral("~^TOOLBUT^B1^^B1~^TOOLBUT^B2^^B2") + d +
                   d);
    b.do_gui_command(QStringLiteral("SETGUI"), data);
    // The frame shows what the later session set.
    EXPECT_EQ(frame->serverTools().menu(0)->title(), QStringLiteral("&Beta"));
    EXPECT_EQ(buttons("toolBut").size(), 2);

    // What a session's activation replays (its own LastMenu and LastGui).
    for (FakeSession *s : {&a, &b, &a}) {
        // Each session keeps its own LastMenu and LastGui; replaying them for a, b and then a
        // leaves a's menu and toolbar.
        QString menu = s->state.LastMenu;
        QString gui = s->state.LastGui;
        s->do_gui_command(QStringLiteral("SETMENU"), menu);
        s->do_gui_command(QStringLiteral("SETGUI"), gui);
    }
    EXPECT_EQ(frame->serverTools().menu(0)->title(), QStringLiteral("&Alpha"));
    EXPECT_EQ(buttons("Toolbar1").size(), 1);
    // a's definition has no TOOLBUT record, so the caption bar is empty.
    EXPECT_TRUE(buttons("toolBut").isEmpty());
}

TEST_F(frmMDIFrameServerToolsTest, ACommandThatRebuildsTheToolsFromInsideItsClickIsSafe)
{
    const QString first = writeFile(dir.filePath(QStringLiteral("1.PTP")), "|Caption|Name|Parent|DblClick\n"
                                                                           "|&One|ONE||\n|Next||ONE|NEXT\n");
    const QString second = writeFile(dir.filePath(QStringLiteral("2.PTP")), "|Caption|Name\n|&Two|TWO\n");
    frame->loadServerMenu(first);
    frame->set_gui(QStringLiteral("TOOLB1"), QStringLiteral("~^TOOLBUT^Go^^GO"), QString());
    // As a host answering at once would: new menus and a new toolbar while the click runs.
    int round = 0;
    // Runs while the click is still being handled, rebuilding the menus and the caption toolbar
    // from inside the triggered action.
    session.onExecute = [&](const FakeSession::Call &) {
        frame->loadServerMenu(second);
        frame->set_gui(QStringLiteral("TOOLB") + QString::number(++round + 1),
                       QStringLiteral("~^TOOLBUT^Again^^GO"), QString());
    };
    // This item is Next in menu ONE; after it runs, slot 0 holds the item-less &Two menu.
    menuItem(0, 0)->trigger();
    EXPECT_EQ(frame->serverTools().menu(0)->title(), QStringLiteral("&Two"));
    EXPECT_TRUE(frame->serverTools().menu(0)->actions().isEmpty());
    buttons("toolBut").first()->trigger();
    // The old button is deleted later, so deferred deletions are flushed before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(buttons("toolBut").size(), 1);
    EXPECT_EQ(buttons("toolBut").first()->text(), QStringLiteral("Again"));
    EXPECT_EQ(sent(), QStringList({"MENUCOMMAND(NEXT,1)", "SUBMITCOMMAND(,GO)"}));
    // Rebuilt toolbars keep no actions of the old ones.
    EXPECT_EQ(frame->findChild<QToolBar *>(QStringLiteral("toolBut"))->findChildren<QAction *>().size(), 2);
}
