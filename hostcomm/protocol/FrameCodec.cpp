/*
 * Turns messages into length-prefixed frames and back. appendFramesForPayload cuts an encoded
 * field payload into frames of at most kMaxFramePayload bytes. FrameSplitter buffers received
 * bytes and cuts whole frames out of them by their length field. MessageAssembler joins frames
 * flagged "more" into one payload, and finish validates its fields. Received data thus flows
 * through append, then next, then add; the views handed out by next and add point into buffers
 * that the following call may move or clear.
 */
#include "FrameCodec.h"

#include "Utf8.h"

#include <QtEndian>

namespace qcproto {

void appendFramesForPayload(QByteArray &out, MessageType type, QByteArrayView payload)
{
    // An empty payload still takes one header-only frame; 65531 bytes take one frame, and 65532
    // take two.
    const qsizetype frames =
        payload.isEmpty() ? 1 : (payload.size() + kMaxFramePayload - 1) / kMaxFramePayload;
    out.reserve(out.size() + payload.size() + frames * kHeaderSize);
    qsizetype pos = 0;
    do {
        const qsizetype chunk = qMin<qsizetype>(kMaxFramePayload, payload.size() - pos);
        const bool more = pos + chunk < payload.size();
        char header[kHeaderSize];
        // The length counts the header too, so a full chunk gives 65531 + 4 = 65535, the largest
        // value a u16 holds.
        qToLittleEndian<quint16>(quint16(chunk + kHeaderSize), header);
        header[2] = char(type);
        header[3] = char(more ? kFlagMore : 0);
        out.append(header, kHeaderSize);
        out.append(payload.sliced(pos, chunk));
        pos += chunk;
    } while (pos < payload.size());
}

void appendFrames(QByteArray &out, const Message &message)
{
    appendFramesForPayload(out, message.type, encodeFields(message.fields));
}

QByteArray encodeFrames(const Message &message)
{
    QByteArray out;
    appendFrames(out, message);
    return out;
}

void FrameSplitter::compact()
{
    // Done before the buffer changes, never while a view into it is out.
    if (m_start == 0)
        return;
    // Fully consumed bytes are dropped at once. A partly consumed buffer is only shifted once more
    // than 256 KiB has been read, so each small frame does not copy the rest of the buffer
    // forward.
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > 256 * 1024) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
}

void FrameSplitter::append(QByteArrayView bytes)
{
    compact();
    m_buffer.append(bytes);
}

FrameSplitter::Result FrameSplitter::next(QByteArrayView &frame)
{
    const qsizetype available = m_buffer.size() - m_start;
    if (available < kLengthSize)
        return Result::NeedMore;
    // Only the length is needed here; type and flags are checked later by the assembler.
    const quint16 length = qFromLittleEndian<quint16>(m_buffer.constData() + m_start);
    if (length < kHeaderSize)
        return Result::BadLength;
    // Nothing is consumed on NeedMore or BadLength, so a later call sees the same length again.
    if (available < length)
        return Result::NeedMore;
    frame = QByteArrayView(m_buffer.constData() + m_start, length);
    m_start += length;
    return Result::Frame;
}

FrameSplitter::Result FrameSplitter::next(QByteArray &frame)
{
    QByteArrayView view;
    const Result result = next(view);
    if (result == Result::Frame)
        frame = view.toByteArray();
    return result;
}

void FrameSplitter::clear()
{
    m_buffer.clear();
    m_start = 0;
}

bool MessageAssembler::reset()
{
    const bool had = m_partial;
    m_partial = false;
    m_payload.clear();
    return had;
}

MessageAssembler::Status MessageAssembler::add(QByteArrayView frame, Message &out, QString &error)
{
    MessageView view;
    const Status status = add(frame, view, error);
    if (status == Status::Complete)
        out = view.toMessage();
    return status;
}

MessageAssembler::Status MessageAssembler::add(QByteArrayView frame, MessageView &out, QString &error)
{
    if (frame.size() < kHeaderSize) {
        error = QStringLiteral("frame of %1 bytes is shorter than its header").arg(frame.size());
        return Status::OutOfStep;
    }
    const quint16 length = qFromLittleEndian<quint16>(frame.data());
    if (length != frame.size()) {
        error = QStringLiteral("frame length field %1 does not match the %2 bytes received")
                    .arg(length)
                    .arg(frame.size());
        return Status::OutOfStep;
    }
    const quint8 rawType = quint8(frame[2]);
    const quint8 flags = quint8(frame[3]);
    const QByteArrayView payload = frame.sliced(kHeaderSize);

    // reset clears m_partial, so the recursive add cannot come back here; its error, if any, is
    // appended to the loss report.
    if (m_partial && rawType != quint8(m_type)) {
        // The rest of the earlier message never came; this frame stands alone.
        const QString lost = QStringLiteral("message of type %1 was cut short").arg(typeName(m_type));
        reset();
        QString laterError;
        const Status status = add(frame, out, laterError);
        error = laterError.isEmpty() ? lost : lost + QStringLiteral("; ") + laterError;
        return status;
    }
    if (flags & ~kFlagMore) {
        reset();
        error = QStringLiteral("unknown frame flags 0x%1").arg(flags, 2, 16, QLatin1Char('0'));
        return Status::OutOfStep;
    }
    // A type this version does not know is still framed as every message is:
    // its fields are checked before it is dropped, so garbage is told apart.
    const auto type = MessageType(rawType);
    // A continued frame only grows the buffer, and a frame of the same type without the flag ends
    // the message. The limit counts the buffered payload plus this frame.
    if (flags & kFlagMore) {
        if (m_payload.size() + payload.size() > kMaxMessageSize) {
            reset();
            error = QStringLiteral("message of type %1 is larger than %2 bytes")
                        .arg(typeName(type))
                        .arg(kMaxMessageSize);
            return Status::Rejected;
        }
        m_type = type;
        m_partial = true;
        m_payload.append(payload);
        return Status::Partial;
    }
    if (m_partial) {
        m_payload.append(payload);
        // The joined payload moves to m_completed so that the views handed to out stay valid after
        // reset clears m_payload.
        m_completed = std::move(m_payload);
        reset();
        return finish(type, m_completed, out, error);
    }
    // A single frame is validated in place, so out's fields point into frame.
    return finish(type, payload, out, error);
}

MessageAssembler::Status MessageAssembler::finish(MessageType type, QByteArrayView payload, MessageView &out,
                                                  QString &error)
{
    const auto rawType = quint8(type);
    // Layout is checked before the type, so an unknown type with a broken layout is OutOfStep, not
    // merely Rejected.
    if (!decodeFieldViews(payload, out.fields)) {
        error = isKnownType(rawType)
                    ? QStringLiteral("%1 message: a field runs past the end").arg(typeName(type))
                    : QStringLiteral("message of unknown type 0x%1: a field runs past the end")
                          .arg(rawType, 2, 16, QLatin1Char('0'));
        return Status::OutOfStep;
    }
    if (!isKnownType(rawType)) {
        error = QStringLiteral("unknown message type 0x%1").arg(rawType, 2, 16, QLatin1Char('0'));
        return Status::Rejected;
    }
    if (out.fields.size() < minimumFields(type)) {
        error = QStringLiteral("%1 message has %2 fields, needs %3")
                    .arg(typeName(type))
                    .arg(out.fields.size())
                    .arg(minimumFields(type));
        return Status::Rejected;
    }
    // Example: a FILE message skips the check for field 1, its content, but needs UTF-8 in field
    // 0, its name.
    for (qsizetype i = 0; i < out.fields.size(); ++i) {
        if (!isBinaryField(type, i) && !isValidUtf8(out.fields[i])) {
            error = QStringLiteral("%1 message: field %2 is not valid UTF-8").arg(typeName(type)).arg(i + 1);
            return Status::Rejected;
        }
    }
    out.type = type;
    return Status::Complete;
}

} // namespace qcproto
