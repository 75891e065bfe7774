/*
 * Holds one session's state across its connections. UpdateConnection runs when a connection ID
 * arrives: it prepares the session directory, opens the command history, reads the host version
 * and prepares automatic sign-on. READY broadcasts from the host decide whether an operator is
 * signed on, and DoDisconnect undoes the per-connection state so the next UpdateConnection starts
 * fresh. Display commands go to the manager's display sink, applet calls to its applet host,
 * command entry to its command entry object.
 */
#include "Session.h"

#include "HostSocket.h"
#include "MgrMain.h"
#include "SessionsLog.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/AppletHost.h"
#include "core/DisplaySink.h"
#include "core/SessionCommandEntry.h"
#include "dyncall/DynamicCaller.h"
#include "hostlink/objQCCOMM.h"
#include "stores/DataServerObject.h"
#include "stores/ScratchPad.h"
#include "stores/clsDataServer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <pwd.h>
#include <unistd.h>

// Sent to the host as CLIENT-VERSION in the client description page.
const char *const Session::kClientVersion = "Release 6.6       [build 6.62.0002 : 01-Nov-00]";

namespace {

QString loginUserName()
{
    // The name from the password database for the real user ID, or the USER variable when there is
    // no entry.
    if (const passwd *pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

void copyIfMissing(const QString &from, const QString &to)
{
    // A file already in place is never overwritten, so one the operator changed stays as it is.
    if (QFileInfo::exists(from) && !QFileInfo::exists(to))
        QFile::copy(from, to);
}

} // namespace

Session::Session(MgrMain &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_parts(manager.parts()), m_state(m_parts.state)
{
    // Until a connection exists the session directory is the program directory; DeleteCache uses
    // this to delete nothing.
    m_sessionDir = m_state.ProgramDir;
}

Session::~Session()
{
    if (m_winsockInstance)
        m_winsockInstance->release();
}

void Session::UpdateConnection(const QString &szSessionId)
{
    m_mySessionID = szSessionId;
    const QString n = directoryName();
    // Each connection ID gets its own directory under the program directory, ending in a slash so
    // file names append directly.
    m_sessionDir = m_state.ProgramDir + n + u'/';
    m_sessionStart = QDateTime::currentDateTime();
    m_sessionDate = m_sessionStart.date();

    // The pointer files live in the session directory, where the explorer panel looks for its tree.
    const QString ptr = m_sessionDir + n + QStringLiteral(".ptr");
    if (!QFileInfo::exists(m_sessionDir)) {
        QDir().mkpath(m_sessionDir);
        copyIfMissing(m_state.ProgramDir + QStringLiteral("initial.ptr"), ptr);
        copyIfMissing(m_state.ProgramDir + QStringLiteral("quortree.ptr"),
                      m_sessionDir + n + QStringLiteral("wb.ptr"));
    }
    // One folder for the toolbar files and their cache: the two spellings were one on the old platform.
    QDir(m_sessionDir).mkpath(QStringLiteral("toolbars"));
    // An existing directory that lacks its pointer file gets one too; a present one is left alone.
    copyIfMissing(m_state.ProgramDir + QStringLiteral("initial.ptr"), ptr);

    check_history_table();

    // Asked once per connection, since DoDisconnect sets it back to zero. Major 6 and minor 62
    // give 6.62; empty answers make "." and so 0, and the next connection asks again.
    if (m_curVersionNum == 0) {
        const QString major = m_parts.comm.GetData(m_mySessionID, QStringLiteral("ZCXMAJOR"));
        const QString minor = m_parts.comm.GetData(m_mySessionID, QStringLiteral("ZCXMINOR"));
        m_curVersionNum = QString(major + u'.' + minor).toDouble();
    }

    // The manager ends the session this one stood in for before this one is shown as connected.
    if (m_failback && m_secondarySession)
        m_manager.failbackConnected(*this);

    m_connected = true;
    do_gui_command(QStringLiteral("STATE"), QStringLiteral("CONNECTED"));

    // Runs after the connected state is set, so the sign-on details are ready for the host's first
    // screen.
    prepareAutoSignOn();
}

void Session::prepareAutoSignOn()
{
    // Only once per connection: DoDisconnect clears the processed flag.
    if (m_parts.prefs.useAutoLogin() && !m_processedAutoLogin) {
        m_autoSignOn = ObtainLoginInfo();
        m_processedAutoLogin = true;
    }
}

bool Session::ObtainLoginInfo()
{
    const QString library = m_parts.prefs.passwordLibraryPath();
    if (library.isEmpty() || !QFileInfo(library).isFile())
        return false;
    const QString windowsUser = loginUserName();
    // The login name is the default user ID, and the password is cleared so a failure below leaves
    // none.
    m_userid = windowsUser;
    m_password.clear();

    // A library without both routines answers nothing rather than an error text.
    QLibrary probe(library);
    // Loading and resolving both names first keeps a library without them from being called.
    if (!probe.load() || !probe.resolve("GetUserID") || !probe.resolve("GetPassword"))
        return false;
    const QFileInfo info(library);
    zek::DynamicCaller caller(zek::LibraryLocator({info.absolutePath()}));
    // The argument is the login name and session name between bars; the answer is cut to 30
    // characters and trimmed, and an empty one leaves the login name.
    const QString id = caller
                           .call(info.fileName(), QStringLiteral("GetUserID"),
                                 u'|' + windowsUser + u'|' + m_sessionName + u'|', 2, 1)
                           .left(30)
                           .trimmed();
    m_userid = id.isEmpty() ? windowsUser : id;
    m_password = caller
                     .call(info.fileName(), QStringLiteral("GetPassword"),
                           u'|' + m_userid + u'|' + m_sessionName + u'|', 2, 1)
                     .left(30);
    // Automatic sign-on is on only when a non-blank password came back.
    return !m_password.trimmed().isEmpty();
}

QString Session::clientDescription(const QString &hostName, const QString &hostAddress)
{
    // Bar-separated KEY=value pairs with a bar at each end, the host name and address first.
    return QStringLiteral("|CLIENT-NAME=") + hostName + QStringLiteral("|CLIENT-IP=") + hostAddress +
           QStringLiteral("|CLIENT-TYPE=CORVA|CLIENT-VERSION=") + QString::fromLatin1(kClientVersion) + u'|';
}

void Session::broadcastState(const QString &what_state)
{
    // Only READY changes the sign-on state; every state still reaches the applets and
    // stateBroadcast below.
    if (what_state.compare(QLatin1String("READY"), Qt::CaseInsensitive) == 0) {
        // The connection's first exchange is over: the automatic sign-on was for it
        // alone, and a sign-on screen that comes later is the operator's to answer.
        if (m_connected)
            m_autoSignOn = false;
        // A non-blank operator field on the host means an operator is signed on.
        const QString oper = m_parts.comm.GetData(m_mySessionID, QStringLiteral("ZCXOPER"));
        if (!oper.trimmed().isEmpty()) {
            // Only the change from signed off to signed on sends the client page and SIGNED_ON;
            // later READYs show READY.
            const bool justSignedOn = !m_signedOn;
            if (justSignedOn) {
                // The client description page goes to the host with the clipboard pages.
                Q_EMIT clientPageReady(QStringLiteral("EXTSIGNON"), QStringLiteral("CLIENT-TOOL"),
                                       clientDescription(m_state.HostName, m_state.HostAddress));
                do_gui_command(QStringLiteral("STATE"), QStringLiteral("SIGNED_ON"));
            }
            m_signedOn = true;
            // Another operator signed on at the host: the user ID follows, and the stored password
            // no longer belongs to it.
            if (oper != m_userid) {
                m_userid = oper;
                m_password.clear();
            }
            if (!justSignedOn)
                do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
        } else {
            // SIGNED_OFF is shown only on the change from signed on; READY is shown every time.
            if (m_signedOn)
                do_gui_command(QStringLiteral("STATE"), QStringLiteral("SIGNED_OFF"));
            m_signedOn = false;
            do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
        }
    }
    m_manager.applets().broadcastState(*this, what_state);
    Q_EMIT stateBroadcast(what_state);
}

void Session::DoDisconnect()
{
    m_connected = false;
    do_gui_command(QStringLiteral("STATE"), QStringLiteral("DISCONNECT"));
    // The main window is back to its unconnected look: the next activation shows a session anew.
    m_state.shownSessionName.clear();
    // Must come before the session directory is reset below: afterwards DeleteCache would see the
    // program directory and delete nothing.
    DeleteCache();
    if (!m_tableHistory.isEmpty()) {
        // A history that cannot be saved now stays open in the store, which
        // saves it later; opening the same file again finds it there.
        if (!m_parts.data.dbCloseTable(m_tableHistory, 7))
            qCWarning(lcSessions).noquote() << "Session history not saved yet, kept open:" << m_historyfname;
        m_tableHistory.clear();
    }
    // Asks the host system to close the task this session ran.
    if (!m_taskId.isEmpty())
        m_parts.comm.GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("CLOSEUSERTASK:") + m_taskId);
    if (m_winsockInstance) {
        m_winsockInstance->release();
        // Cleared so the destructor does not release the socket a second time.
        m_winsockInstance = nullptr;
    }
    m_signedOn = false;
    m_autoSignOn = false;
    // Together with the resets below, the next UpdateConnection reads the version, the sign-on
    // details and the directory anew.
    m_mySessionID.clear();
    m_curVersionNum = 0;
    m_screen.currentFrameset.clear();
    m_processedAutoLogin = false;
    m_sessionDir = m_state.ProgramDir;
    m_manager.setTransactionInProcess(false);
    m_manager.applets().disconnectApplets(*this);
    Q_EMIT disconnected();
}

void Session::DeleteCache()
{
    // Not connected: the caches would lie under the program directory itself, which is never
    // touched.
    if (m_sessionDir == m_state.ProgramDir)
        return;
    const ViewingOptions &v = m_parts.prefs.viewing();
    const std::pair<const char *, bool> caches[] = {
        {"toolbars", v.deleteToolbarCache}, {"buttons", v.deleteButtonCache}, {"html", v.deleteHTMLCache}};
    // Each cache folder goes only when its viewing preference asks for it.
    for (const auto &[name, wanted] : caches) {
        QDir dir(m_sessionDir + QString::fromLatin1(name));
        if (wanted && dir.exists())
            dir.removeRecursively();
    }
}

bool Session::check_history_table()
{
    // Built again on each call, as the session directory changes with each connection.
    m_historyfname = m_sessionDir + QStringLiteral("qchistory.txt");
    if (!m_tableHistory.isEmpty())
        return true;
    // Already open: nothing to do. Otherwise the file is opened, and when that fails it is made
    // with only its header line (NewOnly leaves an existing file alone) and opened again.
    m_tableHistory = m_parts.data.dbOpenTable(m_historyfname, false);
    if (m_tableHistory.isEmpty()) {
        QFile f(m_historyfname);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The header is the caret-separated field names the table reads.
            f.write("^Key^Cmnd^Prm1^Prm2^Prm3^Prm4^LastTouched^\n");
            f.close();
        }
        m_tableHistory = m_parts.data.dbOpenTable(m_historyfname, false);
    }
    if (m_tableHistory.isEmpty())
        qCWarning(lcSessions) << "the command history cannot be opened:" << m_historyfname;
    return !m_tableHistory.isEmpty();
}

void Session::add_history_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                  const QString &p3, const QString &p4)
{
    static const QStringList ignored = {QStringLiteral("CPAX"), QStringLiteral("CMND"),
                                        QStringLiteral("BACK"), QStringLiteral("APPR")};
    // Empty commands and these four, in any case, are never recorded.
    if (Cmnd.isEmpty() || ignored.contains(Cmnd, Qt::CaseInsensitive))
        return;
    if (!check_history_table())
        return;
    qcws::dbRecordPtr record = m_parts.data.newRecord(m_tableHistory);
    if (!record)
        return;
    record->setfield(QStringLiteral("Key"), QStringLiteral("Key"));
    record->setfield(QStringLiteral("Cmnd"), Cmnd);
    record->setfield(QStringLiteral("Prm1"), p1);
    record->setfield(QStringLiteral("Prm2"), p2);
    record->setfield(QStringLiteral("Prm3"), p3);
    record->setfield(QStringLiteral("Prm4"), p4);
    m_parts.data.dbAdd(m_tableHistory, QStringLiteral("Key"), record, false, true);
}

void Session::TryPrimaryPool()
{
    // Nothing to do without a primary pool or when already on it, compared without case.
    if (m_primaryPool.isEmpty() || m_primaryPool.compare(m_currentPool, Qt::CaseInsensitive) == 0)
        return;
    m_manager.startFailback(*this);
}

void Session::ClientLock(bool LockValue)
{
    do_gui_command(LockValue ? QStringLiteral("LOCK") : QStringLiteral("UNLOCK"), QString());
}

QString Session::Upload_File(const QString &filename, bool encoded)
{
    const QString text =
        (encoded ? QStringLiteral("UPLOAD:ENCODED|Y|") : QStringLiteral("UPLOAD:ENCODED|N|")) + filename;
    // The number GEXT returns, as text.
    return QString::number(m_parts.comm.GEXT(m_mySessionID, text));
}

void Session::Activate()
{
    // Shown already: a focus change or a resize replays nothing.
    if (m_sessionName.compare(m_state.shownSessionName, Qt::CaseInsensitive) == 0)
        return;
    m_state.shownSessionName = m_sessionName;
    do_gui_command(QStringLiteral("CAPTION"), QString());
    // A session waiting for its host stays busy: ready, it would send the
    // operator's next command at once instead of holding it.
    if (m_screen.currentState.compare(QLatin1String("BUSY"), Qt::CaseInsensitive) != 0)
        do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
    if (!m_screen.LastMenu.isEmpty())
        do_gui_command(QStringLiteral("SETMENU"), m_screen.LastMenu);
    // Sent even when empty, so the previous session's interface does not remain.
    do_gui_command(QStringLiteral("SETGUI"), m_screen.LastGui);
    do_gui_command(QStringLiteral("STATE"),
                   m_signedOn ? QStringLiteral("SIGNED_ON") : QStringLiteral("SIGNED_OFF"));
    // Without a fixed cue card the previous session's one is closed.
    if (!m_screen.LastFixedCuecard.isEmpty())
        do_gui_command(QStringLiteral("CUECARD"), m_screen.LastFixedCuecard);
    else
        do_gui_command(QStringLiteral("CUECARDCLOSE"), QString());
}

QString Session::do_gui_command(const QString &command, const QString &data)
{
    // The signal goes out for every command, with or without a display sink.
    Q_EMIT guiCommand(command, data);
    if (DisplaySink *display = m_manager.display())
        return display->do_gui_command(*this, command, data);
    // Without screens the state is taken as it comes.
    if (command.compare(QLatin1String("STATE"), Qt::CaseInsensitive) == 0)
        m_screen.currentState = data;
    return QString();
}

QString Session::ShowApp(const QString &theMode)
{
    return m_manager.applets().ShowApp(*this, theMode);
}

bool Session::IsEditorOpen(const QString &)
{
    // The parameter is not used; only one fixed applet is asked about.
    return m_manager.applets().isAppletActive(*this, QStringLiteral("UPDGMENU.CORVAAPPLET"));
}

QString Session::Execute(const QString &operation, const QString &applet_id, const QString &theData)
{
    return m_manager.commandEntry().Execute(*this, operation, applet_id, theData);
}

QObject *Session::GetDataServer()
{
    // Made on first use, with the session as its Qt parent.
    if (!m_dataServerObject)
        m_dataServerObject = new qcws::DataServerObject(m_parts.data, this);
    return m_dataServerObject;
}

void Session::scratch_add_udd_value(const QString &theUDD, const QString &theValue)
{
    // Scratch values live under the program directory, not the session directory.
    qcws::ScratchPad(m_parts.data, m_state.ProgramDir).scratch_add_udd_value(theUDD, theValue);
}

QStringList Session::scratch_get_values(const QString &theUDD, int MaxCount)
{
    return qcws::ScratchPad(m_parts.data, m_state.ProgramDir).scratch_get_values(theUDD, MaxCount);
}

void Session::scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                  const QString &p3, const QString &p4)
{
    qcws::ScratchPad(m_parts.data, m_state.ProgramDir).scratch_add_command(Cmnd, p1, p2, p3, p4);
}

bool Session::isSignOnScreen(const QString &html)
{
    const auto has = [&](const char *marker) {
        return html.contains(QLatin1String(marker), Qt::CaseInsensitive);
    };
    // Case-insensitive: an operator or user field together with a password field, or the sign-on
    // title, marks a sign-on screen.
    return ((has("@OPER-ID") || has("@USER-ID")) && has("@PASSWORD")) || has("Signon Screen");
}

QString Session::signOnSubmit() const
{
    // The form's field names each followed by their value, all bar-separated, with a bar at the
    // end.
    return QStringLiteral("|ZFHFORM|ZFHHTML|@OPER-ID|") + m_userid + QStringLiteral("|@PASSWORD|") +
           m_password + u'|';
}
