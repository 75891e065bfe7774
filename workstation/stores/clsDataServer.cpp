#include "clsDataServer.h"

#include "DayNumber.h"
#include "StoredLine.h"
#include "StoresLog.h"
#include "TableFileReader.h"
#include "TableFileWriter.h"
#include "TableMerge.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <cmath>

namespace qcws {

namespace {

// A save holds the lock for one read, merge and write of a small file; a lock
// older than this was left by a program that hung or died.
constexpr int kStaleLockMs = 10000;

// Takes into the table what another program saved to its file since the table
// last read or wrote it.
void takeInOtherSaves(dbTableDef &table)
{
    QByteArray bytes;
    if (TableFileReader::readBytes(table.Filepath(), &bytes) != TableReadStatus::Ok ||
        bytes == *table.savedText())
        return;
    const TableReadResult file = TableFileReader::parse(bytes);
    if (file.status != TableReadStatus::Ok || *file.content.text == *table.savedText())
        return;
    if (!TableMerge::takeIn(table, file.content))
        qCWarning(lcStores) << "another program saved" << table.Filepath()
                            << "with another header; its changes are replaced";
}

// The same file under any spelling of its path: links and ".." resolved. Case
// counts, as it does for the file system here.
QString samePathKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

clsDataServer::clsDataServer(TablePathPolicy paths) : m_paths(std::move(paths)) {}

clsDataServer::~clsDataServer()
{
    closeAll();
}

void clsDataServer::closeAll()
{
    for (auto &[handle, table] : m_tables) {
        if (!writeTable(*table, 9999))
            qCWarning(lcStores) << "changes to" << table->Filepath() << "are lost: the table cannot be saved";
    }
    m_tables.clear();
}

QDateTime clsDataServer::now() const
{
    return m_clock ? m_clock() : DayNumber::currentTime();
}

dbTableDef *clsDataServer::findTable(const QString &hTable) const
{
    const auto found = m_tables.find(hTable);
    return found == m_tables.end() ? nullptr : found->second.get();
}

const dbTableDef *clsDataServer::table(const QString &hTable) const
{
    return findTable(hTable);
}

QString clsDataServer::dbOpenTable(const QString &Filepath, bool bUniqueKey)
{
    if (Filepath.isEmpty())
        return {};
    const QString key = samePathKey(Filepath);
    for (const auto &[handle, table] : m_tables) {
        if (table->Filepath() != key)
            continue;
        if (table->bUniqueKey() == bUniqueKey)
            return table->hTable();
        if (m_message)
            m_message(kConflictingKeysMessage);
        else
            qCWarning(lcStores).noquote() << kConflictingKeysMessage;
        return {};
    }

    const QString path = m_paths.resolve(Filepath);
    if (path.isEmpty())
        return {};
    TableReadResult read = TableFileReader::readFile(path);
    if (read.status == TableReadStatus::TooLarge)
        qCWarning(lcStores) << "table not opened, the file is too large:" << path;
    if (read.status == TableReadStatus::CannotOpen || read.status == TableReadStatus::TooLarge)
        return {};
    // A handle is used up once the file is open, even when it holds no header.
    const QString handle = QStringLiteral("T_") + QString::number(++m_handleCounter);
    if (read.status != TableReadStatus::Ok) {
        qCWarning(lcStores) << "table not opened, the file has no header line:" << path;
        return {};
    }

    auto table = std::make_unique<dbTableDef>(path, handle, bUniqueKey);
    table->load(read.content);
    m_tables.emplace(handle, std::move(table));
    return handle;
}

dbKeyCollectionPtr clsDataServer::dbGet(const QString &hTable, const QString &theField,
                                        const QString &theValue, bool bTouch, bool dbMatch)
{
    // Lookups are by key only; field and match option never changed the answer.
    Q_UNUSED(theField);
    Q_UNUSED(dbMatch);
    dbTableDef *table = findTable(hTable);
    if (!table)
        return nullptr;
    if (!table->bUniqueKey())
        return table->keyRecords(theValue);
    const dbRecordPtr record = table->uniqueRecord(theValue);
    if (!record)
        return nullptr;
    auto result = std::make_shared<dbKeyCollection>();
    result->Records.append(record);
    if (bTouch) {
        record->setfield(QStringLiteral("LASTTOUCHED"),
                         DayNumber::toText(DayNumber::fromDateTime(QDateTime(now().date(), QTime(0, 0)))));
        table->setBDirty(true);
    }
    return result;
}

dbRecordPtr clsDataServer::newRecord(const QString &hTable) const
{
    const dbTableDef *table = findTable(hTable);
    if (!table)
        return nullptr;
    return std::make_shared<dbRecord>(table->fields(), QStringList(table->fields()->size()));
}

void clsDataServer::dbAdd(const QString &hTable, const QString &newKey, const dbRecordPtr &theRecord,
                          bool KeepTimestamp, bool RemoveDups)
{
    dbTableDef *table = findTable(hTable);
    if (!table || !theRecord)
        return;
    if (!KeepTimestamp)
        theRecord->setStampDayNumber(m_clock ? DayNumber::fromDateTime(m_clock())
                                             : DayNumber::currentDayNumber());
    theRecord->setKey(newKey.trimmed());
    if (table->bUniqueKey())
        table->addUnique(theRecord);
    else
        table->addToKey(theRecord, RemoveDups, KeepTimestamp);
    table->setBDirty(true);
}

void clsDataServer::dbRemove(const QString &hTable, const QString &theKey, const QString &theValue,
                             const QString &theField)
{
    dbTableDef *table = findTable(hTable);
    if (!table)
        return;
    if (table->bUniqueKey()) {
        if (table->removeUnique(theKey))
            table->setBDirty(true);
        return;
    }
    const QString field = theField.trimmed();
    const QString value = theValue.trimmed();
    if (!field.isEmpty() && !value.isEmpty())
        table->removeMatching(theKey, field, value);
    else
        table->removeKey(theKey);
    table->setBDirty(true);
}

bool clsDataServer::writeTable(dbTableDef &table, qint16 daysCutoff)
{
    if (!table.bDirty() && daysCutoff >= 100)
        return true;
    // The lock is held from reading what others saved to replacing the file,
    // by every program that saves it, so no save is built on a file that
    // another replaces meanwhile.
    QLockFile lock(TableFileWriter::lockPath(table.Filepath()));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(m_lockWaitMs)) {
        qCWarning(lcStores) << "table not saved, its lock is held:" << table.Filepath();
        return false;
    }
    takeInOtherSaves(table);

    TableFileWriter writer(table.layout());
    const qsizetype lastSize = table.savedText()->size();
    writer.reserve(lastSize + lastSize / 8);
    writer.writeLine(TableFileWriter::kVersionLine);
    writer.writeLine(table.FieldsString());
    if (daysCutoff > 0) {
        const qint64 today = now().date().toJulianDay();
        table.forEachStored([&](const dbRecord *record, QByteArrayView line) {
            // A stamp that names no date gives no age: such a record is kept
            // rather than lost on every save.
            std::optional<double> stamp;
            if (record)
                stamp = record->stampDayNumber();
            else if (const auto days = DayNumber::wholeDaysFromText(StoredLine::lastValue(line)))
                stamp = double(*days);
            if (stamp && today - DayNumber::toDate(*stamp).toJulianDay() >= daysCutoff)
                return;
            writer.writeTableRecord(record, line);
        });
    }
    if (!writer.commit(table.Filepath())) {
        qCWarning(lcStores) << "table not saved:" << table.Filepath();
        return false;
    }
    table.setBDirty(false);
    table.setSavedText(std::make_shared<const QByteArray>(writer.bytes()));
    return true;
}

bool clsDataServer::dbSaveTable(const QString &hTable)
{
    dbTableDef *table = findTable(hTable);
    return table ? writeTable(*table, 9999) : true;
}

bool clsDataServer::dbCloseTable(const QString &hTable, qint16 daysCutoff)
{
    const auto found = m_tables.find(hTable);
    if (found == m_tables.end())
        return true;
    // A table that could not be saved stays open with its changes: a later
    // close, or the end of the store, saves it.
    if (!writeTable(*found->second, daysCutoff))
        return false;
    m_tables.erase(found);
    return true;
}

QString clsDataServer::GetTable(const QString &TableName) const
{
    if (TableName.compare(QLatin1String("gridconfig"), Qt::CaseInsensitive) == 0)
        return m_gridTable;
    return {};
}

qint32 clsDataServer::GetRecordCount(const QString &hTable) const
{
    const dbTableDef *table = findTable(hTable);
    return table ? qint32(table->recordCount()) : 0;
}

} // namespace qcws
