/*
 * Builds an in-memory ReportCollection shaped like parser output, so list tests can run without a
 * report file. A test describes each column with a ColumnSpec and each row as a list of field
 * values, then calls MakeReport once. Every per-column attribute becomes one string with a
 * separator before each value. Every row becomes one joined string.
 */
#pragma once

#include "ListColumns.h"
#include "reports/ReportCollection.h"

#include <QStringList>

#include <memory>

namespace qc::test {

// One column's attributes as the report stores them. Justification defaults to "L" and newline to
// "N", so a test sets only the fields it checks.
struct ColumnSpec
{
    QString name;
    QString udd;
    QString hidden;
    QString width;
    QString justification = QStringLiteral("L");
    QString newline = QStringLiteral("N");
};

// A parsed report as the parser leaves it: the column lists and the rows;
// formats (COLUMNFORMAT) by column, empty when not given.
inline ReportCollectionPtr MakeReport(const QList<ColumnSpec> &columns, const QList<QStringList> &rows,
                                      const QString &description = QString(), const QStringList &formats = {})
{
    auto c = std::make_shared<ReportCollection>();
    c->set(QStringLiteral("NUMBEROFROWS"), QString::number(rows.size()));
    c->set(QStringLiteral("DESCRIPTION"), description);
    QString names, udds, hidden, widths, justs, newlines, formatList;
    int key = 0;
    // Each value is preceded by kFieldSeparator, so two columns "Id" and "Key" give
    // separator+"Id"+separator+"Key", and empty values still keep their position.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnSpec &s = columns.at(i);
        names += kFieldSeparator + s.name;
        udds += kFieldSeparator + s.udd;
        hidden += kFieldSeparator + s.hidden;
        widths += kFieldSeparator + s.width;
        justs += kFieldSeparator + s.justification;
        newlines += kFieldSeparator + s.newline;
        // QList::value returns an empty string past the end, so a format list shorter than the
        // column list leaves the remaining columns without a format.
        formatList += kFieldSeparator + formats.value(i);
        // KEYLOCATION ends up as the 1-based position of the last column named "key" in any letter
        // case, so for columns Name and KEY it is 2. With no such column it stays 0.
        if (s.name.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0)
            key = int(i + 1);
    }
    c->set(QStringLiteral("COLUMNLIST"), names);
    c->set(QStringLiteral("COLUMNUDD"), udds);
    c->set(QStringLiteral("COLUMNFORMAT"), formatList);
    c->set(QStringLiteral("COLUMNHIDDEN"), hidden);
    c->set(QStringLiteral("COLUMNJUSTIFICATION"), justs);
    c->set(QStringLiteral("NEWLINE"), newlines);
    c->set(QStringLiteral("DEFAULTWIDTHS"), widths);
    c->set(QStringLiteral("KEYLOCATION"), QString::number(key));
    // The icon and double-click locations are fixed at "0" and NEXTSTARTKEY is left empty.
    c->set(QStringLiteral("ICONLOCATION"), QStringLiteral("0"));
    c->set(QStringLiteral("DBLCLICKLOCATION"), QStringLiteral("0"));
    c->set(QStringLiteral("NEXTSTARTKEY"), QString());
    for (const QStringList &row : rows)
        c->appendRow(JoinRow(row));
    return c;
}

} // namespace qc::test
