#pragma once

#include "protocol/FrameCodec.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>

namespace qccomm {

// One task: one host conversation over one socket of the workstation's.
class TaskChannel
{
public:
    enum class State
    {
        Unconnected, // no socket yet, or it failed
        Greeting,    // socket up, HELLO sent, WELCOME awaited
        Ready,       // the host answered with our protocol version
        Refused,     // the host speaks another version, or refused us
    };

    TaskChannel(QString taskId, QString name) : m_taskId(std::move(taskId)), m_name(std::move(name)) {}

    const QString &taskId() const { return m_taskId; }
    const QString &name() const { return m_name; }
    const QString &sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id) { m_sessionId = id; }
    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    bool canSend() const { return m_state == State::Greeting || m_state == State::Ready; }
    // A (new) connection: nothing of an earlier conversation's session holds.
    // Records not yet handed out stay queued.
    void startConversation();

    QString value(const QString &name) const { return m_values.value(name); }
    void setValue(const QString &name, const QString &value) { m_values.insert(name, value); }

    // Output records, UTF-8, handed out first in first out.
    void queueRecord(QByteArray record) { m_records.push_back(std::move(record)); }
    QByteArray takeRecord();
    qsizetype queuedRecords() const { return qsizetype(m_records.size()); }

    qcproto::MessageAssembler &assembler() { return m_assembler; }

private:
    QString m_taskId;
    QString m_name;
    QString m_sessionId;
    State m_state = State::Unconnected;
    QHash<QString, QString> m_values;
    std::deque<QByteArray> m_records;
    qcproto::MessageAssembler m_assembler;
};

} // namespace qccomm
