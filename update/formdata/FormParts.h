#pragma once

#include "lists/KeyedCollection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qc {

class FormData;

// A scalar field: one record kept under its UDD.
struct InfoSclr
{
    QString udd;
    QString attribute;
    QString m_value;
    int entry = -1; // the record that set it, for writing back

    const QString &value() const { return m_value; }
};

// One column of a table, by its UDD ("TABLE-COLUMN()" when an indexed field
// made it, the declared name for a "REPEAT" frame).
struct InfoCol
{
    QString udd;
};

// One cell of a table line.
struct InfoCell
{
    QString udd; // the column's UDD
    QString m_value;
    int entry = -1; // the indexed-field record that set it, -1 when none

    const QString &value() const { return m_value; }
};

// One line of a table: its tag, attribute and cells keyed by column UDD.
class InfoLine
{
public:
    const QString &tag() const { return m_tag; }
    const QString &attribute() const { return m_attribute; }
    // The line's value as a self-delimited list of its cells.
    const QString &data() const { return m_data; }
    int Position() const { return m_position; }
    const KeyedCollection<InfoCell> &objCells() const { return m_cells; }

private:
    friend class FormData;
    QString m_tag;
    QString m_attribute;
    QString m_data;      // as read; rebuilt from the cells once one changes
    QString m_separator; // of m_data
    int m_position = 0;
    int m_entry = -1; // the table-line record it came from, -1 when none
    KeyedCollection<InfoCell> m_cells;
};

// A table: a "REPEAT" or "TAGGED-DATA" frame, or a "CLIP-TABLE" that indexed
// fields made. Lines are numbered from 1.
class InfoTbl
{
public:
    const QString &name() const { return m_name; }
    const QString &kind() const { return m_kind; }
    const QList<InfoCol> &columns() const { return m_columns; }
    const QList<InfoLine> &Lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    // "" for a line number outside 1..lineCount().
    QString LineTag(int iLineNo) const;
    QString LineAttr(int iLineNo) const;
    QString LineData(int iLineNo) const;
    // Column position (0-based) of a UDD: the column's own name, or the same
    // name with or without the table prefix and a trailing "()"; -1 if none.
    int columnOf(const QString &udd) const;

private:
    friend class FormData;
    QString m_name;
    QString m_kind;
    QList<InfoCol> m_columns;
    QList<InfoLine> m_lines;
    // Where new records of this table go: table lines after the declaration's
    // region, indexed cells where the indexed handler took them.
    int m_lastLineEntry = -1;
    int m_lastCellEntry = -1;
};

// A frame declaration ("ZCXFRAME"): name, kind word and the items after it.
struct InfoFram
{
    QString name;
    QString kind;
    QStringList items;
};

// A "WORDWRAP" block: the width and text of its declaration and the lines its
// records gave, joined without separator (the host wraps at blanks it keeps).
struct InfoWW
{
    QString name;
    int width = 0;
    QString heading;
    QStringList lines;

    QString text() const { return lines.join(QString()); }
};

// One line of the host's error text ("@ERRLINES(n)").
struct InfoMsg
{
    int number = 0;
    QString text;
};

} // namespace qc
