/*
 * Splits a separator-led list: listSeparator takes the first character as the separator, or "|"
 * when the text starts with an ASCII letter, "?" or "$" (then that character is data), and
 * splitDelimitedList cuts the rest on it.
 */
#include "DelimitedList.h"

namespace qcws {

bool startsWithLeadLetter(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.front().unicode();
    // ASCII only: the locale's idea of a letter must not change how a file reads.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'?' || c == u'$';
}

QChar listSeparator(QStringView text)
{
    if (text.isEmpty() || startsWithLeadLetter(text))
        return u'|';
    return text.front();
}

QStringList splitDelimitedList(QStringView text)
{
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    const QChar sep = listSeparator(text);
    // Example: "/a//b/" gives separator "/" and rest "a//b/", which yields "a", "" and "b".
    QStringView rest = startsWithLeadLetter(text) ? text : text.sliced(1);
    while (true) {
        const qsizetype at = rest.indexOf(sep);
        if (at < 0) {
            // A trailing separator leaves an empty rest, which adds no piece.
            if (!rest.isEmpty())
                pieces.append(rest.toString());
            break;
        }
        pieces.append(rest.first(at).toString());
        rest = rest.sliced(at + 1);
    }
    return pieces;
}

} // namespace qcws
