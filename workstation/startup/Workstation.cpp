/*
 * Builds the program's parts, runs start-up and tears everything down at exit. The constructor
 * makes only the preferences and the command services; start() then loads preferences and
 * connection pools, clears stale work directories, looks up the host, and makes the work
 * directory, the table store, the session manager, the applets, the output dispatch and the host
 * link. After that it opens the grid table, shows the windows, starts automation and makes the
 * first connection. Exit goes through requestExit, then the manager's tick calling mayExit
 * (ConfirmExit), then unload, which emits finished; queryUnload takes the same path without
 * asking.
 */
#include "Workstation.h"

#include "FirstConnection.h"
#include "HostIdentity.h"
#include "InstanceDetector.h"
#include "StartupUi.h"
#include "WorkDirectory.h"
#include "applets/SessionAppletHost.h"
#include "automation/CORVA.h"
#include "automation/CorvaContext.h"
#include "automation/CorvaService.h"
#include "commands/CommandProcessor.h"
#include "commands/CommandServices.h"
#include "components/ComponentServer.h"
#include "components/Components.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/Prompter.h"
#include "dispatch/OutputDispatch.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "stores/ScratchPad.h"
#include "stores/clsDataServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Only the preferences object is built here (LoadPreferences runs in start()); it must exist first
// because CommandServices is given references to it and to m_state, m_prompter and m_comm.
Workstation::Workstation(Options options, Prompter &prompter, StartupUi *ui, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_prompter(prompter)
{
    m_prefs = std::make_unique<Preferences>(m_options.programDir);
    m_commands = std::make_unique<CommandServices>(m_state, *m_prefs, m_prompter, m_comm);
    setUi(ui);
}

// A null ui is allowed: then there is no splash, no main window and no sign-on dialog, and
// askSignOn answers false.
void Workstation::setUi(StartupUi *ui)
{
    m_ui = ui;
    if (m_ui)
        connect(m_ui, &StartupUi::closeRequested, this, &Workstation::requestExit);
}

// Automation ends first because CorvaContext holds a reference to *m_manager. The manager is
// deleted explicitly because ~QObject would delete it as a child only after the unique_ptr members
// it references (store, preferences, connections) are already destroyed.
Workstation::~Workstation()
{
    endAutomation();
    // The manager's sessions go before the parts they use.
    delete m_manager;
    m_manager = nullptr;
}

// May be called before or after start(); once the context exists it gets the windows at once,
// otherwise startAutomation hands them on.
void Workstation::setAutomationWindows(AutomationWindows *windows)
{
    m_automationWindows = windows;
    if (m_automation)
        m_automation->setWindows(windows);
}

// Needs m_manager, so start() calls it only after making the manager and before
// m_manager->start(). The context is built first and the manager's own CORVA object is registered
// on it. The component factory makes a fresh CORVA per request on that context. The manager's
// object is exported on the session bus only when the service started.
void Workstation::startAutomation()
{
    m_automation = std::make_unique<CorvaContext>(*m_manager, static_cast<SessionManagerHost &>(*this));
    m_automation->setWindows(m_automationWindows);
    m_objCorva = std::make_unique<CORVA>(*m_automation);
    m_automation->setManagerObject(m_objCorva.get());
    // The signal can still arrive after endAutomation, so the context is checked on each call.
    connect(m_commands.get(), &CommandServices::sessionChooserCloseRequested, this, [this] {
        if (m_automation)
            m_automation->windows().closeSessionChooser();
    });
    m_components = std::make_unique<qc::Components>(m_options.programDir);
    // Once m_automation is reset the factory yields nullptr instead of an object over a destroyed
    // context.
    m_components->addLocalClass(CorvaService::kProgId, [this]() -> QObject * {
        return m_automation ? new CORVA(*m_automation) : nullptr;
    });
    m_corvaService = std::make_unique<CorvaService>(*m_automation);
    // Shell clients hold no references (each gdbus call is a connection of its
    // own): they find the manager's own object under its class name.
    if (m_corvaService->start(QDBusConnection::sessionBus()))
        m_corvaService->server()->exportObject(m_objCorva.get(), CorvaService::kClassName);
}

// The clients' objects end with the service, then the manager's own, then
// what they share; all before the manager they use.
void Workstation::endAutomation()
{
    m_corvaService.reset();
    m_components.reset();
    // May already be empty: lastSessionClosed and queryUnload reset it earlier, and resetting an
    // empty pointer does nothing.
    m_objCorva.reset();
    m_automation.reset();
}

// Callers return false from start() right after this, so the operator has seen the reason before
// finished.
void Workstation::fail(const QString &text)
{
    m_prompter.inform(text, QStringLiteral("Error initializing Corva"), Prompter::Icon::Information);
}

bool Workstation::start()
{
    // Command line: an embedded start works from the program directory.
    const QString &line = m_options.commandLine;
    // A case-sensitive substring test: any argument containing "Embed", such as "/Embedded",
    // selects embedded mode.
    m_state.Embedded = line.contains(QLatin1String("Embed"));
    if (m_state.Embedded)
        QDir::setCurrent(m_options.programDir);
    m_state.NextOfflineTaskId = 30000;
    m_state.FirstChooseSession = true;

    // Splash.
    if (m_ui)
        m_ui->showSplash();
    // start() runs without returning to the event loop, so events are processed here to let the
    // splash paint before the long loading steps.
    QCoreApplication::processEvents();

    // Preferences, connection file and command access.
    m_state.ProgramDir =
        m_options.programDir.endsWith(u'/') ? m_options.programDir : m_options.programDir + u'/';
    // Must run before the connection file is opened, since that file's path comes from the
    // preferences.
    m_prefs->LoadPreferences();
    m_connections = std::make_unique<qcws::ConnectionFile>(m_prefs->connectionFile());
    m_connections->LoadPools();
    m_state.CaptionText = m_prefs->caption();
    // Access is denied only when there is no "qcwbench" file in the program directory and the
    // preferences grant nothing; the file alone gives access. ProgramDir was given its trailing
    // "/" just above, so the concatenation forms a path.
    m_state.NoCommandAccess = !QFileInfo::exists(m_state.ProgramDir + QStringLiteral("qcwbench")) &&
                              !m_prefs->commandAccessGranted();
    m_prefs->setNoCommandAccess(m_state.NoCommandAccess);
    // The exit warning is needed even when no main window loads (embedded).
    m_prefs->ReadViewingOptions();

    // Work directories left by crashed runs, unless another copy still uses one.
    if (!InstanceDetector::anotherInstanceRuns(m_options.executable))
        WorkDirectory::removeOld(m_prefs->tempDir());

    // Host name and address: a failed lookup is told, the start goes on.
    const HostIdentity host = HostIdentity::lookup();
    // When the name lookup failed both messages are shown; otherwise only an address failure is.
    // Start goes on either way with whatever the lookup returned.
    if (!host.nameError.isEmpty()) {
        m_prompter.inform(host.nameError);
        m_prompter.inform(host.addressError);
    } else if (!host.addressError.isEmpty()) {
        m_prompter.inform(host.addressError);
    }
    m_state.HostName = host.name;
    m_state.HostAddress = host.address;

    // Work directory, session manager, output dispatch and the host library.
    m_state.WorkDir = WorkDirectory::create(m_prefs->tempDir());
    // Nothing made so far needs undoing (no work directory exists), so start() just reports and
    // returns false.
    if (m_state.WorkDir.isEmpty()) {
        fail(QStringLiteral(
            "Could not create temporary directory.  If Windows Explorer is open to an older one, "
            "please press the 'UP' button or close it, then restart Corva."));
        return false;
    }

    // The table store goes before the manager: the sessions keep their history there.
    m_dataServer =
        std::make_unique<qcws::clsDataServer>(qcws::TablePathPolicy({m_state.ProgramDir, m_state.WorkDir}));
    m_dataServer->setMessageHandler([this](const QString &text) { m_prompter.inform(text); });
    // The manager takes references to the state, host link, preferences, prompter, connections and
    // store; the destructor deletes it before those members go. m_comm is not yet initialized at
    // this point.
    m_manager = new MgrMain({m_state, m_comm, *m_prefs, m_prompter, *m_connections, *m_dataServer}, *this,
                            *m_commands, this);
    // After the last session closes the manager's automation object is dropped, the window layout
    // is saved (nullopt without a UI), and every window but the manager's is unloaded.
    connect(m_manager, &MgrMain::lastSessionClosed, this, [this] {
        m_objCorva.reset();
        m_prefs->SaveWindowSettings(m_ui ? m_ui->currentLayout() : std::nullopt);
        if (m_ui)
            m_ui->unloadAllButManager();
    });
    connect(m_manager, &MgrMain::unloadRequested, this, &Workstation::unload);
    // One applet host is shared by the command services and the manager, so both reach the same
    // applets.
    m_appletClasses = AppletClasses::registered(m_state.ProgramDir);
    m_applets = std::make_unique<SessionAppletHost>(*m_commands, *m_appletClasses);
    m_commands->setAppletHost(m_applets.get());
    m_manager->setAppletHost(m_applets.get());
    // Parented to this; m_dispatch stays null until here, so pollOutput does nothing earlier.
    auto *dispatch = new OutputDispatch(m_state, m_comm, *m_manager, m_prompter, this);
    m_dispatch = dispatch;
    // A new CommandProcessor is made for each host command; a command arriving with no session is
    // dropped.
    connect(dispatch, &OutputDispatch::hostCommand, this, [this](Session *s, const QString &command) {
        if (s)
            CommandProcessor(*m_commands).ProcessCommand(*s, command, false, QStringLiteral("NO_HISTORY"));
    });
    // Records whose windows are not part of the program yet go to the trace.
    connect(dispatch, &OutputDispatch::unhandled, this, [this](Session *s, const OutputRecord &r) {
        m_comm.LogEvent(s->task_id(), r.object, QStringLiteral("NOHANDLER"), r.kind);
    });
    connect(dispatch, &OutputDispatch::appletData, this,
            [this](Session *s, const QString &applet, const QString &data) {
                m_applets->passAppletData(*s, applet, data);
            });
    // The manager and this object (as QccommClient) are handed to the host link. On failure only
    // the new work directory is removed; the store and manager remain until destruction.
    if (!m_comm.initialize(m_state.ProgramDir, m_state.WorkDir, m_manager, this)) {
        fail(QStringLiteral(
                 "Unable to initialize qccomm.  Check to make sure %1 is in the program directory (%2), "
                 "and that this is the directory you want to run QCpro from.")
                 .arg(QString::fromLatin1(objQCCOMM::kLibraryFile),
                      QDir::toNativeSeparators(m_state.ProgramDir)));
        WorkDirectory::remove(m_state.WorkDir);
        return false;
    }

    // Tracing: an old trace goes before tracing starts, so the new one is kept.
    if (m_prefs->deleteLogOnStartup() && !m_prefs->logFile().isEmpty())
        QFile::remove(m_prefs->logFile());
    m_comm.LogChange(m_prefs->logging(), m_prefs->logFile());
    // Later changes to the logging options reach the host link through this connection as well as
    // through the call just above.
    connect(m_prefs.get(), &Preferences::logChanged, this,
            [this](bool on, const QString &file) { m_comm.LogChange(on, file); });
    // The state always takes the new caption; only an active session, if any, is told to redraw
    // it.
    connect(m_prefs.get(), &Preferences::captionChanged, this, [this](const QString &caption) {
        m_state.CaptionText = caption;
        if (Session *active = m_manager->activeSession())
            active->do_gui_command(QStringLiteral("CAPTION"), QString());
    });

    // The grid configuration table.
    m_state.GridTable = m_dataServer->dbOpenTable(m_state.ProgramDir + QStringLiteral("gridconf.txt"), true);
    // The handle opened from gridconf.txt with unique keys is kept in the state and also given to
    // the store.
    m_dataServer->setGridTable(m_state.GridTable);

    // Design mode and the placeholder session.
    m_state.DesignMode =
        QFileInfo(m_options.executable).fileName().contains(QLatin1String("quorprof"), Qt::CaseInsensitive);

    // The main window (none when embedded).
    if (!m_state.Embedded && m_ui)
        m_ui->loadMainWindow(*m_prefs, m_prompter, *m_manager, m_comm);
    // The splash closes in both modes, after the main window (if any) has been loaded.
    if (m_ui)
        m_ui->closeSplash();
    if (!m_state.Embedded && m_ui)
        m_ui->showMainWindow();

    // Automation comes before m_manager->start(), so the manager's CORVA object already exists
    // when the manager runs.
    startAutomation();
    m_manager->start();

    // The first connection the command line or the preferences name.
    const FirstConnection first = FirstConnection::choose(line, m_state.Embedded, *m_prefs);
    // Any other kind connects nothing, leaving the operator to choose.
    if (first.kind == FirstConnection::Kind::Partner)
        m_manager->connectPartner(first.name);
    else if (first.kind == FirstConnection::Kind::Pool)
        m_manager->connectPool(first.name);
    return true;
}

// The manager asks through SessionManagerHost; the answer and the Exiting flag both come from
// ConfirmExit.
bool Workstation::mayExit()
{
    return ConfirmExit();
}

void Workstation::pollOutput()
{
    if (m_dispatch)
        m_dispatch->poll();
}

// False without a UI; otherwise the UI fills user and password and gives the answer.
bool Workstation::askSignOn(bool encrypted, QString *user, QString *password)
{
    return m_ui && m_ui->askSignOn(encrypted, user, password);
}

void Workstation::runMenuCommand(Session &session, const QString &command)
{
    m_commands->windowEnd(session, command);
}

// Returns false when not embedded, so a second call cannot load another main window. Without a UI
// the mode is still cleared and true is returned.
bool Workstation::leaveEmbeddedMode()
{
    if (!m_state.Embedded)
        return false;
    // The steps start-up left out when embedded.
    m_state.Embedded = false;
    if (m_ui) {
        m_ui->loadMainWindow(*m_prefs, m_prompter, *m_manager, m_comm);
        m_ui->showMainWindow();
    }
    return true;
}

// The question is asked only when the exit warning option is on. Only a No answer returns false
// and leaves the manager untouched; any other answer, or no preferences, marks the manager as
// exiting.
bool Workstation::ConfirmExit()
{
    if (m_prefs && m_prefs->viewing().showExitWarning &&
        m_prompter.ask(QStringLiteral("Are you sure you want to close Corva?"),
                       QStringLiteral("QCpro Exit Warning"), Prompter::Icon::Question,
                       Prompter::Buttons::YesNo) == Prompter::Answer::No) {
        return false;
    }
    if (m_manager)
        m_manager->setExiting(true);
    return true;
}

// Only flags the manager; the question comes on its next tick.
void Workstation::requestExit()
{
    if (m_manager)
        m_manager->setAboutToExit(true);
}

// Does nothing before the manager exists or after unload. Sessions end and windows unload before
// the manager releases its CORVA object and that object is dropped; unload then stops the manager
// again, which is a repeat.
void Workstation::queryUnload()
{
    if (!m_manager || m_unloaded)
        return;
    m_manager->stop();
    m_manager->endAllSessions();
    if (m_ui)
        m_ui->unloadAllButManager();
    m_manager->setHoldsCorva(false);
    m_objCorva.reset();
    unload();
}

// m_unloaded makes this run once, whichever path (queryUnload, unloadRequested) reaches it first.
// The scratch pad and tables close before the host link ends, and the work directory is kept only
// when debugging information is to be kept.
void Workstation::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_manager)
        m_manager->stop();
    if (m_dataServer) {
        qcws::ScratchPad(*m_dataServer, m_state.ProgramDir).close();
        m_dataServer->closeAll(); // the sessions keep the store until the manager goes
    }
    // The close message is sent while the link is still open, before EndCommunications.
    m_comm.GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("CLOSE"));
    m_comm.EndCommunications();
    if (!m_prefs->keepDebuggingInfo())
        WorkDirectory::remove(m_state.WorkDir);
    Q_EMIT finished(0);
}

// -1 when no manager exists yet.
int Workstation::sendToHost(const QString &taskId, const QByteArray &bytes)
{
    return m_manager ? m_manager->sendToHost(taskId, bytes) : -1;
}

// Dropped when no manager exists yet.
void Workstation::signOnRequested()
{
    if (m_manager)
        m_manager->signOnRequested();
}

// Dropped when no manager exists yet.
void Workstation::windowEnd(const QString &taskId, int code)
{
    if (m_manager)
        m_manager->windowEnd(taskId, code);
}
