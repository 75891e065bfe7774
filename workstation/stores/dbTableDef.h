#pragma once

#include "dbKeyCollection.h"
#include "dbRecord.h"
#include "text/FileText.h"

#include <QHash>
#include <QList>
#include <QString>
#include <list>
#include <memory>

namespace qcws {

// A key that compares and hashes without regard to case.
// The hash of the folded text is taken once, and equal hashes are checked
// before the (slower) comparison of the texts.
class FoldedKey
{
public:
    explicit FoldedKey(QString text);
    const QString &text() const { return m_text; }
    size_t foldedHash() const { return m_hash; }

private:
    QString m_text;
    size_t m_hash;
};
bool operator==(const FoldedKey &a, const FoldedKey &b);
size_t qHash(const FoldedKey &key, size_t seed = 0);

// One open table: its file, handle, header and records. Unique tables keep one
// record per key in ascending key order; other tables keep one collection per
// key, keys in the order they came, each key's records oldest first.
class dbTableDef
{
public:
    dbTableDef(QString filepath, QString handle, bool uniqueKey);

    QString Filepath;
    QString hTable;
    bool bUniqueKey = false;
    bool bDirty = false;
    QString FieldsString;
    std::shared_ptr<const dbFieldMap> fields = std::make_shared<dbFieldMap>();
    zek::TextLayout layout;
    qsizetype textSize = 0; // characters of the file as last read or written

    // Takes the header line (already without its delimiter split off).
    void setHeader(const QString &headerLine);

    // Placed as the store always places them: by binary search over the keys
    // (unique) or the stamps (others, when keepOrder is false the record is appended).
    void addUnique(const dbRecordPtr &record);
    void addToKey(const dbRecordPtr &record, bool removeDups, bool byStamp);
    // Loading in file order: a unique key seen before keeps its first record;
    // a key seen before gets the record after its others.
    void appendInFileOrder(const dbRecordPtr &record);
    // Room for a table of this size, so loading does not grow it step by step.
    void reserve(qsizetype records);

    dbRecordPtr uniqueRecord(const QString &key) const;
    dbKeyCollectionPtr keyRecords(const QString &key) const;
    bool removeUnique(const QString &key);
    void removeKey(const QString &key);
    void removeMatching(const QString &key, const QString &field, const QString &value);

    qint64 recordCount() const;
    // Every record in file order.
    template <typename F>
    void forEachRecord(F &&f) const
    {
        if (bUniqueKey) {
            for (const dbRecordPtr &r : m_unique)
                f(*r);
            return;
        }
        for (const auto &entry : m_keys) {
            for (const dbRecordPtr &r : entry.records->Records)
                f(*r);
        }
    }
    void clear();

private:
    struct KeyEntry
    {
        QString key;
        dbKeyCollectionPtr records;
    };

    qsizetype uniqueIndexOf(const dbRecordPtr &record) const;
    dbKeyCollectionPtr collectionFor(const QString &key);

    QList<dbRecordPtr> m_unique;
    QHash<FoldedKey, dbRecordPtr> m_uniqueIndex;
    struct KeySlot
    {
        std::list<KeyEntry>::iterator entry;
        bool set = false;
    };

    std::list<KeyEntry> m_keys;
    QHash<FoldedKey, KeySlot> m_keyIndex;
};

} // namespace qcws
