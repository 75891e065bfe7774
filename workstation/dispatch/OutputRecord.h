#pragma once

#include <QString>

// One output record of the host, split into its fields.
//
// Grammar: the first character is the record's delimiter; a missing final
// delimiter is supplied. Then up to ten pairs follow, each a name and a value,
// every one ended by the delimiter:
//   record := D ( name D value D ){0,10}
// Only OBJECTTYPE, APPLETID, SESSIONID and APPLETDATA are used (exact case);
// other names and pairs past the tenth are ignored; a name given twice keeps
// its last value; missing fields are empty.
struct OutputRecord
{
    QString kind;      // OBJECTTYPE
    QString object;    // APPLETID
    QString sessionId; // SESSIONID
    QString data;      // APPLETDATA

    static OutputRecord parse(const QString &text);
};
