#include "dbTableDef.h"

#include "DelimitedList.h"

#include <QHashFunctions>
#include <cmath>
#include <iterator>
#include <limits>

namespace qcws {

namespace {

size_t foldedTextHash(const QString &t)
{
    // Folds code point by code point, as the case-insensitive comparison does,
    // and hashes the folded text a block at a time.
    char32_t block[32];
    qsizetype used = 0;
    size_t h = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t.at(i).unicode();
        if (c < 0x80) {
            c = c >= U'A' && c <= U'Z' ? c + 32 : c;
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), t.at(++i).unicode());
            c = QChar::toCaseFolded(c);
        }
        block[used++] = c;
        if (used == qsizetype(std::size(block))) {
            h = qHashBits(block, sizeof(block), h);
            used = 0;
        }
    }
    return qHashBits(block, size_t(used) * sizeof(char32_t), h);
}

} // namespace

FoldedKey::FoldedKey(QString text) : m_text(std::move(text)), m_hash(foldedTextHash(m_text)) {}

bool operator==(const FoldedKey &a, const FoldedKey &b)
{
    return a.foldedHash() == b.foldedHash() && a.text().compare(b.text(), Qt::CaseInsensitive) == 0;
}

size_t qHash(const FoldedKey &key, size_t seed)
{
    return QHashPrivate::hash(key.foldedHash(), seed);
}

namespace {

int compareKeys(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

double stampOrder(const dbRecord &r)
{
    return r.stampDayNumber().value_or(-std::numeric_limits<double>::infinity());
}

// The insert position the store has always used: stop at an equal element,
// else just after the last element looked at when that one was smaller.
template <typename Cmp>
qsizetype binaryInsertPosition(qsizetype count, Cmp compareAt)
{
    qsizetype low = 0;
    qsizetype high = count - 1;
    qsizetype middle = 0;
    int last = 0;
    while (low <= high) {
        middle = low + (high - low) / 2;
        last = compareAt(middle); // element vs new one
        if (last == 0)
            return middle;
        if (last > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    if (count == 0)
        return 0;
    return last < 0 ? middle + 1 : middle;
}

bool sameDataValues(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 1; i + 1 < a.size(); ++i) {
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

dbTableDef::dbTableDef(QString filepath, QString handle, bool uniqueKey)
    : Filepath(std::move(filepath)), hTable(std::move(handle)), bUniqueKey(uniqueKey)
{
}

void dbTableDef::setHeader(const QString &headerLine)
{
    FieldsString = headerLine.toUpper();
    auto map = std::make_shared<dbFieldMap>();
    const QStringList names = splitDelimitedList(FieldsString);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A name given twice keeps its first position.
        if (!map->contains(names.at(i)))
            map->insert(names.at(i), int(i + 1));
    }
    fields = std::move(map);
}

qsizetype dbTableDef::uniqueIndexOf(const dbRecordPtr &record) const
{
    const QString &key = record->getKey();
    const qsizetype at = binaryInsertPosition(
        m_unique.size(), [&](qsizetype i) { return compareKeys(m_unique.at(i)->getKey(), key); });
    if (at < m_unique.size() && m_unique.at(at) == record)
        return at;
    return m_unique.indexOf(record); // a file that was not in key order
}

void dbTableDef::addUnique(const dbRecordPtr &record)
{
    const FoldedKey key(record->getKey());
    const auto found = m_uniqueIndex.constFind(key);
    if (found != m_uniqueIndex.cend()) {
        // In a table in key order, taking the old record out and searching again
        // finds its own place: replace it there.
        const qsizetype at = uniqueIndexOf(found.value());
        m_unique[at] = record;
        m_uniqueIndex.insert(key, record);
        return;
    }
    const qsizetype at = binaryInsertPosition(m_unique.size(), [&](qsizetype i) {
        return compareKeys(m_unique.at(i)->getKey(), record->getKey());
    });
    m_unique.insert(at, record);
    m_uniqueIndex.insert(key, record);
}

dbKeyCollectionPtr dbTableDef::collectionFor(const QString &key)
{
    KeySlot &slot = m_keyIndex[FoldedKey(key)]; // one lookup
    if (slot.set)
        return slot.entry->records;
    m_keys.push_back(KeyEntry{key, std::make_shared<dbKeyCollection>()});
    slot = KeySlot{std::prev(m_keys.end()), true};
    return m_keys.back().records;
}

void dbTableDef::addToKey(const dbRecordPtr &record, bool removeDups, bool byStamp)
{
    const dbKeyCollectionPtr coll = collectionFor(record->getKey());
    QList<dbRecordPtr> &records = coll->Records;
    if (removeDups) {
        for (qsizetype i = records.size() - 1; i >= 0; --i) {
            if (sameDataValues(records.at(i)->getValues(), record->getValues()))
                records.removeAt(i);
        }
    }
    if (!byStamp) {
        records.append(record);
        return;
    }
    const double stamp = stampOrder(*record);
    const qsizetype at = binaryInsertPosition(records.size(), [&](qsizetype i) {
        const double s = stampOrder(*records.at(i));
        return s < stamp ? -1 : (s > stamp ? 1 : 0);
    });
    records.insert(at, record);
}

void dbTableDef::reserve(qsizetype records)
{
    if (bUniqueKey) {
        m_unique.reserve(records);
        m_uniqueIndex.reserve(records);
    } else {
        m_keyIndex.reserve(records);
    }
}

void dbTableDef::appendInFileOrder(const dbRecordPtr &record)
{
    if (!bUniqueKey) {
        collectionFor(record->getKey())->Records.append(record);
        return;
    }
    dbRecordPtr &slot = m_uniqueIndex[FoldedKey(record->getKey())]; // one lookup
    if (slot)
        return;
    slot = record;
    m_unique.append(record);
}

dbRecordPtr dbTableDef::uniqueRecord(const QString &key) const
{
    return m_uniqueIndex.value(FoldedKey(key));
}

dbKeyCollectionPtr dbTableDef::keyRecords(const QString &key) const
{
    const auto found = m_keyIndex.constFind(FoldedKey(key));
    return found == m_keyIndex.cend() ? nullptr : found.value().entry->records;
}

bool dbTableDef::removeUnique(const QString &key)
{
    const auto found = m_uniqueIndex.find(FoldedKey(key));
    if (found == m_uniqueIndex.end())
        return false;
    m_unique.removeAt(uniqueIndexOf(found.value()));
    m_uniqueIndex.erase(found);
    return true;
}

void dbTableDef::removeKey(const QString &key)
{
    const auto found = m_keyIndex.find(FoldedKey(key));
    if (found == m_keyIndex.end())
        return;
    m_keys.erase(found.value().entry);
    m_keyIndex.erase(found);
}

void dbTableDef::removeMatching(const QString &key, const QString &field, const QString &value)
{
    const dbKeyCollectionPtr coll = keyRecords(key);
    if (!coll)
        return;
    coll->Records.removeIf(
        [&](const dbRecordPtr &r) { return r->getfield(field).compare(value, Qt::CaseInsensitive) == 0; });
    if (coll->Records.isEmpty())
        removeKey(key);
}

qint64 dbTableDef::recordCount() const
{
    if (bUniqueKey)
        return m_unique.size();
    qint64 n = 0;
    for (const auto &entry : m_keys)
        n += entry.records->Records.size();
    return n;
}

void dbTableDef::clear()
{
    m_unique.clear();
    m_uniqueIndex.clear();
    m_keys.clear();
    m_keyIndex.clear();
}

} // namespace qcws
