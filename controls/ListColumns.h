#pragma once

#include "reports/ReportCollection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The columns of the report list and the width lists around them. Row strings
// are separator-led (U+0081); field n of a row belongs to column n.
namespace qc {

inline constexpr QChar kFieldSeparator = QChar(0x81);

struct ListColumn
{
    QString name;
    QString udd;
    QString format;
    QString hidden;        // "<HIDE>", "<COLLAPSE>" or ""
    QString justification; // "R", "C" or anything else (left)
    QString newline;       // "Y" pulls the next column into this one's print cell
    QString defaultWidth;  // relative units, as the report gives them
    int field = 0;         // 1-based field of the row string
    bool shown = true;
    bool collapsed() const;
};

// Field n (1-based) of a separator-led row string; empty when the row has fewer fields.
QStringView RowField(const QString &row, int n);
// The row's fields, without the leading separator's empty piece.
QStringList RowFields(const QString &row);
// Values joined into a row string.
QString JoinRow(const QStringList &values);

// The report's columns: COLUMNLIST with its UDDs, formats, hidden values,
// justifications, new-line flags and default widths; "<HIDE>" columns not shown.
QList<ListColumn> ColumnsFromCollection(const ReportCollection &collection);

// A list file's header (separator-led names): "KEY", "GFLM-KEY", "ICON" and
// "DBLCLICK" mark special columns, a name beginning "<HIDE>" is not shown.
struct FileColumns
{
    QList<ListColumn> columns;
    int keyField = 0;
    int iconField = 0;
    int dblclickField = 0;
};
FileColumns ColumnsFromHeader(const QString &headerLine);
// Plain column names ("COLUMNS" preference): all shown.
QList<ListColumn> ColumnsFromNames(const QStringList &names);

// True when every entry of a "^"-list is empty or "0".
bool AllZero(const QString &widthStr);
// "^"-list entries as numbers (an entry that is no number counts as 0).
QList<int> WidthEntries(const QString &widthStr);
// "^" + each entry.
QString WidthString(const QList<int> &widths);
// DEFAULTWIDTHS with "^" in place of each field separator.
QString DefaultWidthsText(const ReportCollection &collection);

} // namespace qc
