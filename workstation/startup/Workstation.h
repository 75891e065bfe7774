#pragma once

#include "core/AppState.h"
#include "core/SessionManagerHost.h"
#include "hostlink/objQCCOMM.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AppletClasses;
class AutomationWindows;
class CommandServices;
class CORVA;
class CorvaContext;
class CorvaService;
class MgrMain;
class OutputDispatch;
namespace qc {
class Components;
}
namespace qcws {
class ConnectionFile;
class clsDataServer;
} // namespace qcws
class Preferences;
class Prompter;
class SessionAppletHost;
class StartupUi;
struct FirstConnection;

// The program's life: the start-up sequence, ConfirmExit, and the unload at
// the end of the exit sequence that the session manager's tick drives.
class Workstation : public QObject, public QccommClient, private SessionManagerHost
{
    Q_OBJECT
public:
    struct Options
    {
        QString programDir;  // ends in "/"
        QString executable;  // this program's file
        QString commandLine; // the arguments as one text
    };

    Workstation(Options options, Prompter &prompter, StartupUi *ui = nullptr, QObject *parent = nullptr);
    ~Workstation() override;

    void setUi(StartupUi *ui);
    // The windows the automation object opens for the workbench; given
    // before start(), none shows nothing.
    void setAutomationWindows(AutomationWindows *windows);

    // Runs start-up; false when it failed and the program must end (the
    // operator has been told why).
    bool start();
    // The answer to "may the program close?"; sets the manager's Exiting.
    bool ConfirmExit();
    // The operator asked to close (close box, File Exit): the next tick asks.
    void requestExit();
    // The system ends the session: no questions, everything closes.
    void queryUnload();

    AppState &state() { return m_state; }
    Preferences &preferences() { return *m_prefs; }
    MgrMain &manager() { return *m_manager; }
    CommandServices &commands() { return *m_commands; }
    // The sessions' applets; made by start().
    SessionAppletHost &applets() { return *m_applets; }
    objQCCOMM &comm() { return m_comm; }
    // What the automation objects share; none before start().
    CorvaContext *automation() const { return m_automation.get(); }
    // The automation class on the session bus; none before start().
    CorvaService *corvaService() const { return m_corvaService.get(); }
    // The program's own component set: the automation object is made in
    // process, so the program's controls never call their own program over
    // the bus. None before start().
    qc::Components *components() const { return m_components.get(); }

    // QccommClient
    int sendToHost(const QString &taskId, const QByteArray &bytes) override;
    void signOnRequested() override;
    void windowEnd(const QString &taskId, int code) override;

Q_SIGNALS:
    // Start-up failed or the exit sequence ended; the event loop should end.
    void finished(int exitCode);

private:
    void unload();
    void startAutomation();
    void endAutomation();
    void fail(const QString &text);

    // SessionManagerHost
    bool mayExit() override;
    void pollOutput() override;
    bool askSignOn(bool encrypted, QString *user, QString *password) override;
    void runMenuCommand(Session &session, const QString &command) override;
    bool leaveEmbeddedMode() override;

    Options m_options;
    Prompter &m_prompter;
    StartupUi *m_ui;
    AppState m_state;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<qcws::ConnectionFile> m_connections;
    std::unique_ptr<qcws::clsDataServer> m_dataServer;
    std::unique_ptr<CommandServices> m_commands;
    std::unique_ptr<AppletClasses> m_appletClasses;
    std::unique_ptr<SessionAppletHost> m_applets;
    MgrMain *m_manager = nullptr;
    OutputDispatch *m_dispatch = nullptr;
    objQCCOMM m_comm;
    AutomationWindows *m_automationWindows = nullptr;
    std::unique_ptr<CorvaContext> m_automation;
    std::unique_ptr<CorvaService> m_corvaService;
    std::unique_ptr<qc::Components> m_components;
    // The session manager's own automation object (objCorva), held until the
    // exit sequence has closed the last session.
    std::unique_ptr<CORVA> m_objCorva;
    bool m_unloaded = false;
};
