#pragma once

#include <QObject>
#include <QStringList>

namespace qcws {

class clsDataServer;

// The local table store as other programs and applets reach it: a small set
// of members over the program's clsDataServer, called by name. Tables open
// only through the store's path policy (".txt" files of the program's own
// directories); a handle that names no open table gives empty answers.
// Nothing here closes a table, since the sessions share the store's tables.
class DataServerObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quorcorva.clsDataServer")
public:
    explicit DataServerObject(clsDataServer &data, QObject *parent = nullptr);

    // The table's handle ("T_1", ...), or "" when the file is not a table the store may open.
    Q_INVOKABLE QString dbOpenTable(const QString &Filepath, bool bUniqueKey);
    // The handle of a named table of the program ("gridconfig"), or "".
    Q_INVOKABLE QString GetTable(const QString &TableName) const;
    Q_INVOKABLE int GetRecordCount(const QString &hTable) const;
    // The table's field names, in order.
    Q_INVOKABLE QStringList dbFieldNames(const QString &hTable) const;
    // One field of each record of a key, oldest first.
    Q_INVOKABLE QStringList dbGetValues(const QString &hTable, const QString &theKey,
                                        const QString &theField) const;
    // Adds a record under a key, stamped now: fieldNames[i] takes values[i];
    // records of the key with the same values go. False when the table is
    // not open or a name is no field of it.
    Q_INVOKABLE bool dbAddRecord(const QString &hTable, const QString &newKey, const QStringList &fieldNames,
                                 const QStringList &values);
    // Removes the key's records, or only those whose field holds the value.
    Q_INVOKABLE void dbRemove(const QString &hTable, const QString &theKey, const QString &theValue,
                              const QString &theField);
    // Writes the table back; false when it cannot be saved.
    Q_INVOKABLE bool dbSaveTable(const QString &hTable);

private:
    clsDataServer &m_data;
};

} // namespace qcws
