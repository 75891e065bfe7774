// The program as the operator meets it: start-up with its windows, a session
// signed on to the demo host (by the sign-on library or on the host's screen),
// the host's screens in the main frame, and what the operator does on them
// arriving at the host.
#include "commands/CommandServices.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "embedded/ControlFactory.h"
#include "mainwindow/ServerTools.h"
#include "mainwindow/frmMDIFrame.h"
#include "screen/BrowserForm.h"
#include "screen/CueBrowser.h"
#include "screen/CueCardWindows.h"
#include "screen/FixedCueCard.h"
#include "screen/PageScript.h"
#include "screen/ScreenPage.h"
#include "screen/frmCueCard.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"
#include "ui/WidgetStartupUi.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class ProgramScreensEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.start(&error)) << error.toStdString();
        programDir.writeLiveConnection(host.server.port());
        if (signOnByItself())
            programDir.writeSettings("Timeout=5\nShowExitWarning=0\n" + moreSettings());
        else
            programDir.write(QStringLiteral("Corva.ini"), "[QuorCORVA]\nTimeout=5\nShowExitWarning=0\n");
        ws = std::make_unique<Workstation>(programDir.options(), prompter);
        ui = std::make_unique<WidgetStartupUi>(ws->state(), ws->commands());
        ui->setUnattended(true);
        if (withControls()) {
            controls = std::make_unique<ControlFactory>([this] { return ws->components(); },
                                                        [this] { return QStringList{ws->state().WorkDir}; });
            ui->setControlFactory(controls.get());
        }
        ws->setUi(ui.get());
        ASSERT_TRUE(ws->start());
        frame = ui->mainWindow();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 700);
        ws->manager().connectPartner(QStringLiteral("LIVE"));
        const auto connected = [&]() -> Session * {
            if (signOnByItself())
                return signedOnSession(ws->manager());
            for (Session *s : ws->manager().sessions())
                if (s->connected())
                    return s;
            return nullptr;
        };
        ASSERT_TRUE(qctest::waitUntil([&] { return connected() && form(); }, 15000));
        session = connected();
        QObject::connect(form(), &BrowserForm::documentCompleted,
                         [this](const QString &url) { completed << url; });
        // The first screen after the sign-on may have completed already.
        if (form()->isLoadComplete())
            completed << form()->page()->url().toString();
    }

    // With the sign-on library, as the demo runs; else the operator signs on on the host's screen.
    virtual bool signOnByItself() const { return true; }
    // The program's controls and page bridge, as the program makes them.
    virtual bool withControls() const { return false; }
    // Lines of the preferences file beyond those every test has.
    virtual QByteArray moreSettings() const { return {}; }

    void TearDown() override
    {
        if (ws)
            ws->queryUnload();
        ui.reset();
        ws.reset();
        controls.reset();
    }

    BrowserForm *form() const
    {
        const auto subs = frame->mdiArea()->subWindowList();
        for (QMdiSubWindow *sub : subs)
            if (auto *f = qobject_cast<BrowserForm *>(sub->widget()))
                return f;
        return nullptr;
    }
    // The host's screen (file name ending) is shown and finished loading.
    bool waitForScreen(const char *fileEnd, const char *status)
    {
        const bool ok = qctest::waitUntil(
            [&] {
                BrowserForm *f = form();
                const bool shown = f && !completed.filter(QLatin1String(fileEnd)).isEmpty();
                return shown && f->isLoadComplete() &&
                       frame->statusPanel(QStringLiteral("ZFHSTATUS")) == QLatin1String(status);
            },
            15000);
        if (ok)
            completed.clear(); // the next screen must complete anew
        else
            ADD_FAILURE() << "shown: " << completed.join(u' ').toStdString() << " status "
                          << frame->statusPanel(QStringLiteral("ZFHSTATUS")).toStdString();
        return ok;
    }
    QVariant js(const QString &script, QWebEnginePage *in = nullptr)
    {
        auto answer = std::make_shared<std::optional<QVariant>>();
        (in ? in : form()->page())->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
        (void)qctest::waitUntil([&] { return answer->has_value(); }, 5000);
        return answer->value_or(QVariant());
    }
    // Presses and releases the mouse on a page element as a person does: a
    // moment apart, the pointer moving on afterwards.
    void clickElement(const QString &selector)
    {
        const QVariantList box =
            js(QStringLiteral("var r=document.querySelector(%1).getBoundingClientRect(); [r.left+r.width/2, "
                              "r.top+r.height/2]")
                   .arg(PageScript::quoted(selector)))
                .toList();
        ASSERT_EQ(box.size(), 2);
        QWidget *target = form()->view()->focusProxy();
        const QPoint at(int(box.at(0).toDouble()), int(box.at(1).toDouble()));
        QTest::mouseMove(target, at - QPoint(20, 10));
        QTest::mouseMove(target, at);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::qWait(90);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(target, at + QPoint(step, step));
            QTest::qWait(15);
        }
    }
    bool waitReceived(const QString &text)
    {
        const bool arrived = qctest::waitUntil([&] { return host.lastReceived() == text; }, 10000);
        if (!arrived)
            ADD_FAILURE() << "the host received "
                          << QString(host.lastReceived()).replace(QChar(kFieldSeparator), u'~').toStdString();
        return arrived;
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    std::unique_ptr<ControlFactory> controls;
    std::unique_ptr<Workstation> ws;
    std::unique_ptr<WidgetStartupUi> ui;
    frmMDIFrame *frame = nullptr;
    Session *session = nullptr;
    QStringList completed;
};

TEST_F(ProgramScreensEndToEndTest, TheOperatorWorksOnTheHostsScreens)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    // The maximised screen window's title joins the caption.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuorCORVA - [LIVE - Main menu]"));
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);

    // A button of the shown form: the posted form goes to the host with its action.
    js(QStringLiteral("document.forms[0]['@ACTION=WORK'].click();"));
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~WORK~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));

    js(QStringLiteral("var f=document.forms[0]; f.CUSTNAME.value='J\\u00f6nes & Co'; f.URGENT.checked=true;"
                      "f.NOTES.value='a|b [x]'; f['@ACTION=SAVE'].click();"));
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~"
                               "J\xc3\xb6nes & Co~AMOUNT~125.50~PRIORITY~NORMAL~CHANNEL~PHONE~URGENT~Y~"
                               "TM-NAME~~TM-USER~~NOTES~a|b [x]~")));
    ASSERT_TRUE(waitForScreen("_workitem-saved.htm", "Work item 4711 saved."));

    // A menu action takes the fields of the form on the screen.
    js(QStringLiteral("document.forms[0].AMOUNT.value='99';"));
    EXPECT_EQ(
        session->Execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("SESSION"), QStringLiteral("SAVE")),
        QStringLiteral("1"));
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~"
                               "J\xc3\xb6nes & Co~AMOUNT~99~PRIORITY~NORMAL~CHANNEL~PHONE~TM-NAME~~TM-USER~~"
                               "NOTES~a|b [x]~")));
    ASSERT_TRUE(waitForScreen("_workitem-saved.htm", "Work item 4711 saved again."));

    // A pseudo-link on the screen is a command of its own, without the form.
    js(QStringLiteral("document.links[0].click();"));
    ASSERT_TRUE(waitReceived(X("~f990~MAIN~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Main menu."));

    // A menu item whose window this workstation does not have says so.
    session->Execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("MENU:HELP|ABOUT"));
    EXPECT_EQ(frame->statusPanel(QString()), QStringLiteral("ABOUT is not available in this workstation."));
    EXPECT_TRUE(prompter.prompts.isEmpty());

    // Menu editing and the printer setup have their windows.
    const CommandServices &services = ws->commands();
    EXPECT_TRUE(services.hasMenuPageChooser());
    EXPECT_TRUE(services.hasPrinterSetupWindow());
}

TEST_F(ProgramScreensEndToEndTest, TheHostsMenuToolbarAndSideTabsSendTheirCommands)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    const ServerTools &tools = frame->serverTools();
    // The menu file and the toolbar set arrive as two records.
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return tools.menu(0)->title() == QLatin1String("&Work") && tools.panelMask() == 3; }, 5000))
        << tools.panelMask() << " gui [" << session->screen().LastGui.toStdString() << "] menu "
        << session->screen().LastMenu.toStdString();
    EXPECT_EQ(tools.menu(1)->title(), QStringLiteral("&Session"));
    auto *toolBut = frame->findChild<QToolBar *>(QStringLiteral("toolBut"));
    ASSERT_EQ(toolBut->actions().size(), 2);
    EXPECT_FALSE(toolBut->isHidden());

    // A menu item: its command goes to the host on its own.
    QAction *queue = tools.menu(0)->actions().value(1);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->text(), QStringLiteral("Work &queue"));
    queue->trigger();
    ASSERT_TRUE(waitReceived(X("~f990~QUEU~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_workqueue.htm", "Work queue: 1000 open items."));

    // A toolbar button submits the form on the screen with its key.
    QAction *main = nullptr;
    for (QAction *a : frame->mainToolbar()->actions()) {
        if (a->toolTip() == QLatin1String("Main menu"))
            main = a;
    }
    ASSERT_NE(main, nullptr);
    main->trigger();
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return host.lastReceived().startsWith(X("~ZFHFORM~ZFHHTML~f990~MAIN~")); }, 10000))
        << QString(host.lastReceived()).replace(QChar(kFieldSeparator), u'~').toStdString();
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Main menu."));

    // A side tab: a new command.
    auto *bottom = frame->findChild<QTabBar *>(QStringLiteral("tabsBottom"));
    ASSERT_EQ(bottom->count(), 2);
    EXPECT_EQ(bottom->tabText(0), QStringLiteral("Work item"));
    Q_EMIT bottom->tabBarClicked(0);
    ASSERT_TRUE(waitReceived(X("~f990~WORK~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));
}

TEST_F(ProgramScreensEndToEndTest, AToolbarFormPostedWithTheMouseSendsTheShownFields)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=WORK'].click();"));
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));
    frame->show();
    frame->activateWindow();
    // The host's answers to SAVE, in turn; the page is the same form each time.
    const char *const answers[] = {"Work item 4711 saved.", "Work item 4711 saved again.",
                                   "Work item 4711 saved again."};
    const QString noForm = QStringLiteral("Cannot submit: no SESSION form is available!");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString amount = QString::number(100 + round);
        js(QStringLiteral("var f=document.forms[0]; f.action='quor.toolbar'; f.AMOUNT.value='%1';")
               .arg(amount));
        clickElement(QStringLiteral("input[name='@ACTION=SAVE']"));
        ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~"
                                   "Smith & Co~AMOUNT~") +
                                 amount + X("~PRIORITY~NORMAL~CHANNEL~PHONE~TM-NAME~~TM-USER~~NOTES~~")));
        EXPECT_NE(frame->statusPanel(QStringLiteral("ZFHSTATUS")), noForm);
        ASSERT_TRUE(waitForScreen("_workitem", answers[round]));
    }
}

TEST_F(ProgramScreensEndToEndTest, AFramesetIsLaidOutAndTheCloseBoxEndsTheSession)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    // Queued frames follow each finished document at once, without the main frame's timer.
    auto *timer = frame->findChild<QTimer *>(QStringLiteral("tmrGUI"));
    ASSERT_NE(timer, nullptr);
    timer->stop();
    js(QStringLiteral("document.forms[0]['@ACTION=DESK'].click();"));
    ASSERT_TRUE(waitForScreen("_desk.htm", "Work desk: menu, form and customer details."));
    EXPECT_TRUE(qctest::waitUntil(
        [&] { return js(QStringLiteral("frames['MENU'].document.forms.length")).toInt() == 1; }, 10000));
    EXPECT_EQ(session->screen().currentFrameset, QStringLiteral("DESK"));
    timer->start();

    // The operator's close box on the screen window closes the session.
    QPointer<BrowserForm> window = form();
    frame->mdiArea()->subWindowList().first()->close();
    ASSERT_TRUE(
        qctest::waitUntil([&] { return ws->manager().sessions().isEmpty() && window.isNull(); }, 10000));
    EXPECT_TRUE(host.lastReceived().contains(QStringLiteral("STOP")));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuorCORVA - (not connected)"));
}

TEST_F(ProgramScreensEndToEndTest, EachSessionHasItsOwnScreenWindow)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    BrowserForm *first = form();
    programDir.write(
        QStringLiteral("Connect.ini"),
        "[Partners.CORVA]\nLIVE=Live\nSECOND=Second\n[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" +
            QByteArray::number(host.server.port()) + "\n[Partner.CORVA.SECOND]\nNode=127.0.0.1\nPort=" +
            QByteArray::number(host.server.port()) + "\n");
    ws->manager().reloadPools();
    ws->manager().connectPartner(QStringLiteral("SECOND"));
    Session *second = nullptr;
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            for (Session *s : ws->manager().sessions())
                if (s != session && s->SignedOn() &&
                    s->screen().lasturl.endsWith(QLatin1String("_mainmenu.htm")))
                    second = s;
            return second != nullptr && frame->mdiArea()->subWindowList().size() == 2;
        },
        15000));

    // The second session's screens go to its own window, also while the first one is active.
    BrowserForm *secondForm = nullptr;
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
        if (auto *f = qobject_cast<BrowserForm *>(sub->widget()); f && f != first)
            secondForm = f;
    ASSERT_NE(secondForm, nullptr);
    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    // Commands that name no session go to the session of the active window.
    EXPECT_EQ(ws->manager().activeSession(), session);
    EXPECT_EQ(second->Execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:WORK"),
                              QString(QChar(kFieldSeparator))),
              QStringLiteral("1"));
    EXPECT_TRUE(qctest::waitUntil(
        [&] {
            return secondForm->page()->url().toLocalFile().endsWith(QLatin1String("_workitem.htm")) &&
                   secondForm->isLoadComplete();
        },
        10000));
    EXPECT_TRUE(first->page()->url().toLocalFile().endsWith(QLatin1String("_mainmenu.htm")));
    // A screen for a session that is not the current one shows its window.
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), secondForm->parentWidget());
    EXPECT_EQ(ws->manager().activeSession(), second);
    EXPECT_TRUE(second->screen().lasturl.endsWith(QLatin1String("_workitem.htm")));
    EXPECT_TRUE(session->screen().lasturl.endsWith(QLatin1String("_mainmenu.htm")));

    // Ending one session leaves the other and its window.
    ASSERT_TRUE(ws->manager().CloseSession(second));
    // The window goes with the disconnect, the session on the poll tick after it.
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return frame->mdiArea()->subWindowList().size() == 1 && ws->manager().sessions().size() == 1; },
        10000));
    EXPECT_EQ(form(), first);
    EXPECT_EQ(ws->manager().sessions().size(), 1);
}

TEST_F(ProgramScreensEndToEndTest, FailoverClosesTheOldScreenAndTheNextConnectionGetsItsOwn)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    const QByteArray port = QByteArray::number(host.server.port());
    programDir.write(QStringLiteral("Connect.ini"),
                     "[Partners.CORVA]\nLIVE=Live\nA=A\nB=B\n[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" +
                         port + "\n[Partner.CORVA.A]\nNode=127.0.0.1\nPort=" + port +
                         "\n[Partner.CORVA.B]\nNode=127.0.0.1\nPort=" + port + "\n[Pools.CORVA]\nP=|A|B\n");
    ws->manager().connectPool(QStringLiteral("P"));
    Session *pooled = nullptr;
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            for (Session *s : ws->manager().sessions())
                if (s != session && s->SignedOn())
                    pooled = s;
            return pooled && frame->mdiArea()->subWindowList().size() == 2;
        },
        15000));
    const QString firstId = pooled->mySessionID();
    QPointer<BrowserForm> oldScreen;
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
        if (auto *f = qobject_cast<BrowserForm *>(sub->widget()); f && f != form())
            oldScreen = f;
    ASSERT_FALSE(oldScreen.isNull());

    // The host ends the pooled conversation: the session moves to the other ID of its pool.
    host.server.sendNow(firstId, {hostsim::HostAction::status(QStringLiteral("STOP"))});
    ASSERT_TRUE(qctest::waitUntil([&] { return oldScreen.isNull(); }, 15000))
        << "the old screen stayed up while its session had no id";
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            return pooled->SignedOn() && pooled->mySessionID() != firstId &&
                   frame->mdiArea()->subWindowList().size() == 2;
        },
        15000));
    EXPECT_TRUE(ws->manager().sessions().contains(pooled));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(ProgramScreensEndToEndTest, ANewCaptionReachesTheMainWindowAtOnce)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    ConfigurationInput in;
    in.helpHome = programDir.path;
    in.timeout = 5;
    in.caption = QStringLiteral("Order Desk");
    ASSERT_EQ(ws->preferences().ApplyConfiguration(in), 0);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Order Desk")))
        << frame->windowTitle().toStdString();
}

TEST_F(ProgramScreensEndToEndTest, TheWorkItemHasAFixedCueCardAndTheMenuShowsAFloatingOne)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=WORK'].click();"));
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));
    FixedCueCard &fixed = frame->fixedCueCard();
    ASSERT_TRUE(qctest::waitUntil([&] { return fixed.shownCard() == QLatin1String("WORKHINT"); }, 5000));
    EXPECT_EQ(session->screen().LastFixedCuecard, QStringLiteral("WORKHINT"));
    EXPECT_TRUE(fixed.isVisibleTo(frame));
    EXPECT_EQ(frame->panelWidthTwips(), frame->width() * 15 * 22 / 100); // RIGHT is 22 %
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral("document.body ? document.body.innerText : ''"), fixed.browser()->page())
                .toString()
                .contains(QLatin1String("Check the amount"));
        },
        8000));

    // The card's own link is a command of the session.
    js(QStringLiteral("document.links[0].click();"), fixed.browser()->page());
    ASSERT_TRUE(waitReceived(X("~f990~QUEU~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_workqueue.htm", "Work queue: 1000 open items."));
    // A screen without the card closes it.
    EXPECT_TRUE(qctest::waitUntil([&] { return fixed.shownCard().isEmpty(); }, 5000));
    EXPECT_TRUE(session->screen().LastFixedCuecard.isEmpty());

    // The Work menu's "Key hints": a floating card placed by its values, the screen stays.
    const ServerTools &tools = frame->serverTools();
    QAction *hints = nullptr;
    for (QAction *a : tools.menu(0)->actions()) {
        if (a->text() == QLatin1String("Key &hints"))
            hints = a;
    }
    ASSERT_NE(hints, nullptr);
    hints->trigger();
    ASSERT_TRUE(qctest::waitUntil([&] { return !frame->cueCards().windows().isEmpty(); }, 8000));
    frmCueCard *card = frame->cueCards().windows().first();
    EXPECT_EQ(card->applet_id, QStringLiteral("KEYHINTS"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Keys of the demo"));
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(fixed.shownCard().isEmpty());

    // A snapshot of the screen opens a window of its own.
    session->do_gui_command(QStringLiteral("FLOATING SNAPSHOT"), QString());
    ASSERT_EQ(frame->cueCards().windows().size(), 2);
    EXPECT_TRUE(frame->cueCards().windows().last()->isSnapshot());
    EXPECT_EQ(frame->cueCards().windows().last()->page(), session->screen().lasturl);
}

class ProgramPageBridgeTest : public ProgramScreensEndToEndTest
{
protected:
    bool withControls() const override { return true; }
};

TEST_F(ProgramPageBridgeTest, TheFactsPageReadsTheSessionThroughTheBridgeAndSendsThroughIt)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=FACT'].click();"));
    ASSERT_TRUE(waitForScreen("_facts.htm", "What the page bridge tells this page."));
    const auto text = [&](const char *id) {
        return js(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id)))
            .toString();
    };
    ASSERT_TRUE(qctest::waitUntil([&] { return text("session") == QLatin1String("LIVE"); }, 8000))
        << text("session").toStdString();
    EXPECT_TRUE(qctest::waitUntil([&] { return text("host") == QHostInfo::localHostName(); }, 5000));
    EXPECT_EQ(text("sessiondir"), session->SessionDir());

    // (The main menu's news include may still be fetched meanwhile: only the page's command counts.)
    const auto backCommands = [&] { return host.commandsReceived().filter(QStringLiteral("MAIN")).size(); };
    const qsizetype before = backCommands();
    js(QStringLiteral("document.getElementById('back').click();"));
    ASSERT_TRUE(waitReceived(X("~f990~MAIN~f991~~f992~~f993~~f994~~")));
    EXPECT_EQ(backCommands(), before + 1);
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Main menu."));
}

TEST_F(ProgramPageBridgeTest, TheRecordPageChangesTheHostsRuleThroughTheUpdateControl)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=RECD'].click();"));
    ASSERT_TRUE(waitForScreen("_record.htm", "The work item rule, read through the update control."));
    const auto text = [&](const QString &script) { return js(script).toString(); };
    const QString fields = QStringLiteral("document.getElementById('fields').textContent");
    const QString outcome = QStringLiteral("document.getElementById('outcome').textContent");
    ASSERT_TRUE(qctest::waitUntil([&] { return text(fields).contains("Check the invoice"); }, 10000))
        << text(outcome).toStdString();
    EXPECT_EQ(js(QStringLiteral("document.getElementById('notes').rows.length")).toInt(),
              3); // head + 2 notes

    // A new title, then a note appended: each goes to the host and the page shows the record again.
    js(QStringLiteral("document.getElementById('title').value='Paid in full';"
                      "document.getElementById('setTitle').click();"));
    ASSERT_TRUE(qctest::waitUntil([&] { return text(fields).contains("Paid in full"); }, 10000))
        << text(outcome).toStdString();
    EXPECT_EQ(text(outcome), "Title changed at the host.");
    js(QStringLiteral("document.getElementById('note').value='Receipt <b>filed</b>';"
                      "document.getElementById('addNote').click();"));
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return js(QStringLiteral("document.getElementById('notes').rows.length")).toInt() == 4; },
        10000))
        << text(outcome).toStdString();
    EXPECT_TRUE(text(QStringLiteral("document.getElementById('notes').textContent"))
                    .contains("Receipt <b>filed</b>"));

    const auto record = host.server.rules().record(QStringLiteral("WORKITEM"), QStringLiteral("WORK1"));
    ASSERT_TRUE(record.has_value());
    QStringList values;
    for (const hostsim::DemoRuleStore::Field &f : *record)
        values << f.udd + u'=' + f.value;
    EXPECT_TRUE(values.contains("WORK-TITLE=Paid in full")) << values.join(u';').toStdString();
    EXPECT_TRUE(values.contains("NOTES-TEXT(3)=Receipt <b>filed</b>")) << values.join(u';').toStdString();
}

TEST_F(ProgramPageBridgeTest, APageFromElsewhereGetsNothingFromTheBridge)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    // The facts page, but from outside the work directory.
    QFile facts(QStringLiteral(QC_HOSTSIM_DEMO_DIR "/facts.htm"));
    ASSERT_TRUE(facts.open(QIODevice::ReadOnly));
    const QString foreign = programDir.path + QStringLiteral("foreign.htm");
    programDir.write(QStringLiteral("foreign.htm"), facts.readAll());
    session->do_gui_command(QStringLiteral("NAVIGATE"), foreign);
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return form()->page()->url() == QUrl::fromLocalFile(foreign) && form()->isLoadComplete(); },
        8000));
    const auto sessionText = [&] {
        return js(QStringLiteral("document.getElementById('session').textContent")).toString();
    };
    // The page's calls are answered, but with nothing.
    ASSERT_TRUE(qctest::waitUntil([&] { return sessionText() != QStringLiteral("\u2026"); }, 8000));
    EXPECT_EQ(sessionText(), QString());
    EXPECT_EQ(js(QStringLiteral("document.getElementById('host').textContent")).toString(), QString());

    // (The main menu's news include may still be fetched meanwhile: only the page's command counts.)
    const auto backCommands = [&] { return host.commandsReceived().filter(QStringLiteral("MAIN")).size(); };
    const qsizetype before = backCommands();
    js(QStringLiteral("document.getElementById('back').click();"));
    QTest::qWait(500);
    EXPECT_EQ(backCommands(), before);
}

class ProgramSignOnScreenTest : public ProgramScreensEndToEndTest
{
protected:
    bool signOnByItself() const override { return false; }
};

TEST_F(ProgramSignOnScreenTest, TheOperatorSignsOnOnTheHostsScreen)
{
    ASSERT_TRUE(waitForScreen("_signon.htm", "Please sign on."));
    EXPECT_FALSE(session->SignedOn());
    js(QStringLiteral("var f=document.forms[0]; f['@OPER-ID'].value='%1'; f['@PASSWORD'].value='%2';"
                      "f['@ACTION=ENTR'].click();")
           .arg(QLatin1String(kDemoUser), QLatin1String(kDemoPassword)));
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    // Signed on once the host's output for the screen has ended.
    EXPECT_TRUE(qctest::waitUntil([&] { return session->SignedOn(); }, 5000));
    EXPECT_EQ(session->userid(), QLatin1String(kDemoUser));
    // The sign-on as the host received it, in submit mode with the typed values.
    EXPECT_EQ(host.lastReceived(),
              X("~ZFHFORM~ZFHHTML~f990~ENTR~f991~~f992~~f993~~f994~~@OPER-ID~demo~@PASSWORD~Demo-Pass-1~"));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

// The demo's keyboard map, named by the preferences as the demo names it.
class ProgramMappedKeysTest : public ProgramScreensEndToEndTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(programDir.path + QStringLiteral("keys"));
        QFile::copy(QStringLiteral(QC_HOSTSIM_DEMO_DIR "/Kbrdcva.ini"), mapFile());
        ProgramScreensEndToEndTest::SetUp();
        frame->show();
        frame->activateWindow();
    }
    QString mapFile() const { return programDir.path + QStringLiteral("keys/Kbrdcva.ini"); }
    QByteArray moreSettings() const override { return "KeymapFile=" + mapFile().toUtf8() + "\n"; }

    // Where the page's keys go: its view's input widget, given the focus as a click would.
    QWidget *page()
    {
        QWidget *target = form()->view()->focusProxy();
        target->setFocus();
        return target;
    }
    // Records the keys the page's scripts see going down.
    void watchPageKeys()
    {
        js(QStringLiteral("window.__downs = []; document.addEventListener('keydown', function (e) "
                          "{ window.__downs.push(e.key); }, true);"));
    }
    QString pageKeys() { return js(QStringLiteral("window.__downs.join(',')")).toString(); }
};

TEST_F(ProgramMappedKeysTest, MappedKeysGoToTheHostAndOtherKeysToThePage)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    const qsizetype before = host.commandsReceived().size();

    // Enter is not in the demo's map: the page has it, nothing goes to the host.
    watchPageKeys();
    QTest::keyClick(page(), Qt::Key_Return);
    EXPECT_TRUE(qctest::waitUntil([&] { return pageKeys() == QLatin1String("Enter"); }, 5000))
        << pageKeys().toStdString();

    // F4 is "WORK": submitted with the shown form, as its button would be.
    QTest::keyClick(page(), Qt::Key_F4);
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~WORK~f991~~f992~~f993~~f994~~")));
    EXPECT_EQ(host.commandsReceived().size(), before + 1);
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));

    // Typing reaches the page's field; keypad Enter is the map's and never the page's.
    js(QStringLiteral("var e = document.forms[0].CUSTNAME; e.focus(); e.setSelectionRange(99, 99);"));
    watchPageKeys();
    QTest::keyClick(page(), Qt::Key_Z);
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return js(QStringLiteral("document.forms[0].CUSTNAME.value")).toString().endsWith(u'z'); },
        5000));
    QTest::keyClick(page(), Qt::Key_Enter, Qt::KeypadModifier);
    const QString saved =
        X("~ZFHFORM~ZFHHTML~f990~ENTR~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~Smith & Coz~"
          "AMOUNT~125.50~PRIORITY~NORMAL~CHANNEL~PHONE~TM-NAME~~TM-USER~~NOTES~~");
    ASSERT_TRUE(waitReceived(saved));
    EXPECT_TRUE(qctest::waitUntil([&] { return pageKeys() == QLatin1String("z"); }, 5000))
        << pageKeys().toStdString();
    EXPECT_EQ(host.commandsReceived().size(), before + 2);
    ASSERT_TRUE(waitForScreen("_workitem-saved.htm", "Work item 4711 saved."));

    // Once the map gives Enter a command, the page no longer has it either.
    QFile map(mapFile());
    ASSERT_TRUE(map.open(QIODevice::Append));
    map.write("CR=ENTR\n");
    map.close();
    frame->LoadKeyMap();
    js(QStringLiteral("document.forms[0].CUSTNAME.focus();"));
    watchPageKeys();
    QTest::keyClick(page(), Qt::Key_Return);
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Work item closed."));
    EXPECT_EQ(host.commandsReceived().size(), before + 3);
    EXPECT_EQ(host.lastReceived(), saved); // the same form, the same action
}

TEST_F(ProgramMappedKeysTest, MappedKeysWorkInTheFixedAndTheFloatingCueCards)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=WORK'].click();"));
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));
    FixedCueCard &fixed = frame->fixedCueCard();
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return fixed.shownCard() == QLatin1String("WORKHINT") && fixed.browser()->focusProxy(); },
        8000));

    // F2 in the fixed card: "MAIN" to the session, with the screen's form.
    QWidget *card = fixed.browser()->focusProxy();
    card->setFocus();
    QTest::keyClick(card, Qt::Key_F2);
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return host.lastReceived().startsWith(X("~ZFHFORM~ZFHHTML~f990~MAIN~")); }, 10000))
        << QString(host.lastReceived()).replace(QChar(kFieldSeparator), u'~').toStdString();
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Main menu."));

    // F3 in a floating card: "QUEU".
    session->Execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("HINT"));
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            return !frame->cueCards().windows().isEmpty() &&
                   frame->cueCards().windows().first()->browsers().first()->focusProxy();
        },
        8000));
    QWidget *floating = frame->cueCards().windows().first()->browsers().first()->focusProxy();
    floating->setFocus();
    QTest::keyClick(floating, Qt::Key_F3);
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return host.lastReceived().startsWith(X("~ZFHFORM~ZFHHTML~f990~QUEU~")); }, 10000))
        << QString(host.lastReceived()).replace(QChar(kFieldSeparator), u'~').toStdString();
}

} // namespace
