#pragma once

#include "protocol/Message.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace hostsim {

// One thing the simulated host does towards a workstation: a protocol message,
// or (for fault tests) raw bytes or closing the connection.
struct HostAction
{
    enum class Kind
    {
        Message,
        Raw,
        Close,
        DemoScreen
    };

    Kind kind = Kind::Message;
    qcproto::Message message; // Kind::Message; "$SESSIONID" in text fields is replaced on sending
    QByteArray raw;           // Kind::Raw; the screen name for Kind::DemoScreen

    static HostAction record(const QString &kind, const QString &object, const QString &data);
    static HostAction recordText(const QString &text);
    static HostAction status(const QString &text);
    static HostAction file(const QString &name, const QByteArray &content);
    static HostAction value(const QString &name, const QString &value);
    static HostAction signOnRequest();
    static HostAction windowEnd(int code);
    static HostAction ruleRecord(const QByteArray &content);
    static HostAction error(int code, const QString &text);
    static HostAction rawBytes(const QByteArray &bytes);
    // A frame whose length field is one more than the bytes that follow.
    static HostAction badLengthFrame();
    static HostAction close();
    // The demo application's screen of that name, as it would send it.
    static HostAction demoScreen(const QString &name);
};

using HostActions = QList<HostAction>;

// Replaces "$SESSIONID" in the text fields of a message.
qcproto::Message withSessionId(const qcproto::Message &message, const QString &sessionId);
// A record action for an external task: the record names the task in its
// second field. Other actions, and an empty task, are left as they are.
HostAction forTask(HostAction action, const QString &taskId);
// Replaces "$TASK" in the text fields of a message with the task id; a
// record's task field left empty is dropped.
qcproto::Message withTask(const qcproto::Message &message, const QString &taskId);

} // namespace hostsim
