/*
 * Exposes a clsDataServer by named members, each forwarding to the referenced store, which it does
 * not own and outlives nothing of.
 */
#include "DataServerObject.h"

#include "clsDataServer.h"

#include <map>

namespace qcws {

DataServerObject::DataServerObject(clsDataServer &data, QObject *parent) : QObject(parent), m_data(data) {}

QString DataServerObject::dbOpenTable(const QString &Filepath, bool bUniqueKey)
{
    return m_data.dbOpenTable(Filepath, bUniqueKey);
}

QString DataServerObject::GetTable(const QString &TableName) const
{
    return m_data.GetTable(TableName);
}

int DataServerObject::GetRecordCount(const QString &hTable) const
{
    return m_data.GetRecordCount(hTable);
}

QStringList DataServerObject::dbFieldNames(const QString &hTable) const
{
    const dbTableDef *table = m_data.table(hTable);
    if (!table || !table->fields())
        return {};
    // fields() maps each name to its column index; re-keying by index in std::map yields column
    // order, e.g. {B:1, A:0} gives A, B. If two names share an index only the first inserted is
    // kept.
    std::map<int, QString> byIndex;
    for (auto it = table->fields()->cbegin(); it != table->fields()->cend(); ++it)
        byIndex.emplace(it.value(), it.key());
    QStringList names;
    for (const auto &[index, name] : byIndex)
        names.append(name);
    return names;
}

QStringList DataServerObject::dbGetValues(const QString &hTable, const QString &theKey,
                                          const QString &theField) const
{
    // A null result gives an empty list; otherwise one value per record, in the store's order.
    const dbKeyCollectionPtr records = m_data.dbGet(hTable, theField, theKey);
    QStringList values;
    if (records) {
        for (const dbRecordPtr &record : std::as_const(records->Records))
            values.append(record->getfield(theField));
    }
    return values;
}

bool DataServerObject::dbAddRecord(const QString &hTable, const QString &newKey,
                                   const QStringList &fieldNames, const QStringList &values)
{
    const dbRecordPtr record = m_data.newRecord(hTable);
    // All checks come before any field is set: no record (table not open), a blank key after
    // trimming, or lists of different lengths.
    if (!record || newKey.trimmed().isEmpty() || fieldNames.size() != values.size())
        return false;
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        // A name that is no field ends here; the partly filled record is never added.
        if (!record->setfield(fieldNames.at(i), values.at(i)))
            return false;
    }
    m_data.dbAdd(hTable, newKey, record, false, true);
    return true;
}

void DataServerObject::dbRemove(const QString &hTable, const QString &theKey, const QString &theValue,
                                const QString &theField)
{
    m_data.dbRemove(hTable, theKey, theValue, theField);
}

bool DataServerObject::dbSaveTable(const QString &hTable)
{
    // An unknown handle returns false without dbSaveTable being called.
    return m_data.table(hTable) && m_data.dbSaveTable(hTable);
}

} // namespace qcws
