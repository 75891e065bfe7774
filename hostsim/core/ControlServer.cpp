/*
 * Serves the line-based JSON scripting protocol on a loopback port. Each connection's readyRead
 * handler takes complete lines and parses each as an object. It passes the object to handle and
 * writes one compact answer line per request, in order. handle dispatches on "cmd" to the shared
 * HostServer. Rules and the received log go through its script; immediate sends, faults and demo
 * mode go through HostServer itself. Requests keep no per-connection state, so all clients see and
 * change the same host.
 */
#include "ControlServer.h"

#include "ActionJson.h"
#include "HostServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>

namespace hostsim {
namespace {

// A control line longer than this closes the connection.
constexpr qsizetype kMaxLine = 16 * 1024 * 1024;

QJsonObject failure(const QString &text)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), text}};
}

// The caller's members are kept and "ok" is inserted last, so it is always true in the answer.
QJsonObject success(QJsonObject extra = {})
{
    extra.insert(QStringLiteral("ok"), true);
    return extra;
}

QJsonObject messageJson(const ReceivedMessage &m)
{
    QJsonArray fields;
    for (qsizetype i = 0; i < m.fields.size(); ++i) {
        // Fields that qcproto marks binary for this message type become {"base64": ...}. Every
        // other field is decoded as UTF-8 text.
        if (qcproto::isBinaryField(m.type, i))
            fields.append(
                QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(m.fields[i].toBase64())}});
        else
            fields.append(QString::fromUtf8(m.fields[i]));
    }
    return {{QStringLiteral("index"), m.index},
            {QStringLiteral("session"), m.sessionId},
            {QStringLiteral("task"), m.taskId},
            {QStringLiteral("type"), QString::fromLatin1(typeName(m.type))},
            {QStringLiteral("fields"), fields}};
}

} // namespace

ControlServer::ControlServer(HostServer &host, QObject *parent) : QObject(parent), m_host(host)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ControlServer::onNewConnection);
}

bool ControlServer::listen(quint16 port, QString *error)
{
    // The server binds to the loopback address only, so only local processes can connect. Port 0
    // lets QTcpServer choose a free port, which port() then reports.
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = m_server.errorString();
        return false;
    }
    return true;
}

void ControlServer::onNewConnection()
{
    // Every pending connection is drained. Each socket is parented to this object, so it dies with
    // the server, and it deletes itself once disconnected.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Only complete lines are handled; a partial line stays buffered until its newline
            // arrives.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                // A blank line gets no answer at all, not even a failure.
                if (line.isEmpty())
                    continue;
                QJsonParseError parseError;
                const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
                // Arrays, scalars and malformed text get a failure answer carrying the parser's
                // message. The connection stays open.
                const QJsonObject answer =
                    doc.isObject()
                        ? handle(doc.object())
                        : failure(QStringLiteral("not a JSON object: ") + parseError.errorString());
                socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
            }
            // Whatever remains here has no newline yet. Once it exceeds kMaxLine the connection is
            // dropped, which bounds how far one client can grow the buffer.
            if (socket->bytesAvailable() > kMaxLine)
                socket->abort();
        });
    }
}

QJsonObject ControlServer::handle(const QJsonObject &request)
{
    const QString cmd = request.value(QLatin1StringView("cmd")).toString();
    QString error;
    if (cmd == QLatin1StringView("ping"))
        return success();
    if (cmd == QLatin1StringView("on")) {
        // The pattern is checked before the actions, and a rule is added only if both are valid.
        // "once" defaults to false when absent.
        const QRegularExpression pattern(request.value(QLatin1StringView("pattern")).toString());
        if (!pattern.isValid())
            return failure(QStringLiteral("bad pattern: ") + pattern.errorString());
        const auto actions = actionsFromJson(request.value(QLatin1StringView("actions")).toArray(), &error);
        if (!actions)
            return failure(error);
        const int id =
            m_host.script().addRule(pattern, *actions, request.value(QLatin1StringView("once")).toBool());
        return success({{QStringLiteral("rule"), id}});
    }
    if (cmd == QLatin1StringView("send")) {
        const auto actions = actionsFromJson(request.value(QLatin1StringView("actions")).toArray(), &error);
        if (!actions)
            return failure(error);
        // A missing "session" means "*". The answer's "sessions" is whatever sendNow returns for
        // that target.
        const QString session = request.value(QLatin1StringView("session")).toString(QStringLiteral("*"));
        return success({{QStringLiteral("sessions"), m_host.sendNow(session, *actions)}});
    }
    if (cmd == QLatin1StringView("received")) {
        QJsonArray messages;
        // A missing "since" reads as 0. The answer's "next" is the value to pass as "since" on the
        // next poll.
        for (const ReceivedMessage &m :
             m_host.script().received(request.value(QLatin1StringView("since")).toInt()))
            messages.append(messageJson(m));
        return success(
            {{QStringLiteral("messages"), messages}, {QStringLiteral("next"), m_host.script().nextIndex()}});
    }
    if (cmd == QLatin1StringView("sessions"))
        return success({{QStringLiteral("sessions"), QJsonArray::fromStringList(m_host.sessionIds())}});
    if (cmd == QLatin1StringView("fault")) {
        // Each fault request builds a fresh FaultConfig, so any member left out returns to its
        // default. A missing closeAfter becomes -1, and delayMs is clamped to 0..600000 (900000
        // becomes 600000).
        FaultConfig f;
        f.refuse = request.value(QLatin1StringView("refuse")).toBool();
        f.silent = request.value(QLatin1StringView("silent")).toBool();
        f.closeAfterFrames = request.value(QLatin1StringView("closeAfter")).toInt(-1);
        f.delayMs = qBound(0, request.value(QLatin1StringView("delayMs")).toInt(), 600000);
        const QString corrupt = request.value(QLatin1StringView("corruptNext")).toString();
        if (corrupt == QLatin1StringView("length"))
            f.corruptNext = FaultConfig::Corruption::BadLength;
        else if (corrupt == QLatin1StringView("garbage"))
            f.corruptNext = FaultConfig::Corruption::Garbage;
        else if (!corrupt.isEmpty())
            return failure(QStringLiteral("corruptNext is \"length\", \"garbage\" or \"\""));
        m_host.setFaults(f);
        return success();
    }
    if (cmd == QLatin1StringView("demo")) {
        // A request without "enabled" turns demo mode on.
        m_host.setDemoEnabled(request.value(QLatin1StringView("enabled")).toBool(true));
        return success();
    }
    if (cmd == QLatin1StringView("clear")) {
        // Only rules and the received log are cleared; faults and demo mode are untouched.
        m_host.script().clearRules();
        m_host.script().clearReceived();
        return success();
    }
    return failure(QStringLiteral("unknown cmd \"%1\"").arg(cmd));
}

} // namespace hostsim
