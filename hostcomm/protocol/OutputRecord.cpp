/*
 * Writes and reads the delimiter-separated text of an output record. toText emits the four known
 * name/value pairs with a delimiter that none of them contains. parse takes the first character as
 * the delimiter, reads name/value pairs and keeps only the four known names.
 */
#include "OutputRecord.h"

#include <QStringList>

namespace qcproto {

QString OutputRecord::toText() const
{
    static const char16_t candidates[] = {u'|', u'~', u'^', u'`', u'\u007F', u'\u0080'};
    for (char16_t c : candidates) {
        const QChar d(c);
        // A candidate found in any value is skipped, since it would split that value; data holding
        // "a|b" moves the delimiter to "~".
        if (kind.contains(d) || object.contains(d) || sessionId.contains(d) || data.contains(d))
            continue;
        QString text;
        text.reserve(data.size() + kind.size() + object.size() + sessionId.size() + 48);
        text += d;
        const auto pair = [&](QLatin1StringView name, const QString &value) {
            text += name;
            text += d;
            text += value;
            text += d;
        };
        pair(QLatin1StringView("OBJECTTYPE"), kind);
        pair(QLatin1StringView("APPLETID"), object);
        pair(QLatin1StringView("SESSIONID"), sessionId);
        pair(QLatin1StringView("APPLETDATA"), data);
        return text;
    }
    return {};
}

OutputRecord OutputRecord::parse(const QString &input)
{
    OutputRecord record;
    if (input.isEmpty())
        return record;
    QString text = input;
    const QChar d = text.front();
    // A lone delimiter or a missing closing one is completed, so "|A|x" becomes "|A|x|" and splits
    // into "A" and "x".
    if (text.size() == 1 || text.back() != d)
        text += d;
    // Pieces between delimiters; the first (before the leading delimiter) and
    // the last (after the closing one) are empty.
    const QStringList pieces = text.sliced(1, text.size() - 2).split(d);
    // i < 20 stops after ten pairs; an odd last piece has no value and is ignored.
    for (qsizetype i = 0; i + 1 < pieces.size() && i < 20; i += 2) {
        const QString &name = pieces[i];
        const QString &value = pieces[i + 1];
        if (name == QLatin1StringView("OBJECTTYPE"))
            record.kind = value;
        else if (name == QLatin1StringView("APPLETID"))
            record.object = value;
        else if (name == QLatin1StringView("SESSIONID"))
            record.sessionId = value;
        else if (name == QLatin1StringView("APPLETDATA"))
            record.data = value;
    }
    return record;
}

} // namespace qcproto
