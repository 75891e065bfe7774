/*
 * Serves one workstation connection. Incoming bytes are split into frames and assembled into
 * messages, which go to the HELLO, command, sign-on and rule handlers; these answer from the
 * script book or the demo conversation. Every answer passes through perform(), which queues one
 * entry per frame; pump() and writeOne() drain that queue under the server's delay, corruption and
 * close-after faults. finish() takes effect only once: it empties the queue and emits finished.
 */
#include "HostSession.h"

#include "HostServer.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace hostsim {

using qcproto::Message;
using qcproto::MessageType;

HostSession::HostSession(QTcpSocket *socket, HostServer &server, QString sessionId)
    : m_socket(socket), m_server(server), m_sessionId(std::move(sessionId))
{
    socket->setParent(this);
    m_delay.setSingleShot(true);
    // Each timeout writes one queued item, and pump() starts the timer again, so a delay spaces
    // every frame apart, not just the first.
    connect(&m_delay, &QTimer::timeout, this, [this] {
        writeOne();
        pump();
    });
    connect(socket, &QTcpSocket::readyRead, this, &HostSession::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &HostSession::finish);
    // Only a remote close ends the session from this handler; the disconnected signal also calls
    // finish().
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            finish();
    });
}

HostSession::~HostSession() = default;

void HostSession::finish()
{
    // Both the disconnected and the error handlers can get here, so the guard keeps finished from
    // being emitted twice.
    if (m_finished)
        return;
    m_finished = true;
    m_delay.stop();
    m_outgoing.clear();
    if (m_socket)
        m_socket->abort();
    Q_EMIT finished(this);
}

void HostSession::onReadyRead()
{
    if (!m_socket)
        return;
    m_splitter.append(m_socket->readAll());
    QByteArray frame;
    for (;;) {
        // One read may bring several frames, so frames are taken until the splitter needs more
        // bytes.
        const auto result = m_splitter.next(frame);
        if (result == qcproto::FrameSplitter::Result::NeedMore)
            return;
        if (result == qcproto::FrameSplitter::Result::BadLength) {
            m_server.log(m_sessionId, QStringLiteral("frame length below 4: closing"));
            finish();
            return;
        }
        Message message;
        QString error;
        const auto status = m_assembler.add(frame, message, error);
        // An assembler error is answered with a protocol error, but reading goes on. A message is
        // handled only once its last frame completes it.
        if (!error.isEmpty()) {
            m_server.log(m_sessionId, QStringLiteral("rejected: ") + error);
            perform({HostAction::error(qcproto::kErrorProtocol, error)});
        }
        if (status == qcproto::MessageAssembler::Status::Complete)
            handle(message);
        if (m_finished)
            return;
    }
}

void HostSession::handle(const Message &message)
{
    // Each complete message is reported to the server before any check, so rejected ones are
    // recorded too.
    m_server.received(*this, message);
    if (!qcproto::isClientType(message.type)) {
        perform({HostAction::error(qcproto::kErrorProtocol,
                                   QStringLiteral("%1 is a host message").arg(typeName(message.type)))});
        return;
    }
    if (!m_greeted && message.type != MessageType::Hello) {
        perform({HostAction::error(qcproto::kErrorProtocol,
                                   QStringLiteral("%1 before HELLO").arg(typeName(message.type)))});
        return;
    }
    // This is null when the demo is off or no flow was loaded at HELLO; sign-on messages are then
    // ignored.
    DemoConversation *demo = m_server.demoEnabled() ? m_conversation.get() : nullptr;
    switch (message.type) {
    case MessageType::Hello:
        onHello(message);
        return;
    case MessageType::Command:
        onCommand(message);
        return;
    case MessageType::SignOn:
        if (demo)
            perform(demo->onSignOn(message.text(0), message.text(1)));
        return;
    case MessageType::SignOnCancel:
        if (demo)
            perform(demo->onSignOnCancel());
        return;
    case MessageType::Close:
        queueClose();
        return;
    case MessageType::RuleFromFile: {
        if (m_server.demoEnabled() && m_conversation) {
            const QString task = message.text(0);
            // A task naming this session's id or its HELLO task id, in any case, counts as the
            // session's own and is passed on as empty.
            const bool own = task.compare(m_sessionId, Qt::CaseInsensitive) == 0 ||
                             task.compare(m_taskId, Qt::CaseInsensitive) == 0;
            perform(m_conversation->onRuleFromFile(own ? QString() : task, message.text(1), message.text(2),
                                                   message.fields[3]));
            return;
        }
        // Without a demo the host only confirms receipt, e.g. "Rule GMENU MAIN received (120
        // bytes)."
        perform({HostAction::status(QStringLiteral("Rule %1 %2 received (%3 bytes).")
                                        .arg(message.text(1), message.text(2))
                                        .arg(message.fields[3].size()))});
        return;
    }
    default:
        return;
    }
}

void HostSession::onHello(const Message &message)
{
    if (m_greeted) {
        perform({HostAction::error(qcproto::kErrorProtocol, QStringLiteral("second HELLO"))});
        return;
    }
    bool ok = false;
    const int version = message.text(0).toInt(&ok);
    // A version that is not a number, or any other number, gets an error frame followed by a
    // queued close.
    if (!ok || version != qcproto::kProtocolVersion) {
        perform({HostAction::error(qcproto::kErrorVersion,
                                   QStringLiteral("protocol version %1 is not supported; this host speaks %2")
                                       .arg(message.text(0))
                                       .arg(qcproto::kProtocolVersion)),
                 HostAction::close()});
        return;
    }
    m_greeted = true;
    // The third HELLO field is kept as a task id, which commands and rule files also treat as this
    // session's own.
    m_taskId = message.text(2);
    perform({{HostAction::Kind::Message,
              Message::make(MessageType::Welcome,
                            {QByteArray::number(qcproto::kProtocolVersion), QByteArray("QCHOSTSIM")}),
              {}},
             {HostAction::Kind::Message, Message::make(MessageType::SessionId, {m_sessionId.toUtf8()}), {}}});
    if (const DemoFlow *flow = m_server.demo()) {
        // The conversation is made whenever a demo is loaded, so enabling the demo later finds
        // one; it only starts when enabled.
        m_conversation =
            std::make_unique<DemoConversation>(*flow, m_server.users(), m_server.rules(), m_sessionId);
        if (m_server.demoEnabled())
            perform(m_conversation->start());
    }
    Q_EMIT m_server.sessionGreeted(m_sessionId);
}

void HostSession::onCommand(const Message &message)
{
    const QString service = message.text(0);
    const QString text = message.text(1);
    // Scripted answers win over $SYSTEM and the demo, and their "$TASK" markers become the
    // command's service.
    if (std::optional<HostActions> scripted = m_server.script().match(text)) {
        HostActions actions = *scripted;
        for (HostAction &action : actions) {
            if (action.kind == HostAction::Kind::Message)
                action.message = withTask(action.message, service);
        }
        perform(actions);
        return;
    }
    if (service.compare(QLatin1StringView("$SYSTEM"), Qt::CaseInsensitive) == 0) {
        // The demo keeps nothing for an external task: a close only ends its log.
        if (text.startsWith(QLatin1StringView("EXTERNALTASKCLOSE:"), Qt::CaseInsensitive))
            m_server.log(m_sessionId, QStringLiteral("external task closed"));
        return;
    }
    // Unscripted commands get no reply unless the demo is enabled and a conversation exists.
    if (!m_server.demoEnabled() || !m_conversation)
        return;
    // A service other than the session's own names an external task of it.
    const bool own = service.compare(m_sessionId, Qt::CaseInsensitive) == 0 ||
                     service.compare(m_taskId, Qt::CaseInsensitive) == 0;
    perform(own ? m_conversation->onCommand(text) : m_conversation->onExternalCommand(service, text));
}

void HostSession::perform(const HostActions &actions)
{
    for (const HostAction &action : actions) {
        switch (action.kind) {
        case HostAction::Kind::Message: {
            // The session id is substituted before encoding, so the length fields match the final
            // bytes.
            const QByteArray frames = qcproto::encodeFrames(withSessionId(action.message, m_sessionId));
            // One queue entry per frame, so delays and "close after" count frames.
            for (qsizetype pos = 0; pos + qcproto::kLengthSize <= frames.size();) {
                const quint16 length = qFromLittleEndian<quint16>(frames.constData() + pos);
                queueBytes(frames.mid(pos, length), true);
                pos += length;
            }
            break;
        }
        case HostAction::Kind::Raw:
            // Raw bytes are one entry and count as one frame for close-after.
            queueBytes(action.raw, true);
            break;
        case HostAction::Kind::Close:
            queueClose();
            break;
        case HostAction::Kind::DemoScreen:
            if (m_conversation)
                perform(m_conversation->screen(QString::fromUtf8(action.raw)));
            break;
        }
    }
    pump();
}

void HostSession::queueBytes(const QByteArray &bytes, bool isFrame)
{
    // With the silent fault every outgoing item is dropped; nothing is queued once the session has
    // finished.
    if (m_finished || m_server.faults().silent)
        return;
    m_outgoing.push_back(Outgoing{bytes, isFrame, false});
}

void HostSession::queueClose()
{
    // The close goes behind the pending frames, so they are written before the disconnect.
    if (!m_finished)
        m_outgoing.push_back(Outgoing{{}, false, true});
    pump();
}

void HostSession::pump()
{
    // A running timer owns the queue, and its timeout writes the next item.
    if (m_delay.isActive())
        return;
    const int delay = m_server.faults().delayMs;
    if (delay > 0) {
        if (!m_outgoing.empty())
            m_delay.start(delay);
        return;
    }
    while (!m_outgoing.empty() && !m_finished)
        writeOne();
}

void HostSession::writeOne()
{
    if (m_outgoing.empty() || m_finished || !m_socket)
        return;
    Outgoing item = std::move(m_outgoing.front());
    m_outgoing.pop_front();
    // The socket is flushed and disconnected gracefully, and the disconnected signal then ends the
    // session through finish().
    if (item.close) {
        m_socket->flush();
        m_socket->disconnectFromHost();
        return;
    }
    QByteArray bytes = item.bytes;
    switch (m_server.takeCorruption()) {
    case FaultConfig::Corruption::BadLength:
        if (bytes.size() >= 2) {
            // The length now claims seven bytes more than the frame holds, e.g. a 12-byte frame
            // says 19.
            const quint16 lie = quint16(bytes.size() + 7);
            bytes[0] = char(lie & 0xFF);
            bytes[1] = char(lie >> 8);
        }
        break;
    case FaultConfig::Corruption::Garbage:
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        break;
    case FaultConfig::Corruption::None:
        break;
    }
    m_socket->write(bytes);
    // Every written item counts, raw bytes included; close items return above and do not.
    ++m_framesSent;
    const int limit = m_server.faults().closeAfterFrames;
    // A limit of -1 turns this off. At the limit, unsent items are dropped and the connection is
    // closed, so close-after=3 lets exactly three frames out.
    if (limit >= 0 && m_framesSent >= limit) {
        m_server.log(m_sessionId, QStringLiteral("closing after %1 frames").arg(m_framesSent));
        m_outgoing.clear();
        m_socket->flush();
        m_socket->disconnectFromHost();
    }
}

} // namespace hostsim
