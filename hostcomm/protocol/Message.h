#pragma once

#include "WireFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <optional>

namespace qcproto {

// One protocol message: its type and its fields as raw bytes. Text fields are
// UTF-8; file contents are bytes as they are.
struct Message
{
    MessageType type = MessageType::Close;
    QList<QByteArray> fields;

    QByteArray field(qsizetype index) const { return fields.value(index); }
    QString text(qsizetype index) const { return QString::fromUtf8(fields.value(index)); }

    static Message make(MessageType type, QList<QByteArray> fields = {});
};

// A message whose fields point into bytes someone else keeps: what the decoder
// hands out, so that nothing is copied that the receiver does not keep.
struct MessageView
{
    MessageType type = MessageType::Close;
    QVarLengthArray<QByteArrayView, 8> fields;

    QByteArrayView field(qsizetype index) const
    {
        return index < fields.size() ? fields[index] : QByteArrayView();
    }
    QString text(qsizetype index) const { return QString::fromUtf8(field(index)); }
    Message toMessage() const;
};

// payload := field*, field := size:u32le bytes
QByteArray encodeFields(const QList<QByteArray> &fields);
void appendFields(QByteArray &out, const QList<QByteArray> &fields);
// nullopt when a size runs past the end of the payload.
std::optional<QList<QByteArray>> decodeFields(QByteArrayView payload);
// The same without copying; false when a size runs past the end.
bool decodeFieldViews(QByteArrayView payload, QVarLengthArray<QByteArrayView, 8> &fields);

// The fields a message of this type must carry at least; -1 for unknown types.
int minimumFields(MessageType type);
// Indexes of the fields that are file contents and so need not be UTF-8.
bool isBinaryField(MessageType type, qsizetype index);

} // namespace qcproto
