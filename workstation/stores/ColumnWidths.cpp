/*
 * Writes and reads column-width text in the table the store names "gridconfig". store and read
 * build the same key from the same three parts, so a read finds what store wrote under those
 * parts.
 */
#include "ColumnWidths.h"

#include "clsDataServer.h"

namespace qcws::ColumnWidths {

namespace {

const QString kField = QStringLiteral("ColWidths");

QString gridTable(const clsDataServer &server)
{
    return server.GetTable(QStringLiteral("gridconfig"));
}

} // namespace

// Columns {Name,120},{Date,80} give ",Name,120,Date,80,"; an empty list gives ",".
QString widthsText(const QList<Column> &columns)
{
    QString text = QStringLiteral(",");
    for (const Column &c : columns)
        text += c.caption + u',' + QString::number(c.width) + u',';
    return text;
}

QString key(const QString &part1, const QString &part2, const QString &part3)
{
    // The parts are joined with no separator: ("Orders","List","") gives "OrdersList.", and
    // ("ab","c",x) and ("a","bc",x) give the same key.
    return part1 + part2 + (part3.isEmpty() ? QStringLiteral(".") : part3);
}

void store(clsDataServer &server, const QString &part1, const QString &part2, const QString &part3,
           const QString &widths)
{
    const QString table = gridTable(server);
    const dbRecordPtr record = server.newRecord(table);
    if (!record)
        return;
    record->setfield(kField, widths);
    server.dbAdd(table, key(part1, part2, part3), record);
}

QString read(clsDataServer &server, const QString &part1, const QString &part2, const QString &part3)
{
    // A missing result or a key with no records reads as "".
    const auto found = server.dbGet(gridTable(server), QString(), key(part1, part2, part3), true);
    if (!found || found->Records.isEmpty())
        return {};
    return found->Records.constFirst()->getfield(kField);
}

} // namespace qcws::ColumnWidths
