#pragma once

#include "DividerDrag.h"
#include "config/Preferences.h"
#include "keys/KeyMap.h"
#include "screen/MainFrameLink.h"
#include "screen/ScreenWindow.h"

#include <QDateTime>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <optional>

struct AppState;
class MainFrameHost;
class Prompter;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class ServerTools;
class QTimer;
class QToolBar;
class QWidget;
class KeyboardHook;
class CueCardWindows;
class FixedCueCard;
class ScreenSession;
class ExplorerPanel;

// The workstation's main window: the child area with the sessions' screen
// windows, the side panels, the status bar with its keyed panels, and the
// 300 ms timer that loads queued frames and includes and keeps the clock.
class frmMDIFrame : public QMainWindow, public MainFrameLink
{
    Q_OBJECT
public:
    // prefs give the layout and viewing options, prompter asks before a session
    // closes, host answers the frame's questions about sessions, exchanges and
    // includes; all of them outlive the frame.
    frmMDIFrame(const AppState &app, const Preferences &prefs, Prompter &prompter, MainFrameHost &host,
                QWidget *parent = nullptr);
    ~frmMDIFrame() override;

    // Puts a screen window (or another tool window) into the child area.
    QMdiSubWindow *addChild(QWidget *window);
    QMdiArea *mdiArea() const { return m_mdi; }

    // MainFrameLink
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    bool statusBarVisible() const override;
    void setStatusPanel(const QString &key, const QString &text) override;
    QString statusPanel(const QString &key) const override;
    void ShowStatus(const QString &theNewStatus) override;
    QString takePendingStatusText() override;
    void set_busy(ScreenWindow *theBrowser) override;
    void set_ready(ScreenWindow *theBrowser) override;
    void set_client_idle(ScreenWindow *theBrowser) override;
    void setClientLocked(bool locked) override { bClientLocked = locked; }
    bool clientLocked() const override { return bClientLocked; }
    void AdjustMenuOnConnect() override { adjustMenus(true); }
    void AdjustMenuOnDisconnect() override;
    void setServerClock(const QDateTime &server, const QDateTime &pc) override;
    void applyWindowState(const QString &state) override;
    void restoreIfMinimized() override;
    bool isForeground() const override;
    void bringToFront() override;
    void set_gui(const QString &name, const QString &definition, const QString &buttons) override;
    void loadServerMenu(const QString &menuFile) override;
    void showFixedCueCard(const CueCardValues &card) override;
    void closeFixedCueCard() override;
    void setTreeFile(const QString &path) override;
    void clearUpdateFile() override {}
    void floatingCueCard(const CueCardValues &card, const QString &subCommand) override;
    void floatingPage(ScreenSession &session, const QString &pageName, const QString &subCommand) override;
    void openSnapshot(const QString &file) override;
    void printHtml(const QString &file) override;

    bool isbusy() const;
    void setPendingStatusText(const QString &text) { gStatusText = text; }
    // The "STATUS" field of a tagged data file becomes the pending status text.
    void DoUpdateStatus(const QString &filename);
    // Gives the focus to the active child, or to the explorer panel when there is none.
    void checkMDIfocus();
    // One tick of the GUI timer.
    void onGuiTimer();
    // The include's cache file, or the update control when it is not cached.
    void ResolveInclude(ScreenWindow &window, const HTMLType &include);
    // The window layout now, for SaveWindowSettings at exit.
    WindowLayout currentLayout() const;
    void ResizeLeftPanel();
    // In normal state: below 2000 twips the cool bar hides; wider, it shows when the toolbar switch is on.
    void adjustCoolBar(int widthTwips);
    void allowClose() { m_closing = true; }

    // Reads the keyboard map file of the preferences into the active map and
    // tells the hook which Enter keys to capture.
    void LoadKeyMap();
    // Sends the key's command, when it has one, to the current session as a submit command.
    void RunMappedKey(int keyCode, int shift);
    KeyMap &keyMap() { return m_keyMap; }
    // nullptr while the program runs in design mode.
    KeyboardHook *keyboardHook() const { return m_keyHook; }

    bool busyIndicatorShown() const;
    int panelWidthTwips() const { return form_actualPanel; }
    void setPanelWidthTwips(int twips);
    QToolBar *mainToolbar() const { return Toolbar1; }
    // The host's menus, toolbars and side tabs.
    ServerTools &serverTools() const { return *m_tools; }
    const QString &treeFile() const { return m_treeFile; }
    // The hierarchy control of the left panel; it outlives the frame or is taken back with nullptr.
    void setExplorer(ExplorerPanel *explorer);
    ExplorerPanel *explorer() const { return m_explorer; }
    // The floating cue cards, pages, snapshots and print preview.
    CueCardWindows &cueCards() const { return *m_cueCards; }
    FixedCueCard &fixedCueCard() const { return *m_fixedCard; }

Q_SIGNALS:
    // The operator closed the main window; the frame stays until the exit allows it to close.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildStatusBar();
    void adjustMenus(bool enabled);
    void updateClock();
    void advanceBusyAnimation();
    ScreenWindow *activeScreen() const;
    // Loads the active screen's next queued frame or include; false when none waits.
    bool takeQueuedWork(ScreenWindow *screen);
    void tileHorizontally();
    // The hook's report: keys released while the main frame is the foreground window.
    void onKeyCaptured(int keyCode, int shift, QWidget *target);
    // Any other key released: in a screen window or the hierarchy panel it runs its command.
    void onKeyReleased(int keyCode, int shift, QWidget *target);
    void submitMapped(ScreenSession *session, const QString &command);
    // The key went to a cue card: a floating window or the fixed one.
    bool inCueCard(const QWidget *target) const;

    const AppState &m_app;
    const Preferences &m_prefs;
    Prompter &m_prompter;
    MainFrameHost &m_host;
    QMdiArea *m_mdi = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *toolBut = nullptr;
    QToolBar *actionToolBar = nullptr;
    QToolBar *logoBand = nullptr;
    QLabel *QuorLogo = nullptr;
    QAction *m_logoAction = nullptr;
    QWidget *panelLeft = nullptr;
    QWidget *panelRight = nullptr;
    QWidget *panelBottom = nullptr;
    QTabBar *tabsRight = nullptr;
    QTabBar *tabsBottom = nullptr;
    ServerTools *m_tools = nullptr;
    QLabel *lblDivider = nullptr;
    QWidget *treePanel = nullptr;
    QWidget *cuePanel = nullptr;
    FixedCueCard *m_fixedCard = nullptr;
    QMap<QString, QLabel *> m_panels;
    QTimer *tmrGUI = nullptr;
    CueCardWindows *m_cueCards = nullptr;
    KeyMap m_keyMap;
    KeyboardHook *m_keyHook = nullptr;

    bool bClientLocked = false;
    QString gStatusText;
    QDateTime systemdate;
    QDateTime pcdate;
    int m_busyFrame = 1;
    QString m_lastStatusKey;
    QString m_treeFile;
    ExplorerPanel *m_explorer = nullptr;
    QString m_fixedCueCard;
    DividerDrag m_divider;
    bool m_closing = false;
    int form_actualWidth = 0;
    int form_actualHeight = 0;
    int form_actualTop = 0;
    int form_actualLeft = 0;
    int form_actualPanel = 0;
};
