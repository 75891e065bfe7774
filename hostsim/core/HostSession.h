/*
 * Declares a QObject that serves one QTcpSocket for a HostServer it reaches by reference. It holds
 * a protocol FrameSplitter and MessageAssembler for the bytes it reads. Replies wait in a deque of
 * Outgoing entries, each holding bytes to write or a request to close the connection. The finished
 * signal carries the session itself, so its receiver knows which session ended.
 */
#pragma once

#include "DemoConversation.h"
#include "HostAction.h"
#include "protocol/FrameCodec.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <memory>

namespace hostsim {

class HostServer;

// One workstation connection: reads its frames, answers HELLO, runs the demo
// conversation or the test's rules, and sends frames under the server's faults.
class HostSession : public QObject
{
    Q_OBJECT
public:
    HostSession(QTcpSocket *socket, HostServer &server, QString sessionId);
    ~HostSession() override;

    const QString &sessionId() const { return m_sessionId; }
    const QString &taskId() const { return m_taskId; }
    bool greeted() const { return m_greeted; }
    DemoConversation *conversation() const { return m_conversation.get(); }
    void perform(const HostActions &actions);

Q_SIGNALS:
    void finished(hostsim::HostSession *session);

private:
    void onReadyRead();
    void handle(const qcproto::Message &message);
    void onHello(const qcproto::Message &message);
    void onCommand(const qcproto::Message &message);
    void queueBytes(const QByteArray &bytes, bool isFrame);
    void queueClose();
    void pump();
    void writeOne();
    void finish();

    struct Outgoing
    {
        QByteArray bytes;
        bool isFrame = true;
        bool close = false;
    };

    // QPointer becomes null when the socket is destroyed, so a deleted socket shows as null rather
    // than dangling.
    QPointer<QTcpSocket> m_socket;
    // This is a reference, so the server must outlive the session.
    HostServer &m_server;
    QString m_sessionId;
    QString m_taskId;
    bool m_greeted = false;
    bool m_finished = false;
    qcproto::FrameSplitter m_splitter;
    qcproto::MessageAssembler m_assembler;
    std::unique_ptr<DemoConversation> m_conversation;
    std::deque<Outgoing> m_outgoing;
    QTimer m_delay;
    int m_framesSent = 0;
};

} // namespace hostsim
