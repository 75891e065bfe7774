/*
 * Reads a parsed host answer (RuleAnswer) for the update control. It looks fields up by UDD
 * without regard to case, flattens scalars, table lines and word-wrap blocks into one keyed
 * record, turns the message lines into a status, and builds the update data of the write that
 * follows a review. An indexed UDD "NAME(n)" names line n of the first table with column NAME.
 * Every list built here is S UDD S value repeated, with S the request separator, so a result can
 * be appended to a rule request as it stands.
 */
#include "RuleAnswer.h"

#include "UpdateRequests.h"

#include <algorithm>

namespace qc {
namespace {

constexpr QChar S = UpdateRequests::kSeparator;

// Column UDDs may be stored as "NAME()" or "NAME"; taking off a trailing "()" lets both forms
// compare equal, e.g. "T-COL()" becomes "T-COL".
QString columnBase(QString udd)
{
    if (udd.endsWith(QLatin1StringView("()")))
        udd.chop(2);
    return udd;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One pair of a list is S udd S value; a whole list is these pieces run together, so it begins
// with S and has no trailing S.
QString entry(const QString &udd, const QString &value)
{
    return S + udd + S + value;
}

// "NAME(n)": the name and n; nullopt when the UDD has no "(n)" at its end.
std::optional<QPair<QString, int>> indexed(const QString &udd)
{
    if (!udd.endsWith(u')'))
        return std::nullopt;
    const qsizetype open = udd.lastIndexOf(u'(');
    // open <= 0 rejects "(n)" with no name; the number must parse and be at least 1, so "T-COL(2)"
    // gives {"T-COL", 2} while "T-COL(0)" or "T-COL(x)" give nullopt.
    if (open <= 0)
        return std::nullopt;
    bool ok = false;
    const int n = udd.mid(open + 1, udd.size() - open - 2).toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return QPair<QString, int>{udd.left(open), n};
}

QString cell(const RuleAnswer::Table &table, int line, qsizetype column)
{
    // line is 1-based; a line or column out of range gives "" through value(), so a missing cell
    // reads as empty rather than failing.
    return table.lines.value(line - 1).value(column);
}

// The field's current value for "ONLYIFEMPTY" (one cell) or "IFNOTFOUND"
// (the column's values, each followed by "^"); nullopt when the record lacks it.
std::optional<QString> currentValue(const RuleAnswer &answer, const QString &udd, bool wholeColumn)
{
    // Scalars come first: the UDD is read as an indexed table cell only when no scalar has that
    // name.
    if (std::optional<QString> v = answer.scalar(udd))
        return v;
    const auto index = indexed(udd);
    if (!index)
        return std::nullopt;
    const RuleAnswer::Table *table = answer.tableWithColumn(index->first);
    if (!table)
        return std::nullopt;
    const qsizetype column = table->column(index->first);
    if (!wholeColumn)
        return cell(*table, index->second, column);
    // For the whole column each line's cell is followed by "^", e.g. cells "A" and "B" give
    // "A^B^", so one containment test covers every line.
    QString values;
    for (const QStringList &line : table->lines)
        values += line.value(column) + u'^';
    return values;
}

std::optional<QString> insertRow(const RuleAnswer &answer, const UpdateRequests::Pairs &pairs)
{
    int n = 0;
    QStringList named;
    UpdateRequests::Pairs taken;
    for (const auto &[udd, value] : pairs) {
        if (udd.isEmpty())
            break;
        const auto index = indexed(udd);
        if (!index || (n != 0 && index->second != n))
            return std::nullopt;
        n = index->second;
        named.append(index->first);
        taken.append({udd, value});
    }
    if (named.isEmpty())
        return std::nullopt;
    const RuleAnswer::Table *table = answer.tableWithColumn(named.front());
    if (!table)
        return std::nullopt;
    for (const QString &name : named) {
        if (table->column(name) < 0)
            return std::nullopt;
    }
    QString list;
    for (const auto &[udd, value] : taken)
        list += entry(udd, value);
    // Columns not given for line n are written as " ", so line n does not keep the values of the
    // old line that moved down.
    for (const QString &column : table->columns) {
        const QString base = columnBase(column);
        const bool listed =
            std::any_of(named.cbegin(), named.cend(), [&](const QString &c) { return same(c, base); });
        if (!listed)
            list += entry(base + u'(' + QString::number(n) + u')', QStringLiteral(" "));
    }
    // i runs up to lines.size() inclusive because cell() is 1-based: cell(i) is old line i,
    // written under index i + 1.
    for (int i = n; i <= table->lines.size(); ++i) {
        for (qsizetype c = 0; c < table->columns.size(); ++c)
            list += entry(columnBase(table->columns[c]) + u'(' + QString::number(i + 1) + u')',
                          cell(*table, i, c));
    }
    return list;
}

// The new line is always one past the last, whatever index the pairs carry: base() drops
// everything from the first "(", so "T-COL(9)" on a two-line table is written as "T-COL(3)". A
// pair naming no column of the table found by the first pair writes nothing at all.
std::optional<QString> appendRow(const RuleAnswer &answer, const UpdateRequests::Pairs &pairs)
{
    if (pairs.isEmpty())
        return std::nullopt;
    const auto base = [](const QString &udd) {
        const qsizetype open = udd.indexOf(u'(');
        return open < 0 ? udd : udd.left(open);
    };
    const RuleAnswer::Table *table = answer.tableWithColumn(base(pairs.front().first));
    if (!table)
        return std::nullopt;
    const QString line = QString::number(table->lines.size() + 1);
    QString list;
    for (const auto &[udd, value] : pairs) {
        if (table->column(base(udd)) < 0)
            return std::nullopt;
        list += entry(base(udd) + u'(' + line + u')', value);
    }
    return list;
}

} // namespace

// Both sides lose a trailing "()" before the comparison without case; -1 when no column matches.
qsizetype RuleAnswer::Table::column(const QString &udd) const
{
    const QString wanted = columnBase(udd);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (same(columnBase(columns[i]), wanted))
            return i;
    }
    return -1;
}

std::optional<QString> RuleAnswer::scalar(const QString &udd) const
{
    // The first match wins, in the order the answer gave the scalars.
    for (const auto &[name, value] : scalars) {
        if (same(name, udd))
            return value;
    }
    return std::nullopt;
}

const RuleAnswer::Table *RuleAnswer::tableWithColumn(const QString &udd) const
{
    for (const Table &t : tables) {
        if (t.column(udd) >= 0)
            return &t;
    }
    return nullptr;
}

// Scalars go in first, then each table line by line and column by column with lines counted from
// 1, then the word-wrap blocks; a short line gives "" for its missing cells.
KeyedCollection<QString> RuleAnswer::record() const
{
    KeyedCollection<QString> out;
    for (const auto &[udd, value] : scalars)
        out.set(udd, value);
    for (const Table &t : tables) {
        for (qsizetype line = 0; line < t.lines.size(); ++line) {
            for (qsizetype c = 0; c < t.columns.size(); ++c)
                out.set(columnBase(t.columns[c]) + u'(' + QString::number(line + 1) + u')',
                        t.lines[line].value(c));
        }
    }
    for (const auto &[name, text] : wordWraps)
        out.set(name, QString(text).remove(u'~'));
    return out;
}

QString RuleAnswer::recordText() const
{
    const KeyedCollection<QString> r = record();
    QString text;
    for (qsizetype i = 0; i < r.size(); ++i)
        text += entry(r.keys().at(i), r.values().at(i));
    return text;
}

// Example: in mode "FORCE" the lines "REVIEW COMPLETE" then "REQUESTED RECORD WAS NOT FOUND." give
// status false, while in mode "ONLYIFEMPTY" the first line returns at once with status and
// reviewed set. Lines with none of the phrases leave the status as it was.
AnswerStatus answerStatus(const QStringList &messages, const QString &mode)
{
    const QString m = mode.trimmed().toUpper();
    AnswerStatus result;
    if (messages.isEmpty()) {
        result.status = m == QLatin1StringView("REVIEWHTML");
        return result;
    }
    const bool reviewEnds = m != QLatin1StringView("FORCE") && m != QLatin1StringView("REVIEWONLY") &&
                            !m.contains(QLatin1StringView("TDGET"));
    for (const QString &line : messages) {
        if (line.contains(QLatin1StringView("REVIEW COMPLETE")) ||
            line.contains(QLatin1StringView("OPEN-SHOW COMPLETE"))) {
            result.status = true;
            if (reviewEnds) {
                result.reviewed = true;
                return result;
            }
        } else if (line.contains(QLatin1StringView("REQUESTED RECORD WAS NOT FOUND."))) {
            result.status = false;
        } else {
            for (const char *done :
                 {"ADD COMPLETE.", "DELETE COMPLETE.", "UPDATE COMPLETE.", "Enter an action or command"}) {
                if (line.contains(QLatin1StringView(done)))
                    result.status = true;
            }
        }
    }
    return result;
}

std::optional<QString> updateToWrite(const QString &mode, const RuleAnswer &answer, const QString &updateList)
{
    // An empty mode means "ONLYIFEMPTY", as in ruleShape; any mode other than the four handled
    // here writes nothing.
    const QString m = mode.trimmed().isEmpty() ? QStringLiteral("ONLYIFEMPTY") : mode.trimmed().toUpper();
    const UpdateRequests::Pairs pairs = UpdateRequests::updatePairs(updateList);
    if (m == QLatin1StringView("ONLYIFEMPTY") || m == QLatin1StringView("IFNOTFOUND")) {
        const bool ifNotFound = m == QLatin1StringView("IFNOTFOUND");
        QString list;
        for (const auto &[udd, value] : pairs) {
            const std::optional<QString> current = currentValue(answer, udd, ifNotFound);
            // One UDD the record lacks makes the whole decision nullopt, even when earlier pairs
            // would have been written.
            if (!current)
                return std::nullopt;
            // IFNOTFOUND tests containment without case, so for an indexed UDD the whole column is
            // searched: "X" is not written when any line already holds "X" or a text containing
            // it.
            const bool write =
                ifNotFound ? !current->contains(value, Qt::CaseInsensitive) : current->isEmpty();
            if (write)
                list += entry(udd, value);
        }
        // A list with no pair to write also gives nullopt, the same result as a field the record
        // lacks.
        return list.isEmpty() ? std::nullopt : std::optional<QString>(list);
    }
    if (m == QLatin1StringView("INSERTROW"))
        return insertRow(answer, pairs);
    if (m == QLatin1StringView("APPENDROW"))
        return appendRow(answer, pairs);
    return std::nullopt;
}

} // namespace qc
