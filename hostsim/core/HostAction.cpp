/*
 * Builds the HostAction values the simulated host sends, and rewrites their messages before
 * sending. Records carry a "$SESSIONID" placeholder that withSessionId fills in for each session,
 * and forTask and withTask tie records to an external task.
 */
#include "HostAction.h"

#include "protocol/FrameCodec.h"
#include "protocol/OutputRecord.h"

namespace hostsim {

using qcproto::Message;
using qcproto::MessageType;

HostAction HostAction::record(const QString &kind, const QString &object, const QString &data)
{
    qcproto::OutputRecord r;
    r.kind = kind;
    r.object = object;
    // HostSession::perform replaces the placeholder through withSessionId, so one action can go to
    // any session.
    r.sessionId = QStringLiteral("$SESSIONID");
    r.data = data;
    return recordText(r.toText());
}

HostAction HostAction::recordText(const QString &text)
{
    return {Kind::Message, Message::make(MessageType::OutputRecord, {text.toUtf8()}), {}};
}

HostAction HostAction::status(const QString &text)
{
    return record(QStringLiteral("ZFHSTATUS"), QString(), text);
}

HostAction HostAction::file(const QString &name, const QByteArray &content)
{
    return {Kind::Message, Message::make(MessageType::File, {name.toUtf8(), content}), {}};
}

HostAction HostAction::value(const QString &name, const QString &value)
{
    return {Kind::Message, Message::make(MessageType::Value, {name.toUtf8(), value.toUtf8()}), {}};
}

HostAction HostAction::signOnRequest()
{
    return {Kind::Message, Message::make(MessageType::SignOnRequest), {}};
}

HostAction HostAction::windowEnd(int code)
{
    return {Kind::Message, Message::make(MessageType::WindowEnd, {QByteArray::number(code)}), {}};
}

HostAction HostAction::ruleRecord(const QByteArray &content)
{
    return {Kind::Message, Message::make(MessageType::RuleRecord, {content}), {}};
}

HostAction HostAction::error(int code, const QString &text)
{
    return {Kind::Message, Message::make(MessageType::Error, {QByteArray::number(code), text.toUtf8()}), {}};
}

HostAction HostAction::rawBytes(const QByteArray &bytes)
{
    return {Kind::Raw, {}, bytes};
}

HostAction HostAction::badLengthFrame()
{
    // A well-formed Value frame is encoded first. Then its little-endian length field, which
    // counts the whole frame, is overwritten with the size plus one. A 20-byte frame thus claims
    // 21, and a reader waits for a byte that never comes.
    QByteArray frame = qcproto::encodeFrames(Message::make(MessageType::Value, {"ZCXAPP", "lie"}));
    const quint16 lie = quint16(frame.size() + 1);
    frame[0] = char(lie & 0xFF);
    frame[1] = char(lie >> 8);
    return rawBytes(frame);
}

HostAction HostAction::close()
{
    return {Kind::Close, {}, {}};
}

HostAction HostAction::demoScreen(const QString &name)
{
    return {Kind::DemoScreen, {}, name.toUtf8()};
}

namespace {

Message withMarkerReplaced(const Message &message, const QByteArray &marker, const QString &value)
{
    Message out = message;
    const QByteArray bytes = value.toUtf8();
    for (qsizetype i = 0; i < out.fields.size(); ++i) {
        // Fields that qcproto::isBinaryField marks as binary are left untouched, so file content
        // holding the marker bytes is not altered.
        if (!qcproto::isBinaryField(out.type, i) && out.fields[i].contains(marker))
            out.fields[i].replace(marker, bytes);
    }
    return out;
}

} // namespace

Message withSessionId(const Message &message, const QString &sessionId)
{
    return withMarkerReplaced(message, QByteArrayLiteral("$SESSIONID"), sessionId);
}

HostAction forTask(HostAction action, const QString &taskId)
{
    if (action.kind != HostAction::Kind::Message || action.message.type != MessageType::OutputRecord ||
        taskId.isEmpty())
        return action;
    // Every field after the record text is dropped before the task id is appended. A record
    // already tied to a task is therefore retargeted rather than given a third field.
    action.message.fields.resize(1);
    action.message.fields.append(taskId.toUtf8());
    return action;
}

Message withTask(const Message &message, const QString &taskId)
{
    Message out = withMarkerReplaced(message, QByteArrayLiteral("$TASK"), taskId);
    // When "$TASK" was replaced by an empty id, the record would name an empty task, so it is sent
    // with its text field alone.
    if (out.type == MessageType::OutputRecord && out.fields.size() == 2 && out.fields[1].isEmpty())
        out.fields.removeLast();
    return out;
}

} // namespace hostsim
