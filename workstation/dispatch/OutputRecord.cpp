/*
 * Splits a host output record into its kind, object, session ID and data: the first character is
 * the delimiter, and the pieces after it are read as up to ten name/value pairs, with unknown
 * names skipped.
 */
#include "OutputRecord.h"

OutputRecord OutputRecord::parse(const QString &text)
{
    OutputRecord r;
    if (text.isEmpty())
        return r;
    const QChar delimiter = text.front();
    // Walk the pieces in place: records can carry large data.
    qsizetype pos = 1;
    auto nextPiece = [&](QStringView *piece) {
        if (pos > text.size())
            return false;
        qsizetype end = text.indexOf(delimiter, pos);
        if (end < 0)
            end = text.size(); // the supplied final delimiter
        *piece = QStringView(text).mid(pos, end - pos);
        pos = end + 1;
        return true;
    };
    for (int pair = 0; pair < 10; ++pair) {
        QStringView name, value;
        if (!nextPiece(&name))
            break;
        // A record's closing delimiter leaves one empty piece at the end; with no value after it,
        // the loop stops.
        if (!nextPiece(&value) && name.isEmpty())
            break;
        if (name == u"OBJECTTYPE")
            r.kind = value.toString();
        else if (name == u"APPLETID")
            r.object = value.toString();
        else if (name == u"SESSIONID")
            r.sessionId = value.toString();
        else if (name == u"APPLETDATA")
            r.data = value.toString();
    }
    return r;
}
