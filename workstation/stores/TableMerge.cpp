/*
 * Merges another program's saves into an open table. The table's saved text and the file now are
 * each parsed and loaded into a throwaway table with the same path and key mode. The two are then
 * compared record by record, a record counting as the line TableFileWriter would write for it.
 * Unique tables are merged key by key, keyed tables by counting identical lines; only the open
 * table is changed.
 */
#include "TableMerge.h"

#include "TableFileWriter.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace qcws::TableMerge {

namespace {

// The file as the table would hold it, for comparing record by record.
std::unique_ptr<dbTableDef> loaded(const dbTableDef &like, const TableFileContent &content)
{
    // Empty handle: this copy lives only for one merge and is only compared.
    auto table = std::make_unique<dbTableDef>(like.Filepath(), QString(), like.bUniqueKey());
    table->load(content);
    return table;
}

QByteArray lineOf(const dbRecordPtr &record)
{
    // An absent record gives an empty line, so a key missing on one side compares as different
    // from one that is present.
    return record ? TableFileWriter::recordLine(*record) : QByteArray();
}

dbRecordPtr adopted(const dbRecord &record, const dbTableDef &table)
{
    // A copy, so the open table's record is not shared with the throwaway table. It takes the open
    // table's field map so its fields are looked up through this table's header.
    auto copy = std::make_shared<dbRecord>(record);
    copy->useFields(table.fields());
    return copy;
}

void takeInUnique(dbTableDef &table, const dbTableDef &before, const dbTableDef &now)
{
    QStringList keys;
    const auto collect = [&](const dbRecord &r) { keys.append(r.getKey()); };
    before.forEachRecord(collect);
    now.forEachRecord(collect);
    // A key met twice is settled the first time: the second finds nothing to do.
    for (const QString &key : std::as_const(keys)) {
        const QByteArray was = lineOf(before.uniqueRecord(key));
        const dbRecordPtr theirs = now.uniqueRecord(key);
        // Skipped when the other program left the key as it was, or when this table changed it, in
        // which case this table's record wins. E.g. saved "a" and file "b": a table still holding
        // "a" takes "b", and one holding "c" keeps "c".
        if (lineOf(theirs) == was || lineOf(table.uniqueRecord(key)) != was)
            continue;
        // No record in the file now means the other program removed the key.
        if (theirs)
            table.addUnique(adopted(*theirs, table));
        else
            table.removeUnique(key);
    }
}

void removeOne(dbTableDef &table, const QString &key, const QByteArray &line)
{
    // No collection means this table already dropped the whole key.
    const dbKeyCollectionPtr records = table.keyRecords(key);
    if (!records)
        return;
    const auto found = std::find_if(records->Records.cbegin(), records->Records.cend(),
                                    [&](const dbRecordPtr &r) { return lineOf(r) == line; });
    if (found == records->Records.cend())
        return; // removed here too
    records->Records.erase(found);
    // An emptied key is removed so it does not linger with no records.
    if (records->Records.isEmpty())
        table.removeKey(key);
}

void takeInKeyed(dbTableDef &table, const dbTableDef &before, const dbTableDef &now)
{
    // Each line of the saved text: its key and how many records have it.
    QHash<QByteArray, std::pair<QString, int>> gone;
    // Counts lines, not keys, so identical records are matched one for one. E.g. saved A,A and
    // file A,B leave one A to remove and B to add.
    before.forEachRecord([&](const dbRecord &r) {
        auto &entry = gone[TableFileWriter::recordLine(r)];
        entry.first = r.getKey();
        ++entry.second;
    });
    std::vector<dbRecordPtr> added;
    now.forEachRecord([&](const dbRecord &r) {
        const auto found = gone.find(TableFileWriter::recordLine(r));
        if (found != gone.end() && found->second > 0)
            --found->second;
        else
            added.push_back(adopted(r, table));
    });
    // What is left in the counts is what the other program removed.
    for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
        for (int i = 0; i < it->second; ++i)
            removeOne(table, it->first, it.key());
    }
    // Added last, without dropping duplicates and keeping each record's own stamp, the argument
    // order dbAdd uses for addToKey.
    for (const dbRecordPtr &record : added)
        table.addToKey(record, false, true);
}

} // namespace

bool takeIn(dbTableDef &table, const TableFileContent &file)
{
    const TableReadResult saved = TableFileReader::parse(*table.savedText());
    // Set before any check, so even a file that is not merged becomes the base that the next save
    // compares against.
    table.setSavedText(file.text);
    // A saved text that does not parse gives no base to compare with, and a different header means
    // positions no longer line up; the caller then writes the table as it is.
    if (saved.status != TableReadStatus::Ok || saved.content.header.toUpper() != file.header.toUpper())
        return false;
    const auto before = loaded(table, saved.content);
    const auto now = loaded(table, file);
    if (table.bUniqueKey())
        takeInUnique(table, *before, *now);
    else
        takeInKeyed(table, *before, *now);
    return true;
}

} // namespace qcws::TableMerge
