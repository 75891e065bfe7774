/*
 * Case-insensitive slicing helpers for list and page texts, plus three character filters for file
 * names, HTML and digits. The slicing helpers and RemoveFirst share firstAt and lastAt, which
 * return -1 for an empty find text as well as for no match. An empty find therefore behaves as not
 * found: TextAfter gives "" and TextBefore gives the whole text.
 */
#include "strings/TextRoutines.h"

namespace qc {

namespace {

qsizetype firstAt(const QString &text, const QString &find)
{
    return find.isEmpty() ? -1 : text.indexOf(find, 0, Qt::CaseInsensitive);
}

qsizetype lastAt(const QString &text, const QString &find)
{
    return find.isEmpty() ? -1 : text.lastIndexOf(find, -1, Qt::CaseInsensitive);
}

} // namespace

// Takes find first and text second, the reverse of TextBeforeLast and the routines after it.
QString TextAfter(const QString &find, const QString &text)
{
    const qsizetype at = firstAt(text, find);
    return at < 0 ? QString() : text.mid(at + find.size());
}

QString TextBefore(const QString &find, const QString &text)
{
    const qsizetype at = firstAt(text, find);
    return at < 0 ? text : text.left(at);
}

QString TextBeforeLast(const QString &text, const QString &find)
{
    const qsizetype at = lastAt(text, find);
    return at < 0 ? text : text.left(at);
}

QString TextAfterLast(const QString &text, const QString &find)
{
    const qsizetype at = lastAt(text, find);
    return at < 0 ? QString() : text.mid(at + find.size());
}

QString RemoveFirst(const QString &text, const QString &find)
{
    const qsizetype at = firstAt(text, find);
    if (at < 0)
        return text;
    return text.left(at) + text.mid(at + find.size());
}

QString LastPosition(const QString &text, const QString &find)
{
    // lastAt gives -1 for no match, so adding 1 yields "0"; "a.b.c" with "." finds index 3 and
    // returns "4".
    return QString::number(lastAt(text, find) + 1);
}

QString SafeFileName(const QString &text)
{
    // Trimming comes before replacement, so "  a:b " becomes "a_b".
    QString name = text.trimmed();
    for (QChar &c : name) {
        if (QStringView(u"/\\<>*|:?").contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

QString HtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DigitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Only the ASCII digits pass; other Unicode digits are dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    }
    return out;
}

} // namespace qc
