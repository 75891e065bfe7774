#pragma once

#include "PrinterSetup.h"
#include "core/DisplaySink.h"
#include "core/MainFrameHost.h"
#include "core/MenuPageChooser.h"
#include "core/PrinterSetupWindow.h"
#include "core/ScreenForms.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

struct AppState;
class BrowserForm;
class ControlFactory;
class CommandServices;
class frmMDIFrame;
class MgrMain;
class objQCCOMM;
class Preferences;
class Prompter;
class ScreenSession;
class Session;
class SessionScreen;
class UpdateControlHost;

// The running program's screen layer: makes the main frame, gives each
// connected session a screen window in it, carries out the sessions' display
// commands there, and lends the main frame and command processing what they
// ask of screens.
class ScreenLayer : public QObject,
                    public DisplaySink,
                    public MainFrameHost,
                    public ScreenForms,
                    public MenuPageChooser,
                    public PrinterSetupWindow
{
    Q_OBJECT
public:
    // Every part given outlives the layer.
    ScreenLayer(AppState &app, CommandServices &commands, const Preferences &prefs, Prompter &prompter,
                MgrMain &manager, objQCCOMM &comm, QObject *parent = nullptr);
    // The screen windows go first, then the main frame.
    ~ScreenLayer() override;

    frmMDIFrame &frame() const { return *m_frame; }
    // Makes the controls host pages embed in the screen windows made from now on.
    // Its report maker also runs the reports of the pages' applets.
    // Its update control maker gives the main window's update control; the cue
    // cards' browsers made from now on get their page bridge from it too.
    void setControlFactory(ControlFactory *factory);
    UpdateControlHost *updateControl() const { return m_updates.get(); }

    // DisplaySink. "SHOWSERVERPAGE" takes the screen file and its page directive.
    QString do_gui_command(Session &session, const QString &command, const QString &data) override;
    Session *activeWindowSession() const override;

    // ScreenForms, MenuPageChooser, PrinterSetupWindow.
    QString submitString(Session &session, const QString &frameName) override;
    bool isBusy(Session &session) override;
    bool isMobileDisplay(Session &session) override;
    MenuPageChoice chooseMenuPage(Session &session, const QList<MenuPage> &pages) override;
    void showPrinterSetup(Session &session) override;

    // MainFrameHost
    ScreenSession *currentSession() const override;
    int sessionCount() const override;
    int closeSession(ScreenSession &screen) override;
    void clearCurrentSession() override;
    bool exchangeInProgress() const override;
    void closeExchangeTiming() override;
    bool updateControlBusy() const override;
    void fetchInclude(const HTMLType &include) override;

    // The session's screen window; nullptr before it was needed.
    BrowserForm *formOf(const Session &session) const;
    // The session the operator works in: the active screen window's, else the manager's.
    SessionScreen *currentScreen() const;
    // Windows that another part of the program opens: not announced as missing.
    void setProvidedWindows(const QStringList &windows) { m_providedWindows = windows; }

private:
    SessionScreen &screenFor(Session &session);
    void ensureForm(SessionScreen &screen);
    void sessionDestroyed(QObject *session);
    // The session lost its connection: its window goes, a new one comes when it connects again.
    void closeForm(SessionScreen &screen);
    SessionScreen *activeWindowScreen() const;
    Session *sessionOf(const ScreenSession &screen) const;
    void installHooks();
    void notAvailable(const QString &what);

    AppState &m_app;
    CommandServices &m_commands;
    const Preferences &m_prefs;
    MgrMain &m_manager;
    objQCCOMM &m_comm;
    std::unique_ptr<frmMDIFrame> m_frame;
    ControlFactory *m_controlFactory = nullptr;
    std::unique_ptr<UpdateControlHost> m_updates;
    std::map<const QObject *, std::unique_ptr<SessionScreen>> m_screens;
    PrinterSetup m_printerSetup;
    QStringList m_providedWindows;
};
