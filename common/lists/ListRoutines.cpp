#include "lists/ListRoutines.h"

#include "files/FileRoutines.h"

namespace qc {

namespace {

// The separator of a self-delimited list and where its data start. A separator
// outside the basic plane is one character made of two UTF-16 units.
struct ListShape
{
    QString separator;
    qsizetype start = 0;
};

ListShape shapeOf(const QString &text)
{
    if (IsLetterOrMarker(text.front()))
        return {QStringLiteral("|"), 0};
    const qsizetype width =
        text.front().isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate() ? 2 : 1;
    return {text.left(width), width};
}

// Cuts text from start at every separator; the rest after the last separator is
// an item only when it is not empty.
QStringList cutAt(const QString &text, qsizetype start, const QString &separator)
{
    QStringList items;
    qsizetype pos = start;
    while (pos < text.size()) {
        const qsizetype next = text.indexOf(separator, pos);
        if (next < 0) {
            items.append(text.mid(pos));
            break;
        }
        items.append(text.mid(pos, next - pos));
        pos = next + separator.size();
    }
    return items;
}

} // namespace

bool IsLetterOrMarker(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'?' || u == u'$';
}

QStringList SplitList(const QString &text)
{
    if (text.isEmpty())
        return {};
    const ListShape shape = shapeOf(text);
    return cutAt(text, shape.start, shape.separator);
}

KeyedCollection<int> HeaderColumns(const QString &text)
{
    KeyedCollection<int> columns;
    const QStringList names = SplitList(text);
    for (qsizetype i = 0; i < names.size(); ++i)
        columns.add(names.at(i), int(i + 1));
    return columns;
}

KeyedCollection<QString> ParsePairs(const QString &text)
{
    KeyedCollection<QString> pairs;
    if (text.isEmpty())
        return pairs;
    const QStringList items = cutAt(text, 1, text.left(1));
    for (qsizetype i = 0; i < items.size(); i += 2)
        pairs.set(items.at(i), i + 1 < items.size() ? items.at(i + 1) : QString());
    return pairs;
}

std::optional<KeyedCollection<QString>> ReadTaggedFile(const QString &path)
{
    QString text;
    if (!ReadWholeFile(path, text))
        return std::nullopt;
    KeyedCollection<QString> tags;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString trimmedEnd = line;
        if (trimmedEnd.endsWith(QLatin1Char('\r')))
            trimmedEnd.chop(1);
        const QStringList items = SplitList(trimmedEnd);
        if (items.isEmpty() || items.front().isEmpty())
            continue;
        tags.add(items.front(), items.size() > 2 ? items.at(2) : QString());
    }
    return tags;
}

} // namespace qc
