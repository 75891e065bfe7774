/*
 * Runs the simulated host: it owns the listening socket and makes a HostSession under a random id
 * for each accepted connection. It also holds what all sessions share: the demo flow, users, rule
 * store, script book and fault settings. Sessions call back into received(), log() and
 * takeCorruption(), and a session's finished signal removes it from the table.
 */
#include "HostServer.h"

#include "DemoFlowReader.h"
#include "HostSession.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSslServer>
#include <QTcpSocket>
#include <cstdio>

namespace hostsim {

HostServer::HostServer(QObject *parent) : QObject(parent) {}

void HostServer::setTls(const QSslConfiguration &config)
{
    m_tls = config;
}

HostServer::~HostServer()
{
    // Sessions are children; make sure none reports back into a half-gone server.
    for (HostSession *s : std::as_const(m_sessions))
        s->disconnect(this);
}

bool HostServer::loadDemo(const QString &folder, QString *error)
{
    // The flow is read before users.txt, and the demo is set only when both load, so a failure
    // leaves any earlier demo in place.
    std::optional<DemoFlow> flow = DemoFlowReader::readFolder(folder, error);
    if (!flow)
        return false;
    std::optional<UserStore> users =
        UserStore::load(QDir(folder).filePath(QStringLiteral("users.txt")), error);
    if (!users)
        return false;
    setDemo(*flow, *users);
    return true;
}

void HostServer::setDemo(const DemoFlow &flow, const UserStore &users)
{
    m_demo = flow;
    m_users = users;
    // Records and pages edited so far are discarded, and the store is refilled from the new flow's
    // folder.
    m_rules = DemoRuleStore();
    m_rules.load(flow.folder);
}

bool HostServer::listen(quint16 port, QString *error)
{
    if (m_tls) {
        auto *tls = new QSslServer();
        tls->setSslConfiguration(*m_tls);
        // Any previous server object is deleted here, so a second listen() replaces the listener.
        m_server.reset(tls);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // A TLS connection is pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &HostServer::onNewConnection);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = m_server->errorString();
        return false;
    }
    // With port 0 this reads back the port actually chosen, which setFaults reuses when listening
    // resumes.
    m_port = m_server->serverPort();
    return true;
}

void HostServer::setFaults(const FaultConfig &faults)
{
    // The old flag is read before the overwrite, because listening resumes only when refuse goes
    // from on to off.
    const bool wasRefusing = m_faults.refuse;
    m_faults = faults;
    if (!m_server)
        return;
    if (faults.refuse && m_server->isListening())
        m_server->close();
    else if (!faults.refuse && wasRefusing && !m_server->isListening())
        m_server->listen(QHostAddress::LocalHost, m_port);
}

FaultConfig::Corruption HostServer::takeCorruption()
{
    // The corruption is one-shot and server-wide: whichever session writes next takes it, and
    // later writes see None.
    const FaultConfig::Corruption c = m_faults.corruptNext;
    m_faults.corruptNext = FaultConfig::Corruption::None;
    return c;
}

QString HostServer::newSessionId() const
{
    for (;;) {
        // The id is "QS" plus eight upper-case hex digits of a random 32-bit value; for example,
        // 0x1a2b gives "QS00001A2B". A clash with a live session draws again.
        const QString id = QStringLiteral("QS%1")
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                               .toUpper();
        if (!m_sessions.contains(id))
            return id;
    }
}

void HostServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // With close-after=0 no frame may be sent at all, so each pending connection is aborted at
        // once and no session is made.
        if (m_faults.closeAfterFrames == 0) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QString id = newSessionId();
        auto *session = new HostSession(socket, *this, id);
        session->setParent(this);
        m_sessions.insert(id, session);
        log(id, QStringLiteral("connected"));
        // The session emits this from its own code, so it is deleted later rather than at once.
        connect(session, &HostSession::finished, this, [this](HostSession *s) {
            log(s->sessionId(), QStringLiteral("closed"));
            m_sessions.remove(s->sessionId());
            s->deleteLater();
        });
    }
}

int HostServer::sendNow(const QString &sessionId, const HostActions &actions)
{
    int count = 0;
    for (HostSession *s : std::as_const(m_sessions)) {
        // "*" reaches only sessions past HELLO, while an exact id reaches its session whether
        // greeted or not.
        if ((sessionId == QLatin1StringView("*") && s->greeted()) || s->sessionId() == sessionId) {
            s->perform(actions);
            ++count;
        }
    }
    return count;
}

QStringList HostServer::sessionIds() const
{
    QStringList ids;
    for (HostSession *s : std::as_const(m_sessions)) {
        if (s->greeted())
            ids.append(s->sessionId());
    }
    ids.sort();
    return ids;
}

HostSession *HostServer::session(const QString &sessionId) const
{
    return m_sessions.value(sessionId);
}

void HostServer::log(const QString &sessionId, const QString &text) const
{
    if (m_verbose)
        std::fprintf(stderr, "qchostsim: %s %s\n", qPrintable(sessionId), qPrintable(text));
}

void HostServer::received(const HostSession &session, const qcproto::Message &message)
{
    // Only the type goes to the console: fields may hold a password.
    log(session.sessionId(), QStringLiteral("<< ") + QLatin1StringView(typeName(message.type)));
    ReceivedMessage r;
    r.sessionId = session.sessionId();
    r.taskId = session.taskId();
    r.type = message.type;
    r.fields = message.fields;
    // The script book records the message and hands back its index, which travels with the signal.
    r.index = m_script.record(r);
    Q_EMIT messageReceived(r);
}

} // namespace hostsim
