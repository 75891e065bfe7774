#pragma once

#include "TablePathPolicy.h"
#include "dbKeyCollection.h"
#include "dbRecord.h"
#include "dbTableDef.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace qcws {

// The local table store: opens table files as keyed tables held in memory,
// hands out records, takes additions and removals and writes a table back when
// it is saved or closed (and every open table when the store ends). Tables are
// addressed by handles "T_1", "T_2", ...
//
// Operations never fail loudly: a handle that names no open table, or a failed
// lookup, gives an empty result or does nothing. The one message (conflicting
// key options) goes to the message handler so the program shows it.
class clsDataServer
{
public:
    using MessageHandler = std::function<void(const QString &text)>;
    using Clock = std::function<QDateTime()>;

    static inline const QString kConflictingKeysMessage =
        QStringLiteral("Attempt to open a dbTable with conflicting key options!");

    explicit clsDataServer(TablePathPolicy paths);
    // Writes back every open table.
    ~clsDataServer();
    clsDataServer(const clsDataServer &) = delete;
    clsDataServer &operator=(const clsDataServer &) = delete;

    void setMessageHandler(MessageHandler handler) { m_message = std::move(handler); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // How long a save waits for another program's save of the same file.
    void setLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }
    // The handle GetTable("gridconfig") answers: the program's grid configuration table.
    void setGridTable(const QString &handle) { m_gridTable = handle; }

    QString dbOpenTable(const QString &Filepath, bool bUniqueKey);
    dbKeyCollectionPtr dbGet(const QString &hTable, const QString &theField, const QString &theValue,
                             bool bTouch = false, bool dbMatch = false);
    dbRecordPtr newRecord(const QString &hTable) const;
    void dbAdd(const QString &hTable, const QString &newKey, const dbRecordPtr &theRecord,
               bool KeepTimestamp = false, bool RemoveDups = false);
    void dbRemove(const QString &hTable, const QString &theKey, const QString &theValue = {},
                  const QString &theField = {});
    // Both report whether the file is as it should be (written, or nothing to
    // write). A save takes in what other programs saved to the same file since
    // (see TableMerge.h). A table that cannot be saved stays open and changed.
    bool dbCloseTable(const QString &hTable, qint16 daysCutoff);
    bool dbSaveTable(const QString &hTable);
    // Writes back and closes every open table, as the end of the store does,
    // while those who hold the store keep it.
    void closeAll();
    QString GetTable(const QString &TableName) const;
    qint32 GetRecordCount(const QString &hTable) const;

    // The open table behind a handle, or null.
    const dbTableDef *table(const QString &hTable) const;

private:
    dbTableDef *findTable(const QString &hTable) const;
    bool writeTable(dbTableDef &table, qint16 daysCutoff);
    QDateTime now() const;

    TablePathPolicy m_paths;
    MessageHandler m_message;
    Clock m_clock;
    int m_lockWaitMs = 5000;
    QString m_gridTable;
    std::map<QString, std::unique_ptr<dbTableDef>> m_tables;
    int m_handleCounter = 0;
};

} // namespace qcws
