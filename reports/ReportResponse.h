#pragma once

#include "ReportCollection.h"

#include <QList>
#include <QString>
#include <QStringView>

// The host's report response text and the operations on the report collection
// it becomes. Comparisons ignore case; positions are 1-based; LF is "\n"; the
// field separator is U+0081. Parsing never fails: a missing record leaves its
// keys empty (or absent) and goes on.
namespace qc {

// Fills an empty collection from a response text.
void ParseReportResponse(const QString &text, ReportCollection &collection);
// Adds the ten column keys from one FD line (the line with its code). A width
// that is not a whole number is taken as "0"; the other fields stay as given.
void ParseColumnDefinitions(const QString &fdLine, ReportCollection &collection);
void ParseColumnDefinitions(QStringView fdLine, ReportCollection &collection);
// One row's text (without its code) to a row string (separator-led).
QString SplitCsvRow(const QString &rowText);
QString SplitCsvRow(QStringView rowText);
// Removes the next quoted token from a comma-separated line and returns it.
QString NextQuotedToken(QString &text);
// Replaces every occurrence; adds the number of replacements to count.
void ReplaceAll(QString &text, const QString &find, const QString &replacement, int &count);

// Appends a further chunk to a report.
void MergeMoreRows(ReportCollection &target, const ReportCollection &more);
// STARTPARMS, STARTLABELS, DESCRIPTION, REPORTNAME, COLUMNLIST, NEXTSTARTKEY,
// NUMBEROFROWS, in that order, where the source has them.
void CopyHeaderKeys(const ReportCollection &source, ReportCollection &target);
// Column numbers are ascending and ended by -1.
QString DropFields(const QString &rowString, const QList<int> &columnNumbers);
ReportCollection DropColumns(const ReportCollection &collection, qsizetype rowCount,
                             const QList<int> &columnNumbers);
ReportCollection FilterRows(const ReportCollection &collection, qsizetype rowCount,
                            const QList<int> &columnNumbers, const QStringList &values, bool keepMatches,
                            bool exact);
// The COLUMNFORMAT entry of the named column; "" when there is none.
QString ColumnFormatOf(const ReportCollection &collection, const QString &columnName);

} // namespace qc
