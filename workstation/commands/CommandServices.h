#pragma once

#include "HostExchange.h"
#include "MenuPageChoice.h"
#include "ProgramLauncher.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

struct AppState;
class Session;

// Where command processing meets the layers around it: the host library, the
// screen window's forms, applets, the clipboard pages, windows of other
// subsystems. One per program, kept by the session manager. A layer that is
// not part of the program leaves its function empty: the command then takes
// its failure path, or announces the request with windowRequested.
class CommandServices : public QObject
{
    Q_OBJECT
public:
    explicit CommandServices(AppState &state, QObject *parent = nullptr);
    ~CommandServices() override;

    // The services of the program: the session manager's child (made on first
    // use), or a process-wide one when there is no session manager.
    static CommandServices &of(AppState &state);

    AppState &state() { return m_state; }
    HostExchange &host() { return m_host ? *m_host : m_library; }
    void setHost(HostExchange *host) { m_host = host; }
    ProgramLauncher &launcher() { return m_launcher ? *m_launcher : m_desktop; }
    void setLauncher(ProgramLauncher *launcher) { m_launcher = launcher; }

    // The submit text of a frame of the session's screen ("" without a form).
    std::function<QString(Session &, const QString &frameName)> obtainSubmitString;
    // True while the main window shows the busy state; without a main window
    // the session's own state says it.
    std::function<bool(Session &)> mainWindowBusy;
    // True while the session's screens are in the mobile display state.
    std::function<bool(Session &)> mobileDisplay;
    // A command for an applet of the session; the applet's answer.
    std::function<QString(Session &, const QString &applet, const QString &command, const QString &data)>
        appletCommand;
    // True while the named applet runs for the session.
    std::function<bool(Session &, const QString &applet)> appletActive;
    // A clipboard page command; its answer.
    std::function<QString(Session &, const QString &subCommand, const QString &data)> clipboardCommand;
    // The rule form method with four parameters: its result when it answered 1.
    std::function<std::optional<QString>(Session &, const QStringList &parameters)> ruleFormMethod;
    // The selection window of menu editing: the operator picks one of the
    // screen's pages to edit or to review, or cancels.
    std::function<MenuPageChoice(Session &, const QList<MenuPage> &pages)> chooseMenuPage;
    // The printer setup dialog.
    std::function<void(Session &)> printerSetup;
    // Help pages; the desktop's browser by default.
    std::function<bool(const QUrl &)> showHelpPage;
    // An address in the outside web browser; the desktop's browser by default.
    std::function<bool(const QUrl &)> openInBrowser;
    std::function<void()> beep;

    bool WorkbenchRegistered = false;
    // Values handed between the workstation and its applets ("filetype", "filekey").
    QHash<QString, QString> scratchValues;

    bool isBusy(Session &session);
    bool isMobileDisplay(Session &session);
    QString toApplet(Session &session, const QString &applet, const QString &command, const QString &data);
    void soundBeep();
    // The host library's window end: "GQUAWINDOWEND:ALL" closes the session's
    // report window and list applets, "GQUAWINDOWEND:POP" the report window's pop-up.
    void windowEnd(Session &session, const QString &command);

Q_SIGNALS:
    // A window of another subsystem should open for the session: "ACTIONWIZARD",
    // "ACTIONCOMPLETER", "CACHEREVIEW", "CACHESYNC", "CACHESYNCALL", "UPLOAD",
    // "HIERARCHY" (argument "POINT" or "OPERATOR"), "FIND", "SCRATCHPAD",
    // "MESSAGELOG" (argument "OPEN" or "CLOSE"), "CONNECTSELECTION" (argument
    // "ONLINE" or "OFFLINE"), "USERPREFERENCES", "CONFIGURATION", "ABOUT",
    // "PRINTSETUP" (without printerSetup), "WORKBENCH" (argument "SHOWAPP").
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
    AppState &m_state;
    LibraryExchange m_library;
    HostExchange *m_host = nullptr;
    DesktopLauncher m_desktop;
    ProgramLauncher *m_launcher = nullptr;
};
