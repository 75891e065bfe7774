#pragma once

#include <QList>
#include <QString>

namespace qcws {

class clsDataServer;

// Column widths of list windows, kept in the grid configuration table (field
// "ColWidths") under a key made of three parts, the third "." when empty.
namespace ColumnWidths {

struct Column
{
    QString caption;
    int width = 0;
};

// "," + caption 1 + "," + width 1 + "," + caption 2 + "," + width 2 + "," ...
QString widthsText(const QList<Column> &columns);
QString key(const QString &part1, const QString &part2, const QString &part3);
// Stores the text as a new record stamped now; nothing without a grid table.
void store(clsDataServer &server, const QString &part1, const QString &part2, const QString &part3,
           const QString &widths);
// The stored text (touching the record), or "".
QString read(clsDataServer &server, const QString &part1, const QString &part2, const QString &part3);

} // namespace ColumnWidths
} // namespace qcws
