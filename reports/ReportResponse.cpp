#include "ReportResponse.h"

#include "ReportText.h"
#include "lists/ListRoutines.h"

#include <QSet>

// Every search works on views into the one response text and every step moves
// forward, so a 50 MB response is read a bounded number of times; no step copies
// the text that is still to come.
namespace qc {

namespace {

constexpr QChar kSep = kReportFieldSeparator;
constexpr QStringView kQuoteCommaQuote = u"\",\"";

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// A record code: an LF and the code after it, found without regard to case.
// Hopping from LF to LF is many times faster than a search for the whole needle.
qsizetype findRecord(QStringView text, QStringView lfAndCode, qsizetype from = 0)
{
    const QStringView code = lfAndCode.mid(1);
    for (qsizetype lf = text.indexOf(u'\n', from); lf >= 0; lf = text.indexOf(u'\n', lf + 1)) {
        if (text.mid(lf + 1, code.size()).compare(code, Qt::CaseInsensitive) == 0)
            return lf;
    }
    return -1;
}

// The text from `from` up to (not including) the next LF, or to the end.
QStringView restOfLine(QStringView text, qsizetype from)
{
    from = qMin(from, text.size());
    const qsizetype lf = text.indexOf(u'\n', from);
    return text.mid(from, (lf < 0 ? text.size() : lf) - from);
}

// The part after the first comma; empty when there is none.
QStringView afterComma(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? QStringView() : text.mid(comma + 1);
}

// The text without its first and last characters.
QStringView inner(QStringView text)
{
    return text.size() < 2 ? QStringView() : text.mid(1, text.size() - 2);
}

bool greaterThanBlank(QStringView text)
{
    return QStringView(u" ").compare(text) < 0;
}

bool isWholeNumber(QStringView text)
{
    return AllDigits(text.trimmed());
}

// The quote at 0-based index i of a row text is a field boundary.
bool quoteAtBoundary(const QChar *s, qsizetype n, qsizetype i)
{
    const qsizetype pos = i + 1;
    const bool nextIsComma = i + 1 < n && s[i + 1] == u',';
    if (pos > 3) {
        return pos == n || nextIsComma || (i + 1 < n && s[i + 1] == u'\n') || s[i - 1] == u',' ||
               s[i - 3] == u'\n';
    }
    return pos == 1 || nextIsComma;
}

// NextQuotedToken on a view: the token and where the remaining text starts
// (text.size() when nothing remains, 0 when the text is left alone).
struct QuotedToken
{
    QStringView token;
    qsizetype rest = 0;
};

QuotedToken cutQuotedToken(QStringView text)
{
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return {};
    const qsizetype body = open + 1;
    qsizetype close = text.indexOf(u"\",", body);
    if (close < 0) {
        close = text.lastIndexOf(u'"');
        // Only the opening quote: no token, as with no quote at all.
        if (close < body)
            return {};
    }
    const qsizetype comma = text.indexOf(u',', close + 1);
    return {text.mid(body, close - body), comma < 0 ? text.size() : comma};
}

// Cuts the next "|"-separated field off the front of text; the last field is the rest.
QStringView takeField(QStringView &text)
{
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        const QStringView field = text;
        text = QStringView();
        return field;
    }
    const QStringView field = text.left(bar);
    text = text.mid(bar + 1);
    return field;
}

// The k-th field (1-based) of a row string, as SplitList would cut it.
QStringView fieldOf(QStringView row, qsizetype k)
{
    if (k < 1 || row.isEmpty() || row.front() != kSep)
        return {};
    qsizetype start = 1;
    for (qsizetype i = 1; i < k; ++i) {
        const qsizetype next = row.indexOf(kSep, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    if (start >= row.size())
        return {};
    const qsizetype end = row.indexOf(kSep, start);
    return row.mid(start, (end < 0 ? row.size() : end) - start);
}

QString fieldOf(const QString &row, qsizetype k)
{
    if (!row.isEmpty() && row.front() == kSep)
        return fieldOf(QStringView(row), k).toString();
    return SplitList(row).value(k - 1);
}

// One left-to-right pass, for a replacement that holds what it replaces (where
// searching again from the start would never end).
void replaceInOnePass(QString &text, const QString &find, const QString &replacement, int &count)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(find, from, Qt::CaseInsensitive)) >= 0; from = at + find.size()) {
        out += QStringView(text).mid(from, at - from);
        if (at == 0)
            out += u' ';
        out += replacement;
        ++count;
    }
    out += QStringView(text).mid(from);
    text = out;
}

} // namespace

void ReplaceAll(QString &text, const QString &find, const QString &replacement, int &count)
{
    if (find.isEmpty() || !text.contains(find, Qt::CaseInsensitive))
        return;
    if (replacement.contains(find, Qt::CaseInsensitive) ||
        QString(u' ' + replacement).contains(find, Qt::CaseInsensitive)) {
        replaceInOnePass(text, find, replacement, count);
        return;
    }
    // Each search starts at the beginning of the text. Nothing before the last
    // replacement's start, less the length of find, can match, so the search
    // resumes there: out holds the text up to the input position i.
    const QStringView in(text);
    const qsizetype length = find.size();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    qsizetype low = 0; // in out: no match starts before this
    // When no character of the replacement (or the space) is in find, a
    // replacement never takes part in a new occurrence: no look back needed.
    bool lookBack = replacement.isEmpty() || find.contains(u' ');
    for (const QChar c : replacement)
        lookBack = lookBack || find.contains(c, Qt::CaseInsensitive);
    for (;;) {
        qsizetype at = -1;
        if (lookBack && low < out.size()) {
            const QString window = QStringView(out).mid(low) + in.mid(i, length - 1);
            const qsizetype w = window.indexOf(find, 0, Qt::CaseInsensitive);
            if (w >= 0 && low + w < out.size()) {
                at = low + w;
                i += qMax<qsizetype>(0, length - (out.size() - at));
                out.truncate(at);
            }
        }
        if (at < 0) {
            const qsizetype m = in.indexOf(find, i, Qt::CaseInsensitive);
            if (m < 0)
                break;
            out += in.mid(i, m - i);
            at = out.size();
            i = m + length;
        }
        if (at == 0)
            out += u' ';
        out += replacement;
        ++count;
        low = qMax<qsizetype>(0, at - length + 1);
    }
    out += in.mid(i);
    text = out;
}

QString NextQuotedToken(QString &text)
{
    const QuotedToken cut = cutQuotedToken(text);
    const QString token = cut.token.toString();
    if (cut.rest > 0)
        text = text.mid(cut.rest);
    return token;
}

QString SplitCsvRow(QStringView rowText)
{
    const qsizetype n = rowText.size();
    const QChar *s = rowText.data();
    QString out(n + 1, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype k = 0;
    o[k++] = kSep;
    bool inQuotes = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\n') {
            o[k++] = kSep;
            i += 2; // the continuation line's code
        } else if (c == u',' && !inQuotes) {
            o[k++] = kSep;
        } else if (c == u'"' && quoteAtBoundary(s, n, i)) {
            inQuotes = !inQuotes;
        } else {
            o[k++] = c;
        }
    }
    out.truncate(k);
    return out;
}

QString SplitCsvRow(const QString &rowText)
{
    return SplitCsvRow(QStringView(rowText));
}

void ParseColumnDefinitions(QStringView fdLine, ReportCollection &collection)
{
    const QString sep(kSep);
    QString names, udds, formats, hidden, justifications, newLines, widths;
    QSet<QString> seen;
    int i = 0;
    int keyLocation = 0, iconLocation = 0, dblclickLocation = 0;
    QStringView rest = fdLine;
    for (;;) {
        const QuotedToken cut = cutQuotedToken(rest);
        if (cut.token.isEmpty() || cut.token.count(u'|') < 2)
            break;
        rest = rest.mid(cut.rest);

        QStringView fields = cut.token;
        const QStringView udd = takeField(fields);
        QString name = takeField(fields).toString();
        if (name.isEmpty())
            name = QStringLiteral(" ");
        ++i;
        if (seen.contains(name.toCaseFolded()))
            name += QString::number(i);
        seen.insert(name.toCaseFolded());

        if (name.compare(u"key", Qt::CaseInsensitive) == 0 ||
            name.compare(u"gflm-key", Qt::CaseInsensitive) == 0)
            keyLocation = i;
        else if (name.compare(u"icon", Qt::CaseInsensitive) == 0)
            iconLocation = i;
        else if (name.compare(u"dblclick", Qt::CaseInsensitive) == 0)
            dblclickLocation = i;

        // A width that is not a whole number is taken as 0; the other fields
        // stay where they are.
        const QStringView width = takeField(fields);
        const QStringView justification = takeField(fields);
        const QStringView newLine = takeField(fields);
        QStringView format = fields;
        QString marker;
        if (const qsizetype bar = fields.indexOf(u'|'); bar >= 0) {
            format = fields.left(bar);
            marker = fields.mid(bar + 1).toString();
        }
        if (marker.contains(u"<HIDE>", Qt::CaseInsensitive))
            marker = QStringLiteral("<HIDE>");
        else
            marker = marker.toUpper();

        names += sep + name;
        udds += sep + udd;
        formats += sep + format;
        hidden += sep + marker;
        justifications += sep + justification;
        newLines += sep + newLine;
        widths += sep + (isWholeNumber(width) ? width.toString() : QStringLiteral("0"));
    }
    collection.set(key("COLUMNLIST"), names);
    collection.set(key("COLUMNUDD"), udds);
    collection.set(key("COLUMNFORMAT"), formats);
    collection.set(key("COLUMNHIDDEN"), hidden);
    collection.set(key("COLUMNJUSTIFICATION"), justifications);
    collection.set(key("NEWLINE"), newLines);
    collection.set(key("DEFAULTWIDTHS"), widths);
    collection.set(key("KEYLOCATION"), QString::number(keyLocation));
    collection.set(key("ICONLOCATION"), QString::number(iconLocation));
    collection.set(key("DBLCLICKLOCATION"), QString::number(dblclickLocation));
}

void ParseColumnDefinitions(const QString &fdLine, ReportCollection &collection)
{
    ParseColumnDefinitions(QStringView(fdLine), collection);
}

namespace {

// The three start parameters: from the command echo, then the defaults of PV.
QString startParameters(QStringView text, const QString &commandString)
{
    QString parms[3];
    const QString bar = QStringLiteral("|");
    const QString quoteCommaQuote = kQuoteCommaQuote.toString();
    if (greaterThanBlank(commandString)) {
        QString values = inner(afterComma(afterComma(commandString))).toString();
        int count = 0;
        ReplaceAll(values, quoteCommaQuote, bar, count);
        values = bar + values + bar;
        for (int k = count; k < 2; ++k)
            values += QStringLiteral(" |");
        const QStringList pieces = SplitList(values);
        for (int k = 0; k < 3; ++k)
            parms[k] = pieces.value(k).trimmed();
    }
    if (const qsizetype pv = findRecord(text, u"\nPV"); pv >= 0) {
        // After the code and its opening quote; the value ends at the quote
        // closing its own line.
        QStringView value = restOfLine(text, pv + 3).mid(1);
        if (value.endsWith(u'"'))
            value.chop(1);
        QString values = value.toString();
        int count = 0;
        ReplaceAll(values, quoteCommaQuote, bar, count);
        values = bar + values;
        for (int k = count; k < 3; ++k)
            values += QStringLiteral(" |");
        const QStringList pieces = SplitList(values);
        for (int k = 0; k < 3; ++k) {
            if (parms[k].isEmpty())
                parms[k] = pieces.value(k);
        }
    }
    return bar + parms[0] + QStringLiteral(" |") + parms[1] + QStringLiteral(" |") + parms[2] +
           QStringLiteral(" |");
}

QString startLabels(QStringView text)
{
    const qsizetype pv = findRecord(text, u"\nPV");
    if (pv < 0)
        return {};
    const QStringView before = text.left(qMax<qsizetype>(0, pv - 1));
    const qsizetype pr = findRecord(before, u"\nPR");
    if (pr < 0)
        return {};
    QString labels = before.mid(qMin(before.size(), pr + 4)).toString();
    int count = 0;
    ReplaceAll(labels, kQuoteCommaQuote.toString(), QStringLiteral("|"), count);
    return labels;
}

void reportProperties(QStringView text, qsizetype sp, ReportCollection &collection)
{
    const qsizetype lf = text.indexOf(u'\n', sp + 1);
    QString line = text.mid(sp + 1, (lf < 0 ? text.size() : lf + 1) - (sp + 1)).toString();
    int count = 0;
    ReplaceAll(line, kQuoteCommaQuote.toString(), QString(kSep), count);
    const QStringList pieces = SplitList(kSep + QStringView(line).mid(qMin<qsizetype>(3, line.size())));
    collection.set(key("BUTTONS"), pieces.value(7).mid(4));
    collection.set(key("DESCRIPTION"), pieces.value(3));
    collection.set(key("TITLE"), pieces.value(2));
}

// The second quoted value of the first line holding quote-comma-quote; a line
// with only one such pair gives the rest of that line, not of the text.
QString reportName(QStringView head)
{
    const qsizetype first = head.indexOf(kQuoteCommaQuote);
    if (first < 0)
        return {};
    const qsizetype from = first + 3;
    const qsizetype next = head.indexOf(kQuoteCommaQuote, from);
    const qsizetype lf = head.indexOf(u'\n', from);
    if (next >= 0 && (lf < 0 || next < lf))
        return head.mid(from, next - from).toString();
    QStringView rest = head.mid(from, (lf < 0 ? head.size() : lf) - from);
    if (rest.endsWith(u'"'))
        rest.chop(1);
    return rest.toString();
}

// The SK value: after LF, "SK" and the quote, up to the quote before the next LF.
QString startKeyAt(QStringView text, qsizetype sk)
{
    const qsizetype from = qMin(sk + 4, text.size());
    const qsizetype lf = text.indexOf(u'\n', from);
    const qsizetype end = (lf < 0 ? text.size() : lf) - 1;
    return end > from ? text.mid(from, end - from).toString() : QString();
}

} // namespace

void ParseReportResponse(const QString &response, ReportCollection &collection)
{
    const QStringView text(response);
    collection.set(key("NUMBEROFROWS"), QStringLiteral("0"));

    QString commandString;
    if (const qsizetype ac = findRecord(text, u"\nAC"); ac >= 0)
        commandString = restOfLine(text, ac + 3).toString();
    collection.set(key("COMMANDSTRING"), commandString);
    collection.set(key("STARTPARMS"), startParameters(text, commandString));
    collection.set(key("STARTLABELS"), startLabels(text));

    const qsizetype sp = findRecord(text, u"\nSP");
    if (sp >= 0)
        reportProperties(text, sp, collection);
    collection.set(key("REPORTNAME"), reportName(sp >= 0 ? text.left(sp) : text));

    // From here on the text begins at the column definitions, when there are any.
    qsizetype from = 0;
    if (const qsizetype fd = findRecord(text, u"\nFD"); fd >= 0) {
        from = fd + 1;
        const qsizetype lf = text.indexOf(u'\n', from);
        ParseColumnDefinitions(text.mid(from, (lf < 0 ? text.size() : lf + 1) - from), collection);
    }

    const qsizetype firstRow = findRecord(text, u"\n01", from);
    if (firstRow < 0) {
        const qsizetype sk = findRecord(text, u"\nSK\"", from);
        collection.set(key("NEXTSTARTKEY"), sk < 0 ? QString() : startKeyAt(text, sk));
        return;
    }
    const qsizetype rowsFrom = firstRow + 3;
    const qsizetype sk = findRecord(text, u"\nSK\"", rowsFrom);
    collection.set(key("NEXTSTARTKEY"), sk < 0 ? QString() : startKeyAt(text, sk));
    // The row region ends with the LF before SK, or with the text.
    const QStringView region = text.mid(rowsFrom, (sk < 0 ? text.size() : sk + 1) - rowsFrom);

    qsizetype rows = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype next = findRecord(region, u"\n01", start);
        QStringView piece;
        if (next < 0) {
            // The last piece goes without the region's final character.
            piece = region.mid(start, qMax<qsizetype>(0, region.size() - 1 - start));
        } else {
            piece = region.mid(start, next - start);
        }
        QString row = SplitCsvRow(piece);
        if (row.size() == 1)
            row.clear();
        collection.appendRow(row);
        ++rows;
        if (next < 0)
            break;
        start = next + 3;
    }
    collection.set(key("NUMBEROFROWS"), QString::number(rows));
}

void CopyHeaderKeys(const ReportCollection &source, ReportCollection &target)
{
    for (const char *name : {"STARTPARMS", "STARTLABELS", "DESCRIPTION", "REPORTNAME", "COLUMNLIST",
                             "NEXTSTARTKEY", "NUMBEROFROWS"}) {
        const QString k = key(name);
        if (const std::optional<QString> v = source.header().find(k))
            target.set(k, *v);
    }
}

void MergeMoreRows(ReportCollection &target, const ReportCollection &more)
{
    // The rows each side holds, so a count that disagrees with them can neither
    // leave a gap nor put a row under a header key.
    const qsizetype c = more.rowCount();
    target.set(key("NUMBEROFROWS"), QString::number(target.rowCount() + c));
    target.set(key("STARTPARMS"), more.value(key("STARTPARMS")));
    target.set(key("NEXTSTARTKEY"), more.value(key("NEXTSTARTKEY")));
    target.reserveRows(target.rowCount() + c);
    for (const QString &row : more.rows())
        target.appendRow(row);
}

QString DropFields(const QString &rowString, const QList<int> &columnNumbers)
{
    const QStringView row(rowString);
    QString out;
    out.reserve(row.size());
    qsizetype listed = 0;
    int field = 0;
    qsizetype pos = 0;
    while (pos < row.size()) {
        ++field;
        const int next = listed < columnNumbers.size() ? columnNumbers.at(listed) : -1;
        if (next == -1) {
            out += row.mid(pos);
            break;
        }
        // A field with its leading separator.
        qsizetype end = row.indexOf(kSep, row.at(pos) == kSep ? pos + 1 : pos);
        if (end < 0)
            end = row.size();
        if (field == next)
            ++listed;
        else
            out += row.mid(pos, end - pos);
        pos = end;
    }
    return out;
}

ReportCollection DropColumns(const ReportCollection &collection, qsizetype rowCount,
                             const QList<int> &columnNumbers)
{
    ReportCollection result;
    const qsizetype n = qBound<qsizetype>(0, rowCount, collection.rowCount());
    result.reserveRows(n);
    for (qsizetype i = 1; i <= n; ++i)
        result.appendRow(DropFields(collection.row(i), columnNumbers));
    CopyHeaderKeys(collection, result);
    return result;
}

ReportCollection FilterRows(const ReportCollection &collection, qsizetype rowCount,
                            const QList<int> &columnNumbers, const QStringList &values, bool keepMatches,
                            bool exact)
{
    ReportCollection result;
    const qsizetype n = qBound<qsizetype>(0, rowCount, collection.rowCount());
    for (qsizetype i = 1; i <= n; ++i) {
        const QString &row = collection.rows().at(i - 1);
        bool matches = false;
        for (qsizetype j = 0; j < columnNumbers.size() && columnNumbers.at(j) != -1 && !matches; ++j) {
            const QString field = fieldOf(row, columnNumbers.at(j));
            const QString value = values.value(j);
            matches = exact ? field.compare(value, Qt::CaseInsensitive) == 0
                            : field.contains(value, Qt::CaseInsensitive);
        }
        if (matches == keepMatches)
            result.appendRow(row);
    }
    CopyHeaderKeys(collection, result);
    result.set(key("NUMBEROFROWS"), QString::number(result.rowCount()));
    return result;
}

QString ColumnFormatOf(const ReportCollection &collection, const QString &columnName)
{
    const int position = HeaderColumns(collection.value(key("COLUMNLIST"))).value(columnName, 0);
    if (position < 1)
        return {};
    return SplitList(collection.value(key("COLUMNFORMAT"))).value(position - 1);
}

} // namespace qc
