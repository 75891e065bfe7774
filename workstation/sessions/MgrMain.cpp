/*
 * Keeps the sessions and drives their connections. m_sessions is the list, m_connecting is the
 * session being connected (not always listed), m_stopping is the one whose stop is awaited, and a
 * placeholder is returned when nothing else is active. A session is reached by partner name or by
 * pool. PoolWalk chooses the next ID, hostStopped moves a pooled session on to another ID,
 * startFailback tries the primary pool again, and ConnectTimeout ticks bound each attempt. Socket
 * events pass through hook into the comm object's HookNotify. The poll timer's tick finishes
 * stops, walks the exit sequence and polls output. Sessions are deleted through removeSession,
 * which also clears m_connecting and m_stopping when they point at the removed session.
 */
#include "MgrMain.h"

#include "HostSocket.h"
#include "NoApplets.h"
#include "PoolChoice.h"
#include "PoolWalk.h"
#include "Session.h"
#include "SocketErrors.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/DisplaySink.h"
#include "core/Prompter.h"
#include "core/SessionManagerHost.h"
#include "hostlink/objQCCOMM.h"
#include "qccomm.h"

#include <QRandomGenerator>

namespace {

// The order matters: showMessage uses these values as indexes into its icon array.
enum Icon
{
    kNoIcon,
    kInformation,
    kWarning,
    kError
};

} // namespace

// Until setAppletHost is called, applet commands go to NoApplets, which emits them as
// appletCommand.
MgrMain::MgrMain(const SessionParts &parts, SessionManagerHost &host, SessionCommandEntry &commands,
                 QObject *parent)
    : QObject(parent), m_parts(parts), m_state(parts.state), m_host(host), m_commands(commands),
      m_noApplets(std::make_unique<NoApplets>(
          [this](Session &s, const QString &applet, const QString &command, const QString &data) {
              Q_EMIT appletCommand(&s, applet, command, data);
          })),
      m_applets(m_noApplets.get())
{
    m_pollTimer.setInterval(kPollIntervalMs);
    m_connectTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &MgrMain::tick);
    connect(&m_connectTimer, &QTimer::timeout, this, &MgrMain::timeoutTick);
    // Returns a number from 0 to below 1, used for the weighted pool choice.
    m_random = [] { return QRandomGenerator::global()->generateDouble(); };
    m_placeholder = std::make_unique<Session>(*this);
}

MgrMain::~MgrMain()
{
    // qDeleteAll covers only the list, so an unlisted connecting session is deleted separately.
    if (m_connecting && !m_sessions.contains(m_connecting.data()))
        delete m_connecting.data();
    qDeleteAll(m_sessions);
}

void MgrMain::setAppletHost(AppletHost *applets)
{
    // A null host falls back to m_noApplets, so m_applets is never null.
    m_applets = applets ? applets : m_noApplets.get();
}

bool MgrMain::leaveEmbeddedMode()
{
    return m_host.leaveEmbeddedMode();
}

void MgrMain::start()
{
    m_pollTimer.start();
}

void MgrMain::stop()
{
    m_pollTimer.stop();
    m_connectTimer.stop();
}

void MgrMain::showMessage(const QString &text, const QString &title, int icon)
{
    // icon must be 0 to 3, the Icon values.
    const Prompter::Icon icons[] = {Prompter::Icon::None, Prompter::Icon::Information,
                                    Prompter::Icon::Warning, Prompter::Icon::Critical};
    m_parts.prompter.inform(text, title, icons[icon]);
}

QString MgrMain::stopCommand(const qcws::ConnectionFile &connections, const QString &sessionName)
{
    // When the partner has GDOO_ON_STOP set, its value is appended to the alternate command;
    // otherwise the plain stop command is returned.
    const QString gdoo = connections.PartnerValue(sessionName, QStringLiteral("GDOO_ON_STOP"));
    if (!gdoo.isEmpty())
        return QStringLiteral("|ZFHFORM|ZFHHTML|f990|GDOO|f991|") + gdoo + u'|';
    return QStringLiteral("|ZFHFORM|ZFHHTML|f990|STOP|");
}

Session *MgrMain::sessionByTask(const QString &taskId) const
{
    // An empty task id matches no session. The list is searched before m_connecting.
    if (taskId.isEmpty())
        return nullptr;
    for (Session *s : m_sessions) {
        if (s->task_id() == taskId)
            return s;
    }
    if (m_connecting && m_connecting->task_id() == taskId)
        return m_connecting;
    return nullptr;
}

int MgrMain::NumConnectedSessions() const
{
    int n = 0;
    for (const Session *s : m_sessions)
        n += s->connected() ? 1 : 0;
    return n;
}

Session *MgrMain::activeSession() const
{
    // Priority: the stopping session, then the one connecting while its timer runs, then the
    // display's active session if still listed, then the first listed one, then the placeholder.
    // The result is never null.
    if (m_stopping)
        return m_stopping;
    if (m_connectTimer.isActive() && m_connecting)
        return m_connecting;
    if (m_display) {
        if (Session *shown = m_display->activeWindowSession(); shown && m_sessions.contains(shown))
            return shown;
    }
    if (!m_sessions.isEmpty())
        return m_sessions.constFirst();
    return m_placeholder.get();
}

void MgrMain::addSession(Session *sess)
{
    if (sess && !m_sessions.contains(sess))
        m_sessions.append(sess);
}

void MgrMain::removeSession(Session *sess, Deletion when)
{
    // The placeholder is never removed. Clearing m_connecting and m_stopping keeps them from
    // pointing at a deleted session.
    if (!sess || sess == m_placeholder.get())
        return;
    m_sessions.removeOne(sess);
    if (m_connecting == sess)
        m_connecting = nullptr;
    if (m_stopping == sess)
        m_stopping = nullptr;
    if (when == Deletion::Now)
        delete sess;
    else
        sess->deleteLater();
}

void MgrMain::endAllSessions()
{
    // A copy, because removeSession edits m_sessions. Every session is disconnected before any is
    // deleted.
    const QList<Session *> sessions = m_sessions;
    for (Session *s : sessions) {
        m_applets->forceExit(*s);
        s->DoDisconnect();
    }
    for (Session *s : sessions)
        removeSession(s, Deletion::Now);
    dropConnecting();
    m_stopping = nullptr;
}

void MgrMain::dropConnecting()
{
    Session *sess = m_connecting;
    m_connecting = nullptr;
    // A listed session stays; only an unlisted one is removed.
    if (sess && !m_sessions.contains(sess))
        removeSession(sess);
}

void MgrMain::activateActiveSession()
{
    if (Session *active = activeSession(); active && active != m_placeholder.get())
        active->Activate();
}

void MgrMain::connectionEstablished(Session &sess)
{
    m_connectTimer.stop();
    if (m_connecting == &sess)
        m_connecting = nullptr;
}

void MgrMain::hostStopped(Session &sess)
{
    m_connectTimer.stop();
    // The session the host stopped is in the list; another one being connected is given up.
    if (m_connecting != &sess)
        dropConnecting();
    m_connecting = nullptr;
    // A session outside a pool ends. Its disconnect comes before its removal.
    if (!sess.InPool()) {
        showMessage(QStringLiteral("Your QuorSYSTEM session is ended."),
                    QStringLiteral("QuorCorva/Pro disconnected"), kInformation);
        // Disconnect first: the library still sends the task's close through this session.
        sess.DoDisconnect();
        removeSession(&sess);
        activateActiveSession();
        return;
    }
    // Failover: the same session object moves on to the next ID of its pool.
    if (sess.connected())
        sess.DoDisconnect();
    sess.setConnected(false);
    // Sign-on is automatic again only if a userid other than a single space was kept.
    sess.setAutoSignOn(!sess.userid().isEmpty() && sess.userid() != QLatin1String(" "));
    m_connecting = &sess;
    // The session leaves the list and becomes m_connecting, so NextinPool walks it to the next ID.
    m_sessions.removeOne(&sess);
    NextinPool();
}

void MgrMain::failbackConnected(Session &sess)
{
    Session *old = sess.Secondary_Session();
    // Only a failback session that still knows its old session goes on.
    if (!sess.Failback() || !old)
        return;
    m_applets->moveApplets(*old, sess);
    sess.setWorkbenchConnected(old->WorkbenchConnected());
    m_stopping = old;
    if (!old->mySessionID().isEmpty())
        m_parts.comm.GEXT(old->mySessionID(), stopCommand(m_parts.connections, old->SessionName()));
    old->DoDisconnect(); // before leaving the list: the library still closes its task through it
    removeSession(old);
    sess.setSecondarySession(nullptr);
    sess.setFailback(false);
    // The pool that just connected becomes the session's primary pool.
    sess.setPrimaryPool(sess.currentPool());
}

bool MgrMain::NewSession(const QString &theSessionName)
{
    Session *sess = m_connecting;
    if (!sess || theSessionName.isEmpty())
        return false;
    QString name = theSessionName;
    const qsizetype at = name.lastIndexOf(u'@');
    // A case-insensitive "@MOBILE" suffix marks the session offline and is cut off: "SALES@mobile"
    // becomes "SALES".
    if (at >= 0 && name.mid(at + 1).compare(QLatin1String("MOBILE"), Qt::CaseInsensitive) == 0) {
        sess->setOffLine(true);
        name = name.left(at);
    }

    bool alreadyOpen = false;
    // A copy, because removeSession edits m_sessions inside the loop.
    const QList<Session *> sessions = m_sessions;
    for (Session *s : sessions) {
        if (s->SessionName().compare(name, Qt::CaseInsensitive) == 0) {
            // An unconnected session with the same name becomes the connecting session instead.
            // true is returned without a new connection.
            if (!s->connected()) {
                if (s != sess)
                    dropConnecting();
                m_connecting = s;
                return true;
            }
            m_connectTimer.stop();
            s->ShowApp(QString());
            s->do_gui_command(QStringLiteral("CAPTION"), QString());
            s->do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
            alreadyOpen = true;
        } else if (!s->connected() && s != sess && s != m_stopping) {
            removeSession(s);
        }
    }
    if (alreadyOpen) {
        showMessage(QStringLiteral("Sorry, that session is already open."), QString(), kNoIcon);
        return false;
    }

    if (sess->OffLine()) {
        // Offline sessions number their task ids from a counter in the app state.
        sess->setTaskId(QString::number(m_state.NextOfflineTaskId++));
    } else {
        const QString task =
            m_parts.comm.GetData(QStringLiteral("$SYSTEM"), QStringLiteral("NEWUSERTASK:") + name);
        if (task.isEmpty()) {
            showMessage(QStringLiteral("QCCOMM could not create a new task id!"),
                        QStringLiteral("System Error"), kError);
            return false;
        }
        // A socket from an earlier attempt is closed and deleted later.
        if (sess->WinsockInstance()) {
            sess->WinsockInstance()->close();
            sess->WinsockInstance()->deleteLater();
        }
        sess->setTaskId(task);
        sess->setWinsockInstance(new HostSocket(
            [this](const QString &t, int e, const QByteArray &d, int l) { return hook(t, e, d, l); }));
        // The tag is the task id, so the socket's events reach hook with this session's id.
        sess->WinsockInstance()->tag = task;
        sess->WinsockInstance()->setFrameTimeLimit(m_frameTimeLimitMs);

        auto value = [&](const char *key) {
            return m_parts.connections.PartnerValue(name, QString::fromLatin1(key)).trimmed();
        };
        const QString node = value("Node");
        const QString port = value("Port");
        if (node.isEmpty()) {
            showMessage(QStringLiteral("Node information for ") + name + QStringLiteral(" not found!"),
                        QStringLiteral("Connection Attempt Failed"), kWarning);
            return false;
        }
        if (port.isEmpty()) {
            showMessage(QStringLiteral("Port information for ") + name + QStringLiteral(" not found!"),
                        QStringLiteral("Connection Attempt Failed"), kWarning);
            return false;
        }
        bool numeric = false;
        const qlonglong portNumber = port.toLongLong(&numeric);
        // Only a numeric value above 65535 is refused. "8080" gives 8080, while a non-numeric,
        // zero or negative port is passed on as 0.
        if (numeric && portNumber > 65535) {
            showMessage(QStringLiteral("Port numbers cannot be greater than 65,535"),
                        QStringLiteral("Connection Attempt Aborted"), kWarning);
            return false;
        }
        HostTls tls;
        tls.enabled = value("TLS") == QLatin1String("1");
        tls.caFile = value("TLSCAFile");
        tls.hostName = value("TLSHostName");
        if (!sess->WinsockInstance()->connectTo(node, numeric && portNumber > 0 ? quint16(portNumber) : 0,
                                                tls)) {
            showMessage(sess->WinsockInstance()->errorText(), QStringLiteral("Connection Attempt Failed"),
                        kWarning);
            return false;
        }
    }

    // The session joins the list only once its connection has been started.
    addSession(sess);
    sess->setSessionName(name);
    sess->do_gui_command(QStringLiteral("STATE"), QStringLiteral("CONNECTING"));

    if (!sess->OffLine()) {
        // A time-out of 0 starts no timer. 150 seconds runs as ticks of 65000, 65000 and 20000 ms
        // through timeoutTick.
        const int interval = m_timeout.start(m_parts.prefs.timeout());
        if (interval > 0)
            m_connectTimer.start(interval);
        else
            m_connectTimer.stop();
        return true;
    }

    sess->do_gui_command(QStringLiteral("STATE"), QStringLiteral("MOBILE"));
    sess->UpdateConnection(QStringLiteral("MOBILE_ID"));
    QString mobile = m_parts.connections.PartnerValue(name, QStringLiteral("MobileDll"));
    if (mobile.isEmpty()) {
        showMessage(QStringLiteral("A dll must be specified for mobile processing."), QString(), kWarning);
        // Without a mobile dll the attempt fails after the session has already joined the list.
        sess->DoDisconnect();
        return false;
    }
    // The first ".dll" is cut, ignoring case, so "Field.DLL" becomes "Field.CORVAAPPLET".
    const qsizetype dll = mobile.indexOf(QLatin1String(".dll"), 0, Qt::CaseInsensitive);
    if (dll >= 0)
        mobile.remove(dll, 4);
    m_applets->appletCommand(*sess, mobile + QStringLiteral(".CORVAAPPLET"), QStringLiteral("FILE"),
                             QString());
    return true;
}

int MgrMain::ChoosePoolIndex(const QStringList &pool) const
{
    QList<int> weights;
    for (const QString &id : pool) {
        const QString w = m_parts.connections.PartnerValue(id, QStringLiteral("Weight"));
        weights.append(poolWeight(w));
    }
    // Each ID's Weight value gives its weight. With no random source the draw is 0.0.
    return ::ChoosePoolIndex(weights, m_random ? m_random() : 0.0);
}

void MgrMain::reloadPools()
{
    m_livePools.clear();
    m_parts.connections.LoadPools();
    for (const qcws::Pool &pool : m_parts.connections.Pools())
        m_livePools.insert(pool.Name.toLower(), pool.IDs);
}

QStringList MgrMain::livePool(const QString &poolName) const
{
    return m_livePools.value(poolName.toLower());
}

void MgrMain::StartPool(const QString &poolName)
{
    Session *sess = m_connecting;
    if (!sess)
        return;
    const bool chain = m_parts.prefs.chainPools();
    QStringList openIds;
    // Open names are gathered only when at least one session is connected. In that case every
    // listed session's name is gathered, connected or not.
    if (NumConnectedSessions() > 0) {
        for (const Session *s : std::as_const(m_sessions))
            openIds.append(s->SessionName());
    }
    // The pool's own list: IDs tried are gone from it until the pools are loaded
    // again, which is what ends a chain of pools that all fail.
    QStringList &pool = m_livePools[poolName.toLower()];
    const PoolStep step = PoolWalk::enterPool(
        pool, openIds, chain, [this](const QStringList &ids) { return ChoosePoolIndex(ids); });
    // The walk's remaining IDs are written back into the live pool.
    pool = step.rest;
    switch (step.kind) {
    case PoolStep::Kind::GiveUp:
        giveUpWalk(*sess, step.exhausted);
        return;
    case PoolStep::Kind::WalkOn:
        sess->setPoolIDs({});
        NextinPool();
        return;
    case PoolStep::Kind::AllOpen:
        showMessage(
            QStringLiteral("All of the connection ids in the pool are already open in other sessions."),
            QStringLiteral("Unable to use pool"), kWarning);
        return;
    case PoolStep::Kind::TryId:
    case PoolStep::Kind::NextPool:
        break;
    }
    if (NewSession(step.target)) {
        Session *now = m_connecting;
        now->setPoolIDs(step.rest);
        // The prompt is suppressed only for the session's first ID in a pool.
        now->setSuppressPrompt(true);
        now->setInPool(step.inPool);
    } else {
        dropConnecting();
    }
}

void MgrMain::NextinPool()
{
    Session *sess = m_connecting;
    if (!sess)
        return;
    const bool chain = m_parts.prefs.chainPools();
    QStringList poolNames;
    for (const qcws::Pool &pool : m_parts.connections.Pools())
        poolNames.append(pool.Name);
    const PoolStep step =
        PoolWalk::nextInPool(sess->poolIDs(), sess->Failback(), poolNames, sess->currentPool(), chain,
                             [this](const QStringList &ids) { return ChoosePoolIndex(ids); });
    switch (step.kind) {
    case PoolStep::Kind::TryId:
        sess->setPoolIDs(step.rest);
        // The tried ID leaves the live pool, so StartPool cannot pick it again until the pools are
        // reloaded.
        m_livePools[sess->currentPool().toLower()].removeOne(step.target);
        if (NewSession(step.target)) {
            Session *now = m_connecting;
            now->setPoolIDs(step.rest);
            now->setInPool(step.inPool);
        } else {
            dropConnecting();
        }
        return;
    case PoolStep::Kind::NextPool:
        sess->setCurrentPool(step.target);
        StartPool(sess->currentPool());
        return;
    case PoolStep::Kind::GiveUp:
    case PoolStep::Kind::WalkOn:
    case PoolStep::Kind::AllOpen:
        giveUpWalk(*sess, step.exhausted);
        return;
    }
}

void MgrMain::giveUpWalk(Session &sess, bool exhausted)
{
    sess.setInPool(false);
    m_timeout.clear();
    m_poolsExhausted = exhausted;
    timeoutTick();
}

void MgrMain::timeoutTick()
{
    // Runs the remaining ticks of a time-out longer than 65 seconds before acting.
    if (m_timeout.remaining()) {
        m_connectTimer.start(m_timeout.next());
        return;
    }
    m_connectTimer.stop();
    Session *sess = m_connecting;
    if (!sess)
        return;
    if (sess->InPool()) {
        NextinPool();
        return;
    }
    sess->DoDisconnect();
    m_sessions.removeOne(sess);
    // A failed failback returns the old session to ready without a time-out message.
    if (sess->Failback() && sess->Secondary_Session()) {
        Session *old = sess->Secondary_Session();
        old->do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
        old->do_gui_command(QStringLiteral("UPDATESTATUS"),
                            QStringLiteral("Reconnection attempt failed.  Ready."));
        m_applets->reconnectionFailed(*old);
        old->setWaitingOnFailback(false);
    } else {
        showMessage(m_poolsExhausted ? QStringLiteral("All systems in all pools have timed-out.")
                                     : QStringLiteral("Connection attempt has timed-out."),
                    QStringLiteral("Time-Out"), kInformation);
    }
    // The exhausted flag picks only this one message and is reset afterwards.
    m_poolsExhausted = false;
    removeSession(sess);
    activateActiveSession();
}

bool MgrMain::CloseSession(Session *sess)
{
    if (!sess)
        return true;
    // If the applets refuse, nothing is stopped and false is returned.
    if (!m_applets->closeApplets(*sess))
        return false;
    // Without a session id the session is disconnected at once. Otherwise a stop command is sent
    // and the session waits, and a later tick or the send-complete event in hook finishes it.
    if (sess->mySessionID().isEmpty()) {
        sess->DoDisconnect();
    } else {
        m_parts.comm.GEXT(sess->mySessionID(), stopCommand(m_parts.connections, sess->SessionName()));
        sess->stopWait().start();
        sess->setWaitingForStop(true);
    }
    m_stopping = sess;
    return true;
}

bool MgrMain::handleStoppingSession()
{
    Session *sess = m_stopping;
    if (!sess)
        return false;
    if (sess->WaitingForStop()) {
        // Returns true while the stop is still awaited and kStopWaitMs has not passed. After that
        // the session is disconnected and removed.
        if (sess->stopWait().isValid() && sess->stopWait().elapsed() <= kStopWaitMs)
            return true;
        sess->DoDisconnect();
        sess->setWaitingForStop(false);
    }
    removeSession(sess);
    return true;
}

void MgrMain::DisplaySOMessage(Session *sess, const QString &thestring)
{
    const qsizetype gap = thestring.indexOf(QLatin1String("    "));
    // Cut at the first run of four spaces, keeping one: "Signed on    x" becomes "Signed on ".
    const QString text = gap < 0 ? thestring : thestring.left(gap + 1);
    if (sess)
        sess->do_gui_command(QStringLiteral("UPDATESTATUS"), text);
    showMessage(text, QString(), kNoIcon);
}

void MgrMain::connectPartner(const QString &name)
{
    auto *sess = new Session(*this);
    dropConnecting();
    m_connecting = sess;
    if (!NewSession(name)) {
        // If NewSession switched to another session, the new one is removed unless it was listed.
        if (m_connecting == sess)
            dropConnecting();
        else if (!m_sessions.contains(sess))
            removeSession(sess);
    }
}

void MgrMain::connectPool(const QString &poolName)
{
    auto *sess = new Session(*this);
    sess->setCurrentPool(poolName);
    sess->setPrimaryPool(poolName);
    dropConnecting();
    m_connecting = sess;
    reloadPools();
    StartPool(poolName);
}

void MgrMain::startFailback(Session &current)
{
    // The new session carries the current session's credentials and aims at its primary pool. The
    // current session shows busy until failbackConnected or timeoutTick finishes.
    auto *sess = new Session(*this);
    sess->setFailback(true);
    sess->setSecondarySession(&current);
    sess->setUserid(current.userid());
    sess->setPassword(current.Password());
    sess->setAutoSignOn(true);
    sess->setCurrentPool(current.PrimaryPool());
    current.setWaitingOnFailback(true);
    current.do_gui_command(QStringLiteral("STATE"), QStringLiteral("BUSY"));
    current.do_gui_command(
        QStringLiteral("UPDATESTATUS"),
        QStringLiteral(
            "Failback - attempting to reconnect to the primary pool of connections.  Please wait."));
    dropConnecting();
    m_connecting = sess;
    reloadPools();
    StartPool(current.PrimaryPool());
}

bool MgrMain::askSignOn(bool encrypted, QString *user, QString *password)
{
    return m_host.askSignOn(encrypted, user, password);
}

int MgrMain::sendToHost(const QString &taskId, const QByteArray &bytes)
{
    Session *sess = sessionByTask(taskId);
    if (!sess || !sess->WinsockInstance()) {
        showMessage(QStringLiteral("Incorrect task id: ") + taskId, QString(), kWarning);
        return SocketErrors::kNotSocket;
    }
    return sess->WinsockInstance()->send(bytes);
}

void MgrMain::signOnRequested()
{
    Session *sess = m_connecting;
    if (!sess)
        return;
    m_connectTimer.stop();
    sess->prepareAutoSignOn();
    // The stored login is sent once, then auto sign-on is turned off, so a later request prompts.
    if (sess->AutoSignOn()) {
        m_parts.comm.EncryptLogin(sess->task_id(), sess->userid(), sess->Password());
        sess->setAutoSignOn(false);
        m_transactionInProcess = false;
        return;
    }
    QString user = sess->userid();
    QString password;
    if (m_host.askSignOn(true, &user, &password)) {
        sess->setUserid(user);
        sess->setPassword(password);
        m_parts.comm.EncryptLogin(sess->task_id(), sess->userid(), sess->Password());
    } else {
        m_parts.comm.CancelEncryptLogin(sess->task_id());
    }
}

void MgrMain::windowEnd(const QString &taskId, int code)
{
    Session *sess = sessionByTask(taskId);
    if (!sess) {
        showMessage(QStringLiteral("Incorrect task id: ") + taskId, QString(), kWarning);
        return;
    }
    // Only codes 1 and 2 run a menu command; other codes do nothing.
    const QString command = code == 1   ? QStringLiteral("GQUAWINDOWEND:ALL")
                            : code == 2 ? QStringLiteral("GQUAWINDOWEND:POP")
                                        : QString();
    if (!command.isEmpty())
        m_host.runMenuCommand(*sess, command);
}

bool MgrMain::hook(const QString &taskId, int event, const QByteArray &data, int length)
{
    // The stopping session's send complete means its stop command has left, so its wait ends and
    // it disconnects.
    if (event == QCCOMM_EVENT_SEND_COMPLETE) {
        Session *sess = sessionByTask(taskId);
        if (sess && sess == m_stopping && sess->WaitingForStop()) {
            sess->setWaitingForStop(false);
            sess->DoDisconnect();
        }
    }
    // Every event goes on to the comm object. Its result tells the socket whether the frame was
    // taken.
    return m_parts.comm.HookNotify(taskId, event, data, length);
}

void MgrMain::tick()
{
    // A message box or a wait inside a step lets this timer fire again.
    if (m_inTick)
        return;
    m_inTick = true;
    // An exit request is checked once per tick. If the host allows it, the connection attempt is
    // given up.
    if (m_aboutToExit) {
        m_aboutToExit = false;
        if (m_host.mayExit()) {
            m_connectTimer.stop();
            dropConnecting();
        }
    }
    // While a stop is awaited the other sessions keep polling.
    if (!handleStoppingSession() && m_exiting) {
        exitStep();
        m_inTick = false;
        return;
    }
    m_host.pollOutput();
    m_inTick = false;
}

void MgrMain::exitStep()
{
    // The exit runs over several ticks. Each tick closes the last session; when none are left,
    // lastSessionClosed is emitted once if held, and the next tick stops polling and requests the
    // unload.
    if (m_unloadNext) {
        m_pollTimer.stop();
        m_exiting = false;
        Q_EMIT unloadRequested();
        return;
    }
    if (!m_sessions.isEmpty()) {
        // A refused close cancels the whole exit.
        if (!CloseSession(m_sessions.constLast())) {
            m_exiting = false;
            m_stopping = nullptr;
        }
        return;
    }
    if (m_holdsCorva) {
        m_holdsCorva = false;
        Q_EMIT lastSessionClosed();
    }
    m_unloadNext = true;
}
