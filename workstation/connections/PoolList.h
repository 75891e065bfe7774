#pragma once

#include <QString>
#include <QStringList>

namespace qcws {

// The list of connection IDs stored as a pool's value in the connection file.
//
// Read:  value := sep id (sep id)* [sep]      sep: the first character, unless that
//              | id ("|" id)* ["|"]           is a letter, "?" or "$" (then "|" and the
//                                             whole value is the list)
//        empty IDs between two separators stay; nothing after a trailing separator.
// Write: each ID preceded by "|" ("A", "B" -> "|A|B"; no IDs -> "").
//        An ID that itself holds "|" would be split when read back, so such a
//        list is written with the first of ",;!~^#*+" that no ID holds instead:
//        every reader takes the separator from the first character.
QStringList decodePoolList(const QString &value);
QString encodePoolList(const QStringList &ids);

} // namespace qcws
