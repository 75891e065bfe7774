#pragma once

#include "HostExchange.h"
#include "ProgramLauncher.h"
#include "core/AppletHost.h"
#include "core/ClipboardPages.h"
#include "core/MenuPageChooser.h"
#include "core/PrinterSetupWindow.h"
#include "core/RuleForms.h"
#include "core/ScreenForms.h"
#include "core/SessionCommandEntry.h"
#include "core/WebPages.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct AppState;
class objQCCOMM;
class Preferences;
class Prompter;
class Session;

// A screen without windows: no form to read; the session's own states say
// whether it is busy or mobile.
class SessionStateForms : public ScreenForms
{
public:
    QString submitString(Session &session, const QString &frameName) override;
    bool isBusy(Session &session) override;
    bool isMobileDisplay(Session &session) override;
};

// Where command processing meets the layers around it: the host library, the
// screen window's forms, applets, the clipboard pages, windows of other
// subsystems. One per program: the program makes it and gives it to what
// needs it, the session manager among them for the sessions' Execute.
//
// Each layer answers through its interface. The screen layer (forms, menu page
// choice, printer setup) is made after command processing and gives itself
// through its setter; applets, clipboard pages and rule forms are not part of
// the program yet. A layer that was not given takes the failure path: no
// form, no applet (announced with appletRequested), the choice cancelled, the
// printer setup announced with windowRequested, help and addresses through
// the desktop's browser.
class CommandServices : public QObject, public SessionCommandEntry
{
    Q_OBJECT
public:
    // prefs are the program's, loaded or not yet; comm is the host library, loaded or not yet.
    CommandServices(AppState &state, Preferences &prefs, Prompter &prompter, objQCCOMM &comm,
                    QObject *parent = nullptr);
    ~CommandServices() override;

    AppState &state() { return m_state; }
    Preferences &prefs() { return m_prefs; }
    Prompter &prompter() { return m_prompter; }
    // The host library itself: the trace and the offline answers.
    objQCCOMM &comm() { return m_comm; }
    HostExchange &host() { return m_host ? *m_host : m_library; }
    void setHost(HostExchange *host) { m_host = host; }
    ProgramLauncher &launcher() { return m_launcher ? *m_launcher : m_desktop; }
    void setLauncher(ProgramLauncher *launcher) { m_launcher = launcher; }

    // The layers that answer; nullptr gives back the failure path.
    void setScreenForms(ScreenForms *forms);
    void setMenuPageChooser(MenuPageChooser *chooser);
    void setPrinterSetupWindow(PrinterSetupWindow *window);
    void setAppletHost(AppletHost *applets);
    void setClipboardPages(ClipboardPages *pages);
    void setRuleForms(RuleForms *forms);
    void setWebPages(WebPages *pages);
    bool hasMenuPageChooser() const;
    bool hasPrinterSetupWindow() const { return m_printerSetup != nullptr; }

    ScreenForms &screenForms() { return *m_forms; }
    MenuPageChooser &menuPageChooser() { return *m_chooser; }
    AppletHost &applets() { return *m_applets; }
    ClipboardPages &clipboardPages() { return *m_clipboard; }
    RuleForms &ruleForms() { return *m_ruleForms; }
    WebPages &webPages() { return *m_webPages; }

    bool workbenchRegistered() const { return m_workbenchRegistered; }
    void setWorkbenchRegistered(bool registered) { m_workbenchRegistered = registered; }
    // Values handed between the workstation and its applets ("filetype", "filekey").
    QString scratchValue(const QString &name) const { return m_scratchValues.value(name); }
    void setScratchValue(const QString &name, const QString &value) { m_scratchValues.insert(name, value); }

    // SessionCommandEntry: the session's operations through SessionCommands.
    QString Execute(Session &session, const QString &operation, const QString &applet_id,
                    const QString &theData) override;

    bool isBusy(Session &session) { return screenForms().isBusy(session); }
    bool isMobileDisplay(Session &session) { return screenForms().isMobileDisplay(session); }
    QString toApplet(Session &session, const QString &applet, const QString &command, const QString &data)
    {
        return applets().appletCommand(session, applet, command, data);
    }
    // The printer setup dialog, or its window announced.
    void printerSetup(Session &session);
    void soundBeep();
    // The host library's window end: "GQUAWINDOWEND:ALL" closes the session's
    // report window and list applets, "GQUAWINDOWEND:POP" the report window's pop-up.
    void windowEnd(Session &session, const QString &command);

    // What command processing did, announced with the signals below.
    void requestWindow(Session &session, const QString &window, const QString &argument = QString());
    void setHistorySession(Session &session);
    void closeSessionChooser(Session &session);
    void markExchangeSent(Session &session, bool forced);
    void requestExit();

    // Test seam: the beep instead of the application's.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

Q_SIGNALS:
    // A window of another subsystem should open for the session: "ACTIONWIZARD",
    // "ACTIONCOMPLETER", "CACHEREVIEW", "CACHESYNC", "CACHESYNCALL", "UPLOAD",
    // "HIERARCHY" (argument "POINT" or "OPERATOR"), "FIND", "SCRATCHPAD",
    // "MESSAGELOG" (argument "OPEN" or "CLOSE"), "CONNECTSELECTION" (argument
    // "ONLINE" or "OFFLINE"), "USERPREFERENCES", "CONFIGURATION", "ABOUT",
    // "PRINTSETUP" (without a printer setup window), "WORKBENCH" (argument "SHOWAPP"),
    // and for display objects of the host "ITEMAUDIT", "MGMT_REPORT_OPERATOR",
    // "MGMT_REPORT_POINT" (argument the data file), "MOBILEREFRESH", "MOBILEUPLOAD".
    // Only what the operator asked for: a window that is missing may say so.
    void windowRequested(Session *session, const QString &window, const QString &argument);
    // The command history window, when it is open, now serves this session.
    void historySessionChanged(Session *session);
    // The workbench's session chooser closes when it is open.
    void sessionChooserCloseRequested(Session *session);
    // An applet command that no applet host took (applet, command, data); a
    // command that closes an applet ("CLOSE", "APPLETEXIT") is not announced.
    void appletRequested(Session *session, const QString &applet, const QString &command,
                         const QString &data);
    // A host exchange was sent for the session (the exchange timing starts here).
    void exchangeSent(Session *session, bool forced);
    // The workstation should end (the exit sequence runs on the next tick).
    void exitRequested();

private:
    class NoScreen;
    class NoClipboard;
    class NoRuleForms;
    class DesktopPages;

    AppState &m_state;
    Preferences &m_prefs;
    Prompter &m_prompter;
    objQCCOMM &m_comm;
    LibraryExchange m_library;
    HostExchange *m_host = nullptr;
    DesktopLauncher m_desktop;
    ProgramLauncher *m_launcher = nullptr;

    // What answers when no layer was given.
    std::unique_ptr<NoScreen> m_noScreen;
    std::unique_ptr<AppletHost> m_noApplets;
    std::unique_ptr<NoClipboard> m_noClipboard;
    std::unique_ptr<NoRuleForms> m_noRuleForms;
    std::unique_ptr<DesktopPages> m_desktopPages;

    ScreenForms *m_forms;
    MenuPageChooser *m_chooser;
    PrinterSetupWindow *m_printerSetup = nullptr; // none: the window is announced
    AppletHost *m_applets;
    ClipboardPages *m_clipboard;
    RuleForms *m_ruleForms;
    WebPages *m_webPages;
    std::function<void()> m_beep;

    bool m_workbenchRegistered = false;
    QHash<QString, QString> m_scratchValues;
};
