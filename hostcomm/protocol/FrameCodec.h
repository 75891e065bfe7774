#pragma once

#include "Message.h"

#include <QByteArray>
#include <QString>

namespace qcproto {

// Appends the frames of message to out: one frame, or as many as its payload
// needs, all but the last flagged "more".
void appendFrames(QByteArray &out, const Message &message);
QByteArray encodeFrames(const Message &message);
// The same for a payload already encoded (fields included).
void appendFramesForPayload(QByteArray &out, MessageType type, QByteArrayView payload);

// Cuts whole frames out of a byte stream, the way the workstation reads its
// socket: peek two bytes, wait until that many have arrived.
class FrameSplitter
{
public:
    enum class Result
    {
        Frame,
        NeedMore,
        BadLength
    };

    void append(QByteArrayView bytes);
    // BadLength when the length field is below the header size: the stream is
    // out of step and cannot be resynchronised.
    Result next(QByteArray &frame);
    // frame points into the splitter: valid until the next call of next or append.
    Result next(QByteArrayView &frame);
    qsizetype buffered() const { return m_buffer.size() - m_start; }
    void clear();

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_start = 0;
};

// Collects frames into messages and checks them: header, flags, continuation,
// field layout, the fields a type must have, UTF-8 of text fields.
//
// Two kinds of fault. A message that is well framed but whose content is
// refused (an unknown type, a missing field, text that is not UTF-8) is
// Rejected: the stream is still in step and the next frame can be read. A
// frame that does not hold together (its length field differs from its size,
// it sets flag bits no peer of this version sets, or its message's fields do
// not fit the payload) means the bytes were not cut where the sender cut them:
// OutOfStep, and nothing later on that stream can be trusted.
class MessageAssembler
{
public:
    enum class Status
    {
        Complete,  // out holds a message
        Partial,   // a frame of a longer message was taken
        Rejected,  // error says why; the message was dropped, the stream goes on
        OutOfStep, // error says why; the stream cannot be read any further
    };

    // error is also set with Complete or Partial when this frame cut short an
    // earlier message: that one is lost, this one stands.
    Status add(QByteArrayView frame, Message &out, QString &error);
    // The fields of out point into frame, or for a message of several frames
    // into the assembler: valid until the next add and while frame lives.
    Status add(QByteArrayView frame, MessageView &out, QString &error);
    bool hasPartial() const { return m_partial; }
    // Drops a half-received message; returns whether there was one.
    bool reset();

private:
    Status finish(MessageType type, QByteArrayView payload, MessageView &out, QString &error);

    QByteArray m_payload;
    QByteArray m_completed; // payload of the last message of several frames
    MessageType m_type = MessageType::Close;
    bool m_partial = false;
};

} // namespace qcproto
