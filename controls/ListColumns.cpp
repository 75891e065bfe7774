/*
 * Builds ListColumn lists from three sources: a report collection's header lists, a list file's
 * header line, or plain names. It also reads, splits and joins separator-led row strings and
 * "^"-separated width lists. Each column's field is its 1-based position in the name list, which
 * is what RowField and RowFields index rows by.
 */
#include "ListColumns.h"

#include "lists/ListRoutines.h"

namespace qc {

namespace {

const QString kHide = QStringLiteral("<HIDE>");

// Each header key is a list parallel to COLUMNLIST; entry i belongs to column i.
QStringList headerList(const ReportCollection &collection, const char *key)
{
    QStringList items = SplitList(collection.value(QLatin1String(key)));
    return items;
}

// Pads shorter parallel lists: a column past the end of one gets "" for that property.
QString itemAt(const QStringList &items, qsizetype i)
{
    return i < items.size() ? items.at(i) : QString();
}

bool isSpecial(const QString &name, QStringView special)
{
    return name.trimmed().compare(special, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ListColumn::collapsed() const
{
    return hidden.compare(QLatin1String("<COLLAPSE>"), Qt::CaseInsensitive) == 0;
}

// The separator is whatever the row's first character is. Example, with the separator written as
// |: row "|a|b|c" with n = 2 starts at 1, finds the separator at 2 and moves start to 3; the next
// separator is at 4, giving "b". For n = 3 no separator follows, so the field runs to the row's
// end: "c".
QStringView RowField(const QString &row, int n)
{
    if (n < 1 || row.isEmpty())
        return {};
    const QStringView view(row);
    const QChar sep = view.front();
    qsizetype start = 1;
    for (int k = 1; k < n; ++k) {
        const qsizetype next = view.indexOf(sep, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = view.indexOf(sep, start);
    return view.sliced(start, (end < 0 ? view.size() : end) - start);
}

QStringList RowFields(const QString &row)
{
    if (row.isEmpty())
        return {};
    return row.sliced(1).split(row.front());
}

// Each value is preceded by kFieldSeparator, so RowFields(JoinRow(v)) gives v back for any
// non-empty v whose values hold no separator; an empty list joins to "".
QString JoinRow(const QStringList &values)
{
    QString row;
    for (const QString &value : values)
        row += kFieldSeparator + value;
    return row;
}

QList<ListColumn> ColumnsFromCollection(const ReportCollection &collection)
{
    const QStringList names = headerList(collection, "COLUMNLIST");
    const QStringList udds = headerList(collection, "COLUMNUDD");
    const QStringList formats = headerList(collection, "COLUMNFORMAT");
    const QStringList hidden = headerList(collection, "COLUMNHIDDEN");
    const QStringList justs = headerList(collection, "COLUMNJUSTIFICATION");
    const QStringList newlines = headerList(collection, "NEWLINE");
    const QStringList widths = headerList(collection, "DEFAULTWIDTHS");
    QList<ListColumn> columns;
    columns.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        ListColumn c;
        c.name = names.at(i);
        c.udd = itemAt(udds, i);
        c.format = itemAt(formats, i);
        c.hidden = itemAt(hidden, i);
        c.justification = itemAt(justs, i);
        c.newline = itemAt(newlines, i);
        c.defaultWidth = itemAt(widths, i);
        c.field = int(i + 1);
        // This is an exact, case-sensitive match: "<COLLAPSE>" and any other value leave the
        // column shown.
        c.shown = c.hidden != kHide;
        columns.append(c);
    }
    return columns;
}

FileColumns ColumnsFromHeader(const QString &headerLine)
{
    FileColumns result;
    const QStringList names = SplitList(headerLine);
    for (qsizetype i = 0; i < names.size(); ++i) {
        ListColumn c;
        c.name = names.at(i);
        c.field = int(i + 1);
        if (isSpecial(c.name, u"KEY") || isSpecial(c.name, u"GFLM-KEY"))
            result.keyField = c.field;
        else if (isSpecial(c.name, u"ICON"))
            result.iconField = c.field;
        else if (isSpecial(c.name, u"DBLCLICK"))
            result.dblclickField = c.field;
        // A column is special when it took one of the three fields above. A later column with the
        // same special name takes the field over, while the earlier one stays not shown.
        const bool special =
            result.keyField == c.field || result.iconField == c.field || result.dblclickField == c.field;
        if (c.name.startsWith(kHide, Qt::CaseInsensitive)) {
            c.hidden = kHide;
            c.shown = false;
        }
        if (special)
            c.shown = false;
        result.columns.append(c);
    }
    return result;
}

QList<ListColumn> ColumnsFromNames(const QStringList &names)
{
    QList<ListColumn> columns;
    for (qsizetype i = 0; i < names.size(); ++i) {
        ListColumn c;
        c.name = names.at(i);
        c.field = int(i + 1);
        columns.append(c);
    }
    return columns;
}

bool AllZero(const QString &widthStr)
{
    const QStringList entries = widthStr.split(u'^');
    for (const QString &entry : entries) {
        // Like the widths themselves, an entry that is no number counts as 0.
        if (entry.trimmed().toDouble() != 0)
            return false;
    }
    return true;
}

QList<int> WidthEntries(const QString &widthStr)
{
    QList<int> widths;
    QStringList entries = widthStr.split(u'^');
    // A leading "^" yields an empty first piece; dropping it makes "^10^20" give [10, 20] rather
    // than [0, 10, 20].
    if (!entries.isEmpty() && widthStr.startsWith(u'^'))
        entries.removeFirst();
    for (const QString &entry : std::as_const(entries))
        widths.append(entry.trimmed().toInt());
    return widths;
}

// Inverse of WidthEntries: [10, 20] gives "^10^20", and an empty list gives "".
QString WidthString(const QList<int> &widths)
{
    QString text;
    for (int w : widths)
        text += u'^' + QString::number(w);
    return text;
}

QString DefaultWidthsText(const ReportCollection &collection)
{
    QString text = collection.value(QStringLiteral("DEFAULTWIDTHS"));
    text.replace(kFieldSeparator, u'^');
    return text;
}

} // namespace qc
