/*
 * Builds and splits the line-based tagged form data text. splitTaggedLines breaks a text into
 * lines and keeps each line end as it was found. renderTaggedRecord writes one record, spelling
 * each CR LF break in the value as empty lines that the format's empty-line rule reads back as
 * breaks. Both renderTaggedRecord and renderList get their delimiter from chooseDelimiter, which
 * tries the preferred one first and then the fallback characters in order.
 */
#include "formdata/TaggedText.h"

#include "lists/ListRoutines.h"

namespace qc {

namespace {

// Delimiters tried after the preferred one; none is a letter, "?" or "$".
const QString FallbackDelimiters = QStringLiteral("|^~\u007f\u0081#!");

// A delimiter must be one character that IsLetterOrMarker rejects, is neither CR nor LF, and
// appears in no field; otherwise a reader would take it for field content.
bool usableDelimiter(const QString &d, const QStringList &fields)
{
    if (d.size() != 1 || IsLetterOrMarker(d.front()) || d == QLatin1String("\r") || d == QLatin1String("\n"))
        return false;
    for (const QString &field : fields) {
        if (field.contains(d))
            return false;
    }
    return true;
}

std::optional<QString> chooseDelimiter(const QString &preferred, const QStringList &fields)
{
    if (usableDelimiter(preferred, fields))
        return preferred;
    // The fallbacks are tried in string order, so "|" is picked whenever the preferred delimiter
    // fails and no field holds "|".
    for (QChar c : FallbackDelimiters) {
        if (usableDelimiter(QString(c), fields))
            return QString(c);
    }
    // Nothing when every candidate appears in some field.
    return std::nullopt;
}

} // namespace

QList<TaggedLine> splitTaggedLines(const QString &text)
{
    QList<TaggedLine> lines;
    qsizetype pos = 0;
    // An empty text gives no lines, and a text ending in LF gives no empty last line, because the
    // loop stops at pos == size.
    while (pos < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), pos);
        if (newline < 0) {
            lines.append({text.mid(pos), QString()});
            break;
        }
        // The newline > pos test keeps an empty line from looking at the character before it,
        // which lies in the previous line or before the text.
        const bool crlf = newline > pos && text.at(newline - 1) == QLatin1Char('\r');
        const qsizetype contentEnd = crlf ? newline - 1 : newline;
        // Example: "ab\r\ncd" gives {"ab", "\r\n"} and then {"cd", ""}; a CR that is not right
        // before an LF stays in the text.
        lines.append({text.mid(pos, contentEnd - pos), text.mid(contentEnd, newline + 1 - contentEnd)});
        pos = newline + 1;
    }
    return lines;
}

std::optional<QString> renderTaggedRecord(const QString &udd, const QString &attribute, const QString &value,
                                          const QString &preferredDelimiter, const QString &lineEnd)
{
    const QString crlf = QStringLiteral("\r\n");
    // Only CR LF pairs count as breaks, so a lone CR or LF stays inside a segment and is rejected
    // by the check below.
    const QStringList segments = value.split(crlf);
    for (const QString &s : segments) {
        if (s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')))
            return std::nullopt;
    }
    if (udd.contains(QLatin1Char('\r')) || udd.contains(QLatin1Char('\n')) ||
        attribute.contains(QLatin1Char('\r')) || attribute.contains(QLatin1Char('\n')))
        return std::nullopt;
    const std::optional<QString> d = chooseDelimiter(preferredDelimiter, {udd, attribute, value});
    if (!d)
        return std::nullopt;
    QString out = *d + udd + *d + attribute + *d + segments.front();
    // A value without breaks takes one line: d udd d attribute d value d EOL.
    if (segments.size() == 1)
        return out + *d + lineEnd;
    if (segments.front().isEmpty())
        return std::nullopt;
    // k breaks in a row before a text line are 2k - 1 empty lines.
    int breaks = 0;
    // Example: "a\r\n\r\nb" splits into "a", "", "b". At i = 1 the empty segment only counts a
    // break. At i = 2, with breaks = 2, a line end and three empty lines come before "b"; read
    // back, the first and third empty lines each add CR LF.
    for (qsizetype i = 1; i < segments.size(); ++i) {
        ++breaks;
        // A value ending in CR LF ends with an empty last segment, which still writes its line end
        // and empty line, so the closing delimiter sits alone on the final line.
        const bool last = i == segments.size() - 1;
        if (segments.at(i).isEmpty() && !last)
            continue;
        out += lineEnd;
        for (int e = 0; e < 2 * breaks - 1; ++e)
            out += lineEnd;
        out += segments.at(i);
        breaks = 0;
    }
    return out + *d + lineEnd;
}

QString renderList(const QStringList &items, const QString &separator)
{
    // When no candidate is free, the separator is used anyway, even though some item holds it.
    const std::optional<QString> d = chooseDelimiter(separator, items);
    const QString s = d.value_or(separator);
    return s + items.join(s) + s;
}

} // namespace qc
