/*
 * Describes message types and the field layout inside a payload. The type tables give each type a
 * name, the fewest fields it must have and which fields hold raw bytes; the assembler consults
 * them when it validates. Fields are encoded as a little-endian u32 size followed by the bytes.
 * Decoding either copies them or returns views into the payload.
 */
#include "Message.h"

#include <QtEndian>

namespace qcproto {

bool isKnownType(quint8 type)
{
    // Client types run from 0x01 to 0x07 and host types from 0x81 to 0x89, with no gaps, matching
    // the enum.
    return (type >= 0x01 && type <= 0x07) || (type >= 0x81 && type <= 0x89);
}

bool isClientType(MessageType type)
{
    // The high bit separates the directions: host types start at 0x80.
    return static_cast<quint8>(type) < 0x80;
}

const char *typeName(MessageType type)
{
    switch (type) {
    case MessageType::Hello:
        return "HELLO";
    case MessageType::ClientState:
        return "CLIENTSTATE";
    case MessageType::Command:
        return "COMMAND";
    case MessageType::SignOn:
        return "SIGNON";
    case MessageType::SignOnCancel:
        return "SIGNONCANCEL";
    case MessageType::Close:
        return "CLOSE";
    case MessageType::RuleFromFile:
        return "RULEFROMFILE";
    case MessageType::Welcome:
        return "WELCOME";
    case MessageType::Error:
        return "ERROR";
    case MessageType::SessionId:
        return "SESSIONID";
    case MessageType::OutputRecord:
        return "RECORD";
    case MessageType::File:
        return "FILE";
    case MessageType::Value:
        return "VALUE";
    case MessageType::SignOnRequest:
        return "SIGNONREQUEST";
    case MessageType::WindowEnd:
        return "WINDOWEND";
    case MessageType::RuleRecord:
        return "RULERECORD";
    }
    // Reached only for a value outside the enum, which a cast from a raw byte can produce.
    return "UNKNOWN";
}

int minimumFields(MessageType type)
{
    switch (type) {
    case MessageType::SignOnCancel:
    case MessageType::Close:
    case MessageType::SignOnRequest:
        return 0;
    case MessageType::SessionId:
    case MessageType::OutputRecord:
    case MessageType::WindowEnd:
    case MessageType::RuleRecord:
        return 1;
    case MessageType::Welcome:
    case MessageType::Error:
    case MessageType::File:
    case MessageType::Value:
    case MessageType::SignOn:
    case MessageType::ClientState:
        return 2;
    case MessageType::Hello:
    case MessageType::Command:
        return 3;
    case MessageType::RuleFromFile:
        return 4;
    }
    // The assembler rejects unknown types before it asks for their minimum, so -1 is not compared
    // there.
    return -1;
}

bool isBinaryField(MessageType type, qsizetype index)
{
    return (type == MessageType::File && index == 1) || (type == MessageType::RuleRecord && index == 0) ||
           (type == MessageType::RuleFromFile && index == 3);
}

Message Message::make(MessageType type, QList<QByteArray> fields)
{
    return Message{type, std::move(fields)};
}

void appendFields(QByteArray &out, const QList<QByteArray> &fields)
{
    // Reserves the final size once: each field adds four size bytes, so fields of 3 and 0 bytes
    // add 11 bytes.
    qsizetype total = out.size();
    for (const QByteArray &f : fields)
        total += 4 + f.size();
    out.reserve(total);
    for (const QByteArray &f : fields) {
        char size[4];
        qToLittleEndian<quint32>(quint32(f.size()), size);
        out.append(size, 4);
        out.append(f);
    }
}

QByteArray encodeFields(const QList<QByteArray> &fields)
{
    QByteArray out;
    appendFields(out, fields);
    return out;
}

bool decodeFieldViews(QByteArrayView payload, QVarLengthArray<QByteArrayView, 8> &fields)
{
    fields.clear();
    qsizetype pos = 0;
    // An empty payload decodes to zero fields and succeeds.
    while (pos < payload.size()) {
        // Fewer than four bytes left cannot hold a size, so trailing bytes make decoding fail
        // rather than being ignored.
        if (payload.size() - pos < 4)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(payload.data() + pos);
        pos += 4;
        // Compared in 64 bits so that a size near 4 GiB is never truncated; the remaining byte
        // count is not negative here.
        if (size > quint64(payload.size() - pos))
            return false;
        fields.append(payload.sliced(pos, size));
        pos += size;
    }
    return true;
}

std::optional<QList<QByteArray>> decodeFields(QByteArrayView payload)
{
    QVarLengthArray<QByteArrayView, 8> views;
    if (!decodeFieldViews(payload, views))
        return std::nullopt;
    QList<QByteArray> fields;
    fields.reserve(views.size());
    for (QByteArrayView v : views)
        fields.append(v.toByteArray());
    return fields;
}

Message MessageView::toMessage() const
{
    Message m;
    m.type = type;
    m.fields.reserve(fields.size());
    for (QByteArrayView v : fields)
        m.fields.append(v.toByteArray());
    return m;
}

} // namespace qcproto
