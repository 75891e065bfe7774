/*
 * Runs the workstation's main MDI frame. It builds the toolbars, the left panel holding the tree
 * or the fixed cue card beside a draggable divider, the MDI area, the side tab panels and the
 * status bar, and hands the host's menus and toolbars to ServerTools. Released keys come from the
 * application-wide KeyboardHook; the key map turns them into commands submitted to a session once
 * the key's delivery is over. A 300 ms timer acts on a screen's close-box click, hands the active
 * screen its queued frames and includes one per tick, and otherwise advances the server clock and
 * busy animation. The frame closes only while m_closing is set; otherwise closeRequested is
 * emitted.
 */
#include "frmMDIFrame.h"

#include "ExplorerPanel.h"
#include "KeyboardHook.h"
#include "ServerTools.h"
#include "WindowGeometry.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/MainFrameHost.h"
#include "core/Prompter.h"
#include "screen/BrowserForm.h"
#include "screen/CueCard.h"
#include "screen/CueCardWindows.h"
#include "screen/FixedCueCard.h"
#include "screen/ScreenSession.h"
#include "screen/ServerClock.h"
#include "screen/frmCueCard.h"

#include "files/FileRoutines.h"
#include "lists/ListRoutines.h"
#include "screen/FormFields.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>

namespace {

// Sizes are kept in twips and turned into pixels by this factor, e.g. 3000 twips give 200 pixels.
constexpr int kTwips = WindowGeometry::kTwipsPerPixel;
// The GUI timer's period.
constexpr int kGuiTimerMs = 300;
// Narrower than this in normal state, the cool bar hides.
constexpr int kCoolBarMinTwips = 2000;

struct PanelSpec
{
    const char *key;
    const char *toolTip;
};

// The status bar's panels in order; the first carries general texts.
const PanelSpec kPanels[] = {
    {"", ""},
    {"ZFHSTATUS", "Current status message from the server"},
    {"TIMING", "Exchange Time"},
    {"MOBILE", "Mobile Data Indicator"},
    {"ZFHGDOO", "Indicates that a GDOO workflow is in progress"},
    {"ZCXPOINT", "The current POINT in Halvorn"},
    {"ZCXOPER", "The current Operator ID"},
    {"DATE", "The current date in the Halvorn"},
    {"TIME", "The current time in the Halvorn"},
};

// The busy animation's frames.
const QString kBusyFrames[] = {QStringLiteral("\u25D0"), QStringLiteral("\u25D3"), QStringLiteral("\u25D1"),
                               QStringLiteral("\u25D2")};

// The Tools menu items that adjustMenus enables only while connected, matched by exact text
// including the & mnemonic.
const char *const kConnectedToolItems[] = {"&Point Tree",
                                           "&Operator Tree",
                                           "Server Performance &Alert",
                                           "Communications &Reset",
                                           "Workflow &Starts",
                                           "Workflow &Trace",
                                           "&Edit HTML"};

} // namespace

frmMDIFrame::frmMDIFrame(const AppState &app, const Preferences &prefs, Prompter &prompter,
                         MainFrameHost &host, QWidget *parent)
    : QMainWindow(parent), m_app(app), m_prefs(prefs), m_prompter(prompter), m_host(host)
{
    setObjectName(QStringLiteral("frmMDIFrame"));
    // Made before buildPanels, whose fixed cue card is built on it; it asks the host for the
    // current session on each use.
    m_cueCards = new CueCardWindows(
        app, prompter, [this] { return m_host.currentSession(); }, this);
    m_cueCards->setParent(this);
    // The cue-card windows can ask the frame to go idle without a browser, or to lock and unlock
    // the client.
    m_cueCards->setClientIdle([this] { set_client_idle(nullptr); });
    m_cueCards->setClientLock([this](bool locked) { setClientLocked(locked); });
    setWindowTitle(m_app.notConnectedCaption());
    buildPanels();
    buildStatusBar();

    // The geometry is applied after the panels exist, since setPanelWidthTwips resizes the left
    // panel.
    const WindowLayout layout = m_prefs.windowLayout();
    const ViewingOptions &v = m_prefs.viewing();
    WindowGeometry::apply(*this, layout, v.saveSettings);
    // Without saved settings the panel takes a quarter of the saved width, e.g. 12000 twips give
    // 3000.
    setPanelWidthTwips(v.saveSettings ? layout.panelWidth : layout.width / 4);
    for (QToolBar *bar : {Toolbar1, toolBut, actionToolBar, logoBand})
        bar->setVisible(v.toolBarVisible);
    statusBar()->setVisible(v.statusBarVisible);
    panelLeft->setVisible(v.explorerPanelVisible);
    // The program's own menu file fills the server menus before any session sends its own.
    m_tools->loadMenuFile(m_app.ProgramDir + QStringLiteral("CVAMENU.PTP"));
    m_tools->DefaultToolbar();
    // The frame starts disconnected: connected-only tools are disabled and the operator and point
    // panels cleared.
    AdjustMenuOnDisconnect();

    // The keyboard hook sees keys before any window of the program; not while designing.
    if (!m_app.DesignMode) {
        m_keyHook = new KeyboardHook(this);
        m_keyHook->zekSetHook();
        connect(m_keyHook, &KeyboardHook::keyCaptured, this, &frmMDIFrame::onKeyCaptured);
        connect(m_keyHook, &KeyboardHook::keyReleased, this, &frmMDIFrame::onKeyReleased);
    }
    // Loaded after the hook exists, so the hook's Enter rules follow the key map; a changed map
    // file loads it again.
    LoadKeyMap();
    connect(&m_prefs, &Preferences::keymapChanged, this, &frmMDIFrame::LoadKeyMap);

    tmrGUI = new QTimer(this);
    tmrGUI->setObjectName(QStringLiteral("tmrGUI"));
    tmrGUI->setInterval(kGuiTimerMs);
    connect(tmrGUI, &QTimer::timeout, this, &frmMDIFrame::onGuiTimer);
    // The timer runs for the frame's life; onGuiTimer returns at once while no MDI child is open.
    tmrGUI->start();
}

frmMDIFrame::~frmMDIFrame()
{
    // The fixed card asks the cue-card windows' host while its page goes.
    delete m_fixedCard;
    // Deleted here rather than by the parent, so the order is fixed: the card first, then the
    // windows it uses.
    delete m_cueCards;
}

void frmMDIFrame::LoadKeyMap()
{
    m_keyMap.LoadKeyMap(m_prefs.keymapFile());
    if (m_keyHook) {
        // The rules take keypad Enter and Enter from pages according to the key map's two capture
        // flags, passed as 1 or 0.
        m_keyHook->rules().zekStealEnter(m_keyMap.capturesKeypadEnter() ? 1 : 0);
        m_keyHook->rules().zekStealCR(m_keyMap.capturesEnter() ? 1 : 0);
    }
}

bool frmMDIFrame::inCueCard(const QWidget *target) const
{
    // A key counts as in a cue card when it went to a floating cue-card window or into the fixed
    // card's panel.
    return qobject_cast<const frmCueCard *>(target->window()) || cuePanel->isAncestorOf(target);
}

// A captured key runs its mapped command on the current session, but only when it went to this
// frame or a cue card; other windows' keys are ignored.
void frmMDIFrame::onKeyCaptured(int keyCode, int shift, QWidget *target)
{
    // The foreground window: the one whose widget the key went to.
    if (keyCode > 0 && target && (target->window() == this || inCueCard(target)))
        RunMappedKey(keyCode, shift);
}

// Released keys go by their target: cue cards and the tree panel use the current session, a key
// inside a screen window uses that window's own session, and keys anywhere else run nothing.
void frmMDIFrame::onKeyReleased(int keyCode, int shift, QWidget *target)
{
    if (!target)
        return;
    if (inCueCard(target)) {
        RunMappedKey(keyCode, shift);
        return;
    }
    if (target->window() != this)
        return;
    if (treePanel->isAncestorOf(target) || target == treePanel) {
        RunMappedKey(keyCode, shift);
        return;
    }
    // Walks up from the target to the first screen window, stopping at the frame.
    for (QWidget *w = target; w && w != this; w = w->parentWidget()) {
        if (auto *screen = dynamic_cast<ScreenWindow *>(w)) {
            const QString command = m_keyMap.MapKeyToCommand(keyCode, shift);
            if (!command.isEmpty())
                submitMapped(&screen->screenSession(), command);
            return;
        }
    }
}

void frmMDIFrame::RunMappedKey(int keyCode, int shift)
{
    const QString command = m_keyMap.MapKeyToCommand(keyCode, shift);
    // A command of only blanks counts as none.
    if (command.trimmed().isEmpty())
        return;
    submitMapped(m_host.currentSession(), command);
}

void frmMDIFrame::submitMapped(ScreenSession *session, const QString &command)
{
    // With no session the key runs nothing.
    if (!session)
        return;
    // Outside the key's delivery: the command reads the page and may wait for it.
    QTimer::singleShot(
        0, this,
        [this, command, screen = QPointer<QWidget>(dynamic_cast<QWidget *>(session->screenWindow()))] {
            // At run time the command goes to the screen window it was meant for if that still
            // exists, else to the session current then; with neither it is dropped.
            ScreenSession *now = m_host.currentSession();
            if (screen) {
                if (auto *window = dynamic_cast<ScreenWindow *>(screen.data()))
                    now = &window->screenSession();
            }
            if (now)
                now->Execute(QStringLiteral("SUBMITCOMMAND"), QString(), command);
        });
}

void frmMDIFrame::buildPanels()
{
    // The cool bar's four bands, in their fixed order.
    Toolbar1 = addToolBar(QStringLiteral("Band1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    toolBut = addToolBar(QStringLiteral("ToolBut"));
    toolBut->setObjectName(QStringLiteral("toolBut"));
    actionToolBar = addToolBar(QStringLiteral("ActionCompleter"));
    actionToolBar->setObjectName(QStringLiteral("actionToolBar"));
    logoBand = addToolBar(QStringLiteral("QuorLogo"));
    logoBand->setObjectName(QStringLiteral("QuorLogoBand"));
    // The four bands cannot be dragged out of place.
    for (QToolBar *bar : {Toolbar1, toolBut, actionToolBar, logoBand})
        bar->setMovable(false);
    QuorLogo = new QLabel(QStringLiteral("\u231B"), this);
    QuorLogo->setObjectName(QStringLiteral("QuorLogo"));
    QuorLogo->setToolTip(QStringLiteral("Busy"));
    // The busy picture's action is what set_busy shows, set_ready hides and busyIndicatorShown
    // reads.
    m_logoAction = logoBand->addWidget(QuorLogo);
    m_logoAction->setVisible(false);

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    outer->addLayout(row, 1);

    panelLeft = new QWidget(central);
    panelLeft->setObjectName(QStringLiteral("panelLeft"));
    treePanel = new QWidget(panelLeft);
    treePanel->setObjectName(QStringLiteral("treePanel"));
    // The tree panel takes focus itself so checkMDIfocus can focus it when no child is open; an
    // explorer's widget later becomes its focus proxy.
    treePanel->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(treePanel))->setContentsMargins(0, 0, 0, 0);
    cuePanel = new QWidget(panelLeft);
    cuePanel->setObjectName(QStringLiteral("cuePanel"));
    auto *cueLayout = new QVBoxLayout(cuePanel);
    cueLayout->setContentsMargins(0, 0, 0, 0);
    m_fixedCard = new FixedCueCard(*m_cueCards, cuePanel);
    cueLayout->addWidget(m_fixedCard);
    lblDivider = new QLabel(panelLeft);
    lblDivider->setObjectName(QStringLiteral("lblDivider"));
    lblDivider->setCursor(Qt::SizeHorCursor);
    lblDivider->setFixedWidth(4);
    lblDivider->setFrameShape(QFrame::VLine);
    // The frame filters the divider's mouse events to drive DividerDrag.
    lblDivider->installEventFilter(this);
    // Hidden until the explorer preference or a fixed cue card shows it.
    panelLeft->hide();
    row->addWidget(panelLeft);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    row->addWidget(m_mdi, 1);
    // Activating a child that holds a screen window activates its session; other children change
    // nothing.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
        if (!sub)
            return;
        if (auto *screen = dynamic_cast<ScreenWindow *>(sub->widget()))
            screen->screenSession().Activate();
    });

    // A side panel, hidden until the host's button file gives it tabs.
    const auto sidePanel = [central](const QString &name, QBoxLayout *panelLayout, const QString &tabsName,
                                     QTabBar::Shape shape, QTabBar **tabs) {
        auto *panel = new QWidget(central);
        panel->setObjectName(name);
        // Hidden until set_gui's mask shows it.
        panel->hide();
        *tabs = new QTabBar(panel);
        (*tabs)->setObjectName(tabsName);
        (*tabs)->setShape(shape);
        panel->setLayout(panelLayout);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->addWidget(*tabs);
        panelLayout->addStretch(1);
        return panel;
    };
    panelRight = sidePanel(QStringLiteral("panelRight"), new QVBoxLayout, QStringLiteral("tabsRight"),
                           QTabBar::RoundedEast, &tabsRight);
    row->addWidget(panelRight);
    panelBottom = sidePanel(QStringLiteral("panelBottom"), new QHBoxLayout, QStringLiteral("tabsBottom"),
                            QTabBar::RoundedSouth, &tabsBottom);
    outer->addWidget(panelBottom);
    setCentralWidget(central);

    // Menus are filled by the host's menu file; the window menu lists the children.
    QMenu *window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    // Rebuilt on each opening, so it lists the children open at that moment.
    connect(window, &QMenu::aboutToShow, this, [this, window] {
        window->clear();
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            QAction *a = window->addAction(sub->windowTitle());
            connect(a, &QAction::triggered, m_mdi, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        }
    });
    // The server menus go in front of the window menu; toolbars are built only with the toolbar
    // preference on.
    m_tools = new ServerTools(
        {menuBar(), window->menuAction(), Toolbar1, toolBut, tabsRight, tabsBottom, panelRight, panelBottom},
        m_app.WorkDir, [this] { return m_host.currentSession(); }, m_prefs.viewing().toolBarVisible, this);
    // A change of side panels lays out the left panel again.
    connect(m_tools, &ServerTools::panelsChanged, this, &frmMDIFrame::ResizeLeftPanel);
}

void frmMDIFrame::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels are stored by key, the general one under the empty key; the general and server-status
    // panels stretch on the left, the rest sit on the right in table order.
    for (const PanelSpec &p : kPanels) {
        auto *label = new QLabel(bar);
        const QString key = QLatin1String(p.key);
        label->setObjectName(key.isEmpty() ? QStringLiteral("StatusGeneral") : key);
        label->setToolTip(QLatin1String(p.toolTip));
        label->setFrameShape(QFrame::StyledPanel);
        if (key.isEmpty() || key == QLatin1String("ZFHSTATUS"))
            bar->addWidget(label, 1);
        else
            bar->addPermanentWidget(label);
        if (key == QLatin1String("MOBILE"))
            label->installEventFilter(this); // a click uploads the waiting mobile data
        m_panels.insert(key, label);
    }
}

QMdiSubWindow *frmMDIFrame::addChild(QWidget *window)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    // The frame filters each sub-window to catch its close box.
    sub->installEventFilter(this);
    sub->setWindowTitle(window->windowTitle());
    connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    // Each finished document hands over the next queued frame or include at
    // once, in the timer's order, instead of waiting for the next tick.
    if (auto *form = qobject_cast<BrowserForm *>(window)) {
        // Deferred to the event loop, and skipped if the form was deleted meanwhile or is no
        // longer the active screen.
        connect(form, &BrowserForm::documentCompleted, this, [this, form] {
            QTimer::singleShot(0, this, [this, form = QPointer<BrowserForm>(form)] {
                if (form && activeScreen() == static_cast<ScreenWindow *>(form.data()))
                    takeQueuedWork(form);
            });
        });
    }
    return sub;
}

bool frmMDIFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            // The operator's close box: the timer asks and closes the session.
            if (auto *screen = dynamic_cast<ScreenWindow *>(sub->widget()); screen && !m_closing) {
                screen->markCloseClicked();
                // The window stays open; onGuiTimer later asks and closes the session. While
                // m_closing is set the close goes through.
                event->ignore();
                return true;
            }
        }
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease && watched == m_panels.value(QStringLiteral("MOBILE"))) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        ScreenSession *session = m_host.currentSession();
        // Only a left click with a current session and a lit mobile indicator uploads; returning
        // false lets the label still get the release.
        if (mouse->button() == Qt::LeftButton && session && !statusPanel(QStringLiteral("MOBILE")).isEmpty())
            session->Execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("|MENU|MOBILE|UPLOAD"));
        return false;
    }
    if (watched == lblDivider && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                                  type == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Global pixels times 15 give twips: a 10-pixel drag changes the width by 150 twips, and
        // the drag refuses widths of 100 twips or less.
        const int x = int(mouse->globalPosition().x()) * kTwips;
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_divider.press(x);
        else if (type == QEvent::MouseMove && m_divider.dragging())
            setPanelWidthTwips(m_divider.move(x, form_actualPanel));
        else if (type == QEvent::MouseButtonRelease && m_divider.dragging())
            setPanelWidthTwips(m_divider.release(x, form_actualPanel));
        // All three mouse events are consumed, so the label never sees them.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDIFrame::setTreeFile(const QString &path)
{
    m_treeFile = path;
    if (m_explorer)
        m_explorer->setTreeFile(path);
}

void frmMDIFrame::setExplorer(ExplorerPanel *explorer)
{
    // The previous explorer's widget is only taken out of the layout, not deleted.
    if (m_explorer && m_explorer->widget())
        treePanel->layout()->removeWidget(m_explorer->widget());
    m_explorer = explorer;
    if (!m_explorer)
        return;
    treePanel->layout()->addWidget(m_explorer->widget());
    treePanel->setFocusProxy(m_explorer->widget());
    // Whether the expanded state is saved follows the saveSettings preference.
    m_explorer->setSaveSetting(m_prefs.viewing().saveSettings);
    // With command access the frame starts with the program's own tree.
    if (m_treeFile.isEmpty())
        m_treeFile = m_app.ProgramDir + QStringLiteral("qcpro.ptp");
    // A tree file set before any explorer came is passed on now.
    m_explorer->setTreeFile(m_treeFile);
}

void frmMDIFrame::setPanelWidthTwips(int twips)
{
    // form_actualPanel keeps the exact twips that the divider and currentLayout read; the pixel
    // width is at least 1, so 10 twips give 1 pixel, not 0.
    form_actualPanel = twips;
    panelLeft->setFixedWidth(qMax(1, twips / kTwips));
    ResizeLeftPanel();
}

void frmMDIFrame::ResizeLeftPanel()
{
    // Nothing happens while the left panel is hidden; the callers that show it call this
    // afterwards.
    if (!panelLeft->isVisible())
        return;
    // A shown fixed cue card takes the tree's place in the panel.
    const bool cueCard = !m_fixedCueCard.trimmed().isEmpty();
    QWidget *shown = cueCard ? cuePanel : treePanel;
    QWidget *hidden = cueCard ? treePanel : cuePanel;
    const int width = qMax(0, panelLeft->width() - lblDivider->width());
    // The height reaches 60 twips, 4 pixels, past the panel's own.
    const int height = panelLeft->height() + 60 / kTwips;
    // The divider sits at the panel's right edge, with the content filling the width to its left.
    lblDivider->setGeometry(width, 0, lblDivider->width(), height);
    shown->setGeometry(0, 0, width, height);
    shown->show();
    hidden->hide();
}

void frmMDIFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Only a normal-state size updates the saved figures and the cool bar; maximised or minimised
    // sizes are not kept.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (normal)
        adjustCoolBar(width() * kTwips);
    if (normal) {
        form_actualWidth = width() * kTwips;
        form_actualHeight = height() * kTwips;
        form_actualTop = y() * kTwips;
        form_actualLeft = x() * kTwips;
    }
    ResizeLeftPanel();
}

void frmMDIFrame::adjustCoolBar(int widthTwips)
{
    const bool toolbarSwitch = m_prefs.viewing().toolBarVisible;
    // Too narrow hides all four bands; widening shows them only when the preference is on and they
    // are hidden, so bands hidden by the preference stay hidden.
    if (widthTwips < kCoolBarMinTwips) {
        for (QToolBar *bar : {Toolbar1, toolBut, actionToolBar, logoBand})
            bar->hide();
    } else if (toolbarSwitch && Toolbar1->isHidden()) {
        for (QToolBar *bar : {Toolbar1, toolBut, actionToolBar, logoBand})
            bar->show();
    }
}

WindowLayout frmMDIFrame::currentLayout() const
{
    // The panel width is the twips kept by setPanelWidthTwips, not the pixel width.
    return WindowGeometry::capture(*this, form_actualPanel);
}

void frmMDIFrame::closeEvent(QCloseEvent *event)
{
    // Only while m_closing is set does the frame close, saving the tree first.
    if (m_closing) {
        // The unload: the hierarchy control keeps what the operator changed.
        if (m_explorer)
            m_explorer->saveTree();
        event->accept();
        return;
    }
    // The close box is the command layer's exit, which asks and closes the sessions.
    event->ignore();
    Q_EMIT closeRequested();
}

bool frmMDIFrame::statusBarVisible() const
{
    return m_prefs.viewing().statusBarVisible;
}

void frmMDIFrame::setStatusPanel(const QString &key, const QString &text)
{
    // Keys are upper-cased; a key with no panel is ignored.
    if (QLabel *label = m_panels.value(key.toUpper()))
        label->setText(text);
}

QString frmMDIFrame::statusPanel(const QString &key) const
{
    const QLabel *label = m_panels.value(key.toUpper());
    return label ? label->text() : QString();
}

QString frmMDIFrame::takePendingStatusText()
{
    // Returns the text DoUpdateStatus read and clears it, so each text is taken once.
    return std::exchange(gStatusText, QString());
}

void frmMDIFrame::DoUpdateStatus(const QString &filename)
{
    // A file that cannot be read leaves the pending text as it was.
    if (const auto tags = qc::ReadTaggedFile(filename))
        gStatusText = tags->value(QStringLiteral("STATUS"));
}

void frmMDIFrame::checkMDIfocus()
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    // With no child the tree panel gets the focus, and only while the frame is the active window.
    if (!sub) {
        if (isActiveWindow())
            treePanel->setFocus();
        return;
    }
    QWidget *child = sub->widget();
    if (!child)
        return;
    // A screen window's page takes the focus, into its form's field, so keys reach the form.
    if (auto *form = qobject_cast<BrowserForm *>(child)) {
        form->focusFormField();
        return;
    }
    QWidget *target = child;
    // A screen window's own focused widget keeps the focus; any other child is focused itself.
    if (dynamic_cast<ScreenWindow *>(child) && child->focusWidget())
        target = child->focusWidget();
    target->setFocus(Qt::OtherFocusReason);
}

void frmMDIFrame::ShowStatus(const QString &theNewStatus)
{
    // Nothing is updated, nor the session asked, while the status bar is hidden.
    if (!statusBarVisible())
        return;
    ScreenSession *session = m_host.currentSession();
    const bool hasId = session && !session->mySessionID().isEmpty();
    QString workflow, oper, point;
    if (hasId) {
        workflow = session->GetServerValue(QStringLiteral("ZFHGDOO"));
        oper = session->GetServerValue(QStringLiteral("ZCXOPER"));
        point = session->GetServerValue(QStringLiteral("ZCXPOINT"));
    }
    // The status text and three server values together decide whether anything changed; a repeat
    // returns before the Mobile folder is scanned, while the same status with a new operator still
    // updates.
    const QString key = theNewStatus + workflow + oper + point;
    if (key == m_lastStatusKey)
        return;
    m_lastStatusKey = key;

    // Any .txt file in the session's Mobile folder lights the indicator, which a click then
    // uploads.
    const bool mobileFiles = session && !QDir(session->SessionDir() + QStringLiteral("Mobile"))
                                             .entryList({QStringLiteral("*.txt")}, QDir::Files)
                                             .isEmpty();
    setStatusPanel(QStringLiteral("MOBILE"), mobileFiles ? QStringLiteral("\U0001F4C1") : QString());
    // The end-of-output marker is never shown, and the text is set only when it differs.
    if (theNewStatus.trimmed() != QLatin1String("@ZQUOR_ENDOUTPUT") &&
        statusPanel(QStringLiteral("ZFHSTATUS")) != theNewStatus)
        setStatusPanel(QStringLiteral("ZFHSTATUS"), theNewStatus);
    setStatusPanel(QStringLiteral("ZFHGDOO"), workflow.isEmpty() ? QString() : QStringLiteral("\u2699"));
    // Without a session id the operator and point panels keep their last text.
    if (hasId) {
        setStatusPanel(QStringLiteral("ZCXOPER"), oper);
        setStatusPanel(QStringLiteral("ZCXPOINT"), point);
    }
}

void frmMDIFrame::set_busy(ScreenWindow *theBrowser)
{
    setCursor(Qt::WaitCursor);
    if (theBrowser) {
        if (auto *w = dynamic_cast<QWidget *>(theBrowser))
            w->setCursor(Qt::WaitCursor);
        // With exactly one session its window is disabled while busy; with several it stays
        // enabled.
        if (m_host.sessionCount() == 1)
            theBrowser->setWindowEnabled(false);
    }
    m_logoAction->setVisible(true);
}

bool frmMDIFrame::busyIndicatorShown() const
{
    return m_logoAction->isVisible();
}

void frmMDIFrame::set_ready(ScreenWindow *theBrowser)
{
    m_logoAction->setVisible(false);
    set_client_idle(theBrowser);
}

void frmMDIFrame::set_client_idle(ScreenWindow *theBrowser)
{
    // While the client is locked, nothing is made idle.
    if (bClientLocked)
        return;
    if (theBrowser) {
        // A browser still loading, with frames queued or in the BUSY state, is not idle: the call
        // returns and changes nothing.
        if (!theBrowser->isLoadComplete() || !theBrowser->frames().todoFrames.isEmpty() ||
            theBrowser->screenSession().screenState().currentState == QLatin1String("BUSY"))
            return;
    }
    unsetCursor();
    if (theBrowser) {
        if (auto *w = dynamic_cast<QWidget *>(theBrowser))
            w->unsetCursor();
        theBrowser->setWindowEnabled(true);
        // The browser's done-frame list is emptied and the idle moment logged to its session.
        theBrowser->frames().doneFrames.clear();
        theBrowser->screenSession().Execute(QStringLiteral("WRITELOG"), QString(),
                                            QStringLiteral("Client Idle"));
    }
    // An open exchange timing is closed at idle, with or without a browser.
    if (m_host.exchangeInProgress())
        m_host.closeExchangeTiming();
}

bool frmMDIFrame::isbusy() const
{
    ScreenWindow *screen = activeScreen();
    ScreenSession *session = m_host.currentSession();
    // No active screen, no session or a page still loading count as not busy; otherwise any state
    // but READY is busy.
    if (!screen || !session || screen->waitingForWeb())
        return false;
    return session->screenState().currentState != QLatin1String("READY");
}

void frmMDIFrame::adjustMenus(bool enabled)
{
    m_tools->setToolbarEnabled(enabled);
    for (QAction *a : actionToolBar->actions())
        a->setEnabled(enabled);
    for (QAction *menu : menuBar()->actions()) {
        // Only the menu titled exactly "&Tools" is touched, and only its items named in
        // kConnectedToolItems.
        if (!menu->menu() || menu->text() != QLatin1String("&Tools"))
            continue;
        for (QAction *item : menu->menu()->actions()) {
            for (const char *name : kConnectedToolItems) {
                if (item->text() == QLatin1String(name))
                    item->setEnabled(enabled);
            }
        }
    }
}

void frmMDIFrame::AdjustMenuOnDisconnect()
{
    adjustMenus(false);
    setStatusPanel(QStringLiteral("ZCXOPER"), QString());
    setStatusPanel(QStringLiteral("ZCXPOINT"), QString());
}

void frmMDIFrame::setServerClock(const QDateTime &server, const QDateTime &pc)
{
    // updateClock adds the PC time elapsed since pc to server.
    systemdate = server;
    pcdate = pc;
}

void frmMDIFrame::applyWindowState(const QString &state)
{
    if (state == QLatin1String("MINIMIZED")) {
        showMinimized();
    } else if (state == QLatin1String("MAXIMIZED")) {
        showMaximized();
    } else if (state == QLatin1String("NORMAL")) {
        showNormal();
    } else if (state == QLatin1String("CASCADE")) {
        m_mdi->cascadeSubWindows();
    } else if (state == QLatin1String("TILE")) {
        tileHorizontally();
    } else {
        // Any other state restores a minimised frame and shows it.
        restoreIfMinimized();
        show();
    }
}

void frmMDIFrame::tileHorizontally()
{
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            shown << sub;
    }
    if (shown.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    // Each visible, non-minimised child gets an equal full-width strip: a 601-pixel viewport and 3
    // children give 200 each, leaving 1 pixel.
    const int height = area.height() / int(shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        shown[i]->showNormal();
        shown[i]->setGeometry(0, i * height, area.width(), height);
    }
}

void frmMDIFrame::restoreIfMinimized()
{
    if (isMinimized())
        showNormal();
}

bool frmMDIFrame::isForeground() const
{
    return isActiveWindow();
}

void frmMDIFrame::bringToFront()
{
    raise();
    activateWindow();
}

void frmMDIFrame::set_gui(const QString &name, const QString &definition, const QString &buttons)
{
    m_tools->set_gui(name, definition, buttons);
}

void frmMDIFrame::loadServerMenu(const QString &menuFile)
{
    m_tools->loadMenuFile(menuFile);
}

void frmMDIFrame::showFixedCueCard(const CueCardValues &card)
{
    // The applet id marks the fixed card as shown; ResizeLeftPanel shows the cue panel while it is
    // not blank.
    m_fixedCueCard = card.appletId;
    // Without a width from the host the panel keeps its own.
    if (const std::optional<int> panel = CuePlacement::fixedPanelWidth(card.right, width() * kTwips))
        setPanelWidthTwips(*panel);
    m_fixedCard->showCard(card);
    panelLeft->show();
    // Focus goes back to the MDI child once the card is shown.
    checkMDIfocus();
    ResizeLeftPanel();
}

void frmMDIFrame::closeFixedCueCard()
{
    m_fixedCueCard.clear();
    m_fixedCard->hideCard();
    // The left panel stays while the explorer preference shows it; the tree then takes the cue
    // card's place.
    if (!m_prefs.viewing().explorerPanelVisible)
        panelLeft->hide();
    ResizeLeftPanel();
}

void frmMDIFrame::floatingCueCard(const CueCardValues &card, const QString &subCommand)
{
    m_cueCards->FloatingCueCardCommand(card, subCommand);
}

void frmMDIFrame::floatingPage(ScreenSession &session, const QString &pageName, const QString &subCommand)
{
    m_cueCards->FloatingPageCommand(session, pageName, subCommand);
}

void frmMDIFrame::openSnapshot(const QString &file)
{
    m_cueCards->OpenSnapshotWindow(file);
}

void frmMDIFrame::printHtml(const QString &file)
{
    m_cueCards->PrintHTML(file);
}

ScreenWindow *frmMDIFrame::activeScreen() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? dynamic_cast<ScreenWindow *>(sub->widget()) : nullptr;
}

void frmMDIFrame::onGuiTimer()
{
    // Nothing is done while no MDI child is open, not even the clock.
    if (!m_mdi->currentSubWindow())
        return;
    ScreenWindow *screen = activeScreen();
    // A close-box click marked by eventFilter is taken once here.
    if (screen && screen->takeCloseClicked()) {
        ScreenSession &session = screen->screenSession();
        bool close = true;
        if (m_prefs.viewing().showExitWarning) {
            close = m_prompter.ask(QStringLiteral("Are you sure you want to close ") + session.SessionName() +
                                       QStringLiteral("?"),
                                   QStringLiteral("Session Exit Warning"), Prompter::Icon::Question,
                                   Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
        }
        // The current session is cleared only when closeSession returns 0; a declined prompt keeps
        // the window.
        if (close && m_host.closeSession(session) == 0)
            m_host.clearCurrentSession();
        return;
    }
    // At most one queued frame or include is handed over per tick; the clock and animation run
    // only on ticks without one and while the status bar shows.
    if (!takeQueuedWork(screen) && statusBarVisible()) {
        updateClock();
        advanceBusyAnimation();
    }
}

bool frmMDIFrame::takeQueuedWork(ScreenWindow *screen)
{
    // Frames go before includes; each call takes the first item of one list only and reports
    // whether it took anything.
    if (screen && !screen->frames().todoFrames.isEmpty()) {
        QString name = screen->frames().todoFrames.takeFirst();
        ScreenSession *session = m_host.currentSession();
        if (session)
            session->do_gui_command(QStringLiteral("NAVIGATEFRAME"), name);
        return true;
    }
    if (screen && !screen->todoIncludes().isEmpty()) {
        const HTMLType include = screen->todoIncludes().takeFirst();
        ResolveInclude(*screen, include);
        return true;
    }
    return false;
}

void frmMDIFrame::ResolveInclude(ScreenWindow &window, const HTMLType &include)
{
    const QString file = FormFields::IncludeCacheFile(window.screenSession().SessionDir(), include.HtmlName);
    QFile cache(file);
    // A cached include is applied at once from its first line, along with the cache file's path.
    if (cache.open(QIODevice::ReadOnly)) {
        QTextStream in(&cache);
        const QString firstLine = in.readLine();
        window.PopulateHTMLElement(include.HtmlName, include.HTMLType, firstLine, include.FrameName, file);
        return;
    }
    // While the update control is busy the include goes back to the end of the queue, for a later
    // tick.
    if (m_host.updateControlBusy()) {
        window.todoIncludes().append(include);
        return;
    }
    m_host.fetchInclude(include);
}

void frmMDIFrame::updateClock()
{
    if (!systemdate.isValid())
        return;
    // The server time given plus the PC time since: server 10:00:00 set at PC 09:58:00, with the
    // PC now at 09:58:30, shows 10:00:30.
    const QDateTime now = systemdate.addMSecs(pcdate.msecsTo(QDateTime::currentDateTime()));
    const QString date = ServerClock::dateText(now);
    const QString time = ServerClock::timeText(now);
    // Panels are written only when their text changes.
    if (statusPanel(QStringLiteral("DATE")) != date)
        setStatusPanel(QStringLiteral("DATE"), date);
    if (statusPanel(QStringLiteral("TIME")) != time)
        setStatusPanel(QStringLiteral("TIME"), time);
}

void frmMDIFrame::advanceBusyAnimation()
{
    if (!m_host.exchangeInProgress())
        return;
    constexpr int count = int(std::size(kBusyFrames));
    // m_busyFrame runs 1, 2, 3, 4, 1, and so on, since 4 % 4 + 1 gives 1; the frame shown is the
    // array entry one before it.
    m_busyFrame = m_busyFrame % count + 1;
    setStatusPanel(QStringLiteral("TIMING"), kBusyFrames[m_busyFrame - 1]);
}
