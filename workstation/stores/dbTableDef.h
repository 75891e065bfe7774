#pragma once

#include "FoldedKeyIndex.h"
#include "TableFileReader.h"
#include "dbKeyCollection.h"
#include "dbRecord.h"
#include "text/FileText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace qcws {

// One open table: its file, handle, header and records. Unique tables keep one
// record per key in ascending key order; other tables keep one collection per
// key, keys in the order they came, each key's records oldest first.
class dbTableDef
{
public:
    dbTableDef(QString filepath, QString handle, bool uniqueKey);

    const QString &Filepath() const { return m_filepath; }
    const QString &hTable() const { return m_hTable; }
    bool bUniqueKey() const { return m_uniqueKey; }
    // True once anything changed since the last save.
    bool bDirty() const { return m_dirty; }
    void setBDirty(bool dirty) { m_dirty = dirty; }
    // The header line as read, upper-cased.
    const QString &FieldsString() const { return m_fieldsString; }
    const std::shared_ptr<const dbFieldMap> &fields() const { return m_fields; }
    // How the file was written (encoding, line ends), so a save keeps it.
    const zek::TextLayout &layout() const { return m_layout; }
    // The file's text (as UTF-8) as this table last read or wrote it, or as
    // another program saved it when that was taken in: what another program's
    // save to the same file is measured against.
    const std::shared_ptr<const QByteArray> &savedText() const { return m_savedText; }
    void setSavedText(std::shared_ptr<const QByteArray> text) { m_savedText = std::move(text); }

    // Fills an empty table from a file as read: in file order when it has a
    // version line, else each line added as new (sorted, the last of a key wins).
    void load(const TableFileContent &content);

    // Takes the header line (already without its delimiter split off).
    void setHeader(const QString &headerLine);

    // Placed as the store always places them: by binary search over the keys
    // (unique) or the stamps (others, when keepOrder is false the record is appended).
    void addUnique(const dbRecordPtr &record);
    void addToKey(const dbRecordPtr &record, bool removeDups, bool byStamp);
    // Loading in file order: a unique key seen before keeps its first record;
    // a key seen before gets the record after its others.
    void appendInFileOrder(const dbRecordPtr &record);
    // The same for a line in the store's form (see StoredLine.h) in the table's
    // text: it is kept as bytes until its record is asked for.
    void appendStoredLine(qsizetype from, qsizetype size);
    // Loading a file with a version line: each line as appendStoredLine takes
    // it when it is in the store's form, else as a record (appendInFileOrder).
    void appendLinesInFileOrder(const QList<TableFileContent::Line> &lines);
    // The file text that stored lines lie in.
    void setText(std::shared_ptr<const QByteArray> text) { m_text = std::move(text); }
    // Room for a table of this size, so loading does not grow it step by step.
    void reserve(qsizetype records);

    dbRecordPtr uniqueRecord(const QString &key) const;
    dbKeyCollectionPtr keyRecords(const QString &key) const;
    bool removeUnique(const QString &key);
    void removeKey(const QString &key);
    void removeMatching(const QString &key, const QString &field, const QString &value);

    qint64 recordCount() const;
    // Every record in file order (each line still kept as bytes is taken apart).
    template <typename F>
    void forEachRecord(F &&f) const
    {
        forEachStored(
            [&](const dbRecord *record, QByteArrayView line) { f(record ? *record : *makeRecord(line)); });
    }
    // Every record in file order: either its record, or (record null) its line
    // as read, for a record nobody asked for.
    template <typename F>
    void forEachStored(F &&f) const
    {
        if (m_uniqueKey) {
            for (const UniqueSlot &slot : m_unique)
                f(slot.record.get(), slot.record ? QByteArrayView() : line(slot.line));
            return;
        }
        for (const KeyGroup &group : m_groups) {
            if (group.removed)
                continue;
            if (group.records) {
                for (const dbRecordPtr &r : group.records->Records)
                    f(r.get(), QByteArrayView());
                continue;
            }
            for (qint32 i = group.firstLine; i >= 0; i = m_lines.at(i).next)
                f(nullptr, line(i));
        }
    }
    void clear();

private:
    // A stored line of the text, and in a table without unique keys the next
    // stored line of the same key.
    struct TextLine
    {
        qsizetype from = 0;
        qsizetype size = 0;
        qint32 next = -1;
    };
    // A record of a unique table: its record, or only its stored line (record null).
    struct UniqueSlot
    {
        dbRecordPtr record;
        qint32 line = -1;
    };
    // What the unique index knows of a slot: the same, and where it was last seen.
    struct UniqueRef
    {
        dbRecordPtr record;
        qint32 line = -1;
        qsizetype hint = 0;
    };
    // The records of one key of a table without unique keys: its collection once
    // it was asked for, else its stored lines.
    struct KeyGroup
    {
        dbKeyCollectionPtr records;
        qint32 firstLine = -1;
        qint32 lastLine = -1;
        qint32 lineCount = 0;
        bool removed = false;
    };

    QByteArrayView line(qint32 index) const
    {
        return QByteArrayView(*m_text).sliced(m_lines.at(index).from, m_lines.at(index).size);
    }
    dbRecordPtr makeRecord(QByteArrayView line) const;
    dbRecordPtr makeRecord(qint32 index) const;
    FoldedKey storedKey(qint32 index) const;
    static FoldedKey keyOfLine(QByteArrayView line);
    void insertStoredLine(qint32 index, const FoldedKey &key);
    QString slotKey(const UniqueSlot &slot) const;
    // The slot's key against a key, ordered as compareKeys orders them.
    int compareSlotKey(const UniqueSlot &slot, const QString &key, bool keyIsAscii) const;
    qsizetype uniqueIndexOf(const UniqueRef &ref) const;
    dbRecordPtr recordOf(UniqueRef &ref) const;
    dbKeyCollectionPtr collectionOf(KeyGroup &group) const;
    dbKeyCollectionPtr collectionFor(const QString &key);
    void dropRemovedGroups();

    QString m_filepath;
    QString m_hTable;
    bool m_uniqueKey = false;
    bool m_dirty = false;
    QString m_fieldsString;
    std::shared_ptr<const dbFieldMap> m_fields = std::make_shared<dbFieldMap>();
    zek::TextLayout m_layout;
    std::shared_ptr<const QByteArray> m_savedText = std::make_shared<const QByteArray>();
    std::shared_ptr<const QByteArray> m_text = std::make_shared<const QByteArray>();
    std::vector<TextLine> m_lines;
    // Taking a stored line apart happens in lookups too, so these change under const.
    mutable QList<UniqueSlot> m_unique;
    mutable FoldedKeyIndex<UniqueRef> m_uniqueIndex;
    // Groups in the order their keys came; a removed key's group stays until
    // there are many, so the index can point at groups by position.
    mutable std::vector<KeyGroup> m_groups;
    qsizetype m_removedGroups = 0;
    struct GroupRef
    {
        qsizetype group = -1;
    };
    FoldedKeyIndex<GroupRef> m_keyIndex;
};

} // namespace qcws
