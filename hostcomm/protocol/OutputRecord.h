#pragma once

#include <QString>

namespace qcproto {

// An output record as the workstation reads it.
//
//   record := D (name D value D){0,10}     D: the record's first character
//   names  := "OBJECTTYPE" | "APPLETID" | "SESSIONID" | "APPLETDATA" (exact case)
// A missing final D is supplied; other names, pairs past the tenth and values
// of names given before are dropped (the last value counts).
struct OutputRecord
{
    QString kind;      // OBJECTTYPE
    QString object;    // APPLETID
    QString sessionId; // SESSIONID
    QString data;      // APPLETDATA

    // Picks as delimiter the first of "|", "~", "^", "`", U+007F, U+0080 that
    // no name or value contains; empty when all of them occur.
    QString toText() const;
    static OutputRecord parse(const QString &text);
};

} // namespace qcproto
