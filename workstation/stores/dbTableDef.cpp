/*
 * Holds one table in memory and keeps its records findable by key. A unique table keeps a list of
 * slots in ascending key order, plus a folded-key hash whose refs carry a position hint into that
 * list. Other tables keep a vector of key groups with a folded-key index of group positions, and
 * each group holds either a record collection or a chain of stored lines. Lines in the store's
 * form stay as offsets into the shared file text until a lookup first asks for them. A const
 * lookup then turns them into dbRecord objects and caches them in the slot or group.
 */
#include "dbTableDef.h"

#include "DelimitedList.h"
#include "StoredLine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace qcws {

namespace {

bool isAscii(QByteArrayView t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return uchar(c) < 0x80; });
}

bool isAsciiText(const QString &t)
{
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

int asciiLower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

int compareKeys(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

double stampOrder(const dbRecord &r)
{
    // A record with no stamp sorts as minus infinity, so it goes before every stamped record.
    return r.stampDayNumber().value_or(-std::numeric_limits<double>::infinity());
}

// The insert position the store has always used: stop at an equal element,
// else just after the last element looked at when that one was smaller.
template <typename Cmp>
qsizetype binaryInsertPosition(qsizetype count, Cmp compareAt)
{
    // With keys b, d, f and a new key e: middle 1 gives d<e, so low=2; middle 2 gives f>e, so
    // high=1. The last comparison was greater, so it returns 2 and e goes between d and f. With
    // count 0 the loop never runs and the result is 0.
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

// Case-insensitive equality of the values from the second to the second-to-last; the first and
// last entries are not compared, but the sizes must match.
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
    : m_filepath(std::move(filepath)), m_hTable(std::move(handle)), m_uniqueKey(uniqueKey)
{
}

void dbTableDef::load(const TableFileContent &content)
{
    // Layout and saved text come first so that a later save writes the file back in the same form.
    m_layout = content.layout;
    m_savedText = content.text;
    setHeader(content.header);
    // The text is set before any record is made, since stored lines and makeRecord slice into
    // m_text.
    setText(content.text);
    reserve(content.records.size());
    if (content.hasVersionLine) {
        // Lines in the store's own form stay bytes until their record is asked for.
        appendLinesInFileOrder(content.records);
    } else {
        for (const TableFileContent::Line &line : content.records) {
            // Without a version line each line goes through the ordinary add paths: unique tables
            // sort and the last line of a key replaces earlier ones, and other tables insert by
            // stamp.
            const auto record = std::make_shared<dbRecord>(m_fields, content.text, line.from, line.size);
            if (m_uniqueKey)
                addUnique(record);
            else
                addToKey(record, false, true);
        }
    }
    // Building the table through the add paths is not a change to save.
    m_dirty = false;
}

void dbTableDef::setHeader(const QString &headerLine)
{
    m_fieldsString = headerLine.toUpper();
    auto map = std::make_shared<dbFieldMap>();
    const QStringList names = splitDelimitedList(m_fieldsString);
    // Field positions are 1-based: names A, B, A map A to 1 and B to 2.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A name given twice keeps its first position.
        if (!map->contains(names.at(i)))
            map->insert(names.at(i), int(i + 1));
    }
    m_fields = std::move(map);
}

dbRecordPtr dbTableDef::makeRecord(QByteArrayView line) const
{
    // The offset comes from pointer arithmetic, so the view must lie inside m_text's buffer.
    return std::make_shared<dbRecord>(m_fields, m_text, line.data() - m_text->constData(), line.size());
}

dbRecordPtr dbTableDef::makeRecord(qint32 index) const
{
    return makeRecord(line(index));
}

FoldedKey dbTableDef::storedKey(qint32 index) const
{
    return keyOfLine(line(index));
}

FoldedKey dbTableDef::keyOfLine(QByteArrayView line)
{
    const QByteArrayView value = StoredLine::firstValue(line);
    // For ASCII text the bytes trim as the characters do.
    if (isAscii(value))
        return FoldedKey(value.trimmed());
    return FoldedKey(StoredLine::text(value).trimmed());
}

QString dbTableDef::slotKey(const UniqueSlot &slot) const
{
    if (slot.record)
        return slot.record->getKey();
    // The line is decoded to text before trimming, which suits keys that are not ASCII.
    return StoredLine::text(StoredLine::firstValue(line(slot.line))).trimmed();
}

int dbTableDef::compareSlotKey(const UniqueSlot &slot, const QString &key, bool keyIsAscii) const
{
    if (slot.record)
        return compareKeys(slot.record->getKey(), key);
    const QByteArrayView value = StoredLine::firstValue(line(slot.line));
    if (!keyIsAscii || !isAscii(value))
        return compareKeys(StoredLine::text(value).trimmed(), key);
    // Both ASCII: compared as the case-insensitive comparison does, without decoding.
    const QByteArrayView stored = value.trimmed();
    // Example: stored "abc" against key "ABD" matches a and b, then c (99) < d (100) gives -1.
    // When one key is a prefix of the other, the shorter one sorts first.
    const qsizetype common = std::min(stored.size(), key.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int a = asciiLower(uchar(stored.at(i)));
        const int b = asciiLower(key.at(i).unicode());
        if (a != b)
            return a < b ? -1 : 1;
    }
    return stored.size() == key.size() ? 0 : (stored.size() < key.size() ? -1 : 1);
}

qsizetype dbTableDef::uniqueIndexOf(const UniqueRef &ref) const
{
    const auto isRef = [&](const UniqueSlot &slot) {
        // A materialised ref matches by record pointer. A line ref matches only a slot that is
        // still a bare line with the same line index.
        return ref.record ? slot.record == ref.record : !slot.record && slot.line == ref.line;
    };
    // A stored line is in one slot only, most often still where it was put.
    if (!ref.record && ref.hint < m_unique.size() && isRef(m_unique.at(ref.hint)))
        return ref.hint;
    const QString key = ref.record ? ref.record->getKey() : slotKey(UniqueSlot{nullptr, ref.line});
    // Binary search by key finds the slot's place when the slots are in key order. The linear scan
    // below covers slots that are not.
    const qsizetype at = binaryInsertPosition(m_unique.size(), [&, ascii = isAsciiText(key)](qsizetype i) {
        return compareSlotKey(m_unique.at(i), key, ascii);
    });
    if (at < m_unique.size() && isRef(m_unique.at(at)))
        return at;
    // A file that was not in key order.
    const auto found = std::find_if(m_unique.cbegin(), m_unique.cend(), isRef);
    // Returns -1 when no slot matches.
    return found == m_unique.cend() ? -1 : found - m_unique.cbegin();
}

dbRecordPtr dbTableDef::recordOf(UniqueRef &ref) const
{
    if (ref.record)
        return ref.record;
    const qsizetype at = uniqueIndexOf(ref);
    // The record is made once and cached in both the ref and the slot, so later lookups and
    // forEachStored see the same object. This is why m_unique and m_uniqueIndex are mutable.
    ref.record = makeRecord(ref.line);
    ref.hint = at;
    m_unique[at].record = ref.record;
    return ref.record;
}

void dbTableDef::addUnique(const dbRecordPtr &record)
{
    const FoldedKey key(record->getKey());
    // The lookup goes through the hash on the folded key, so keys that differ only in case count
    // as the same key.
    if (UniqueRef *found = m_uniqueIndex.find(key)) {
        // In a table in key order, taking the old record out and searching again
        // finds its own place: replace it there.
        const qsizetype at = uniqueIndexOf(*found);
        m_unique[at] = UniqueSlot{record};
        *found = UniqueRef{record, -1, at};
        return;
    }
    const QString &newKey = record->getKey();
    const qsizetype at = binaryInsertPosition(m_unique.size(), [&, ascii = isAsciiText(newKey)](qsizetype i) {
        return compareSlotKey(m_unique.at(i), newKey, ascii);
    });
    m_unique.insert(at, UniqueSlot{record});
    // The hint is the position at insertion time. Later inserts before it can move the slot, which
    // uniqueIndexOf tolerates by searching.
    m_uniqueIndex[key] = UniqueRef{record, -1, at};
}

dbKeyCollectionPtr dbTableDef::collectionOf(KeyGroup &group) const
{
    if (group.records)
        return group.records;
    group.records = std::make_shared<dbKeyCollection>();
    group.records->Records.reserve(group.lineCount);
    // The walk follows the group's chain of TextLine::next links in file order, ending at -1.
    for (qint32 i = group.firstLine; i >= 0; i = m_lines.at(i).next)
        group.records->Records.append(makeRecord(i));
    // Once the group has a collection, its line fields are cleared so that counting and iteration
    // use only the records.
    group.firstLine = group.lastLine = -1;
    group.lineCount = 0;
    return group.records;
}

dbKeyCollectionPtr dbTableDef::collectionFor(const QString &key)
{
    // operator[] inserts a default GroupRef (group -1) for a new key, so one hash lookup both
    // finds and creates the entry.
    GroupRef &ref = m_keyIndex[FoldedKey(key)]; // one lookup
    if (ref.group >= 0)
        return collectionOf(m_groups[ref.group]);
    m_groups.push_back(KeyGroup{std::make_shared<dbKeyCollection>()});
    ref.group = qsizetype(m_groups.size()) - 1;
    return m_groups.back().records;
}

void dbTableDef::addToKey(const dbRecordPtr &record, bool removeDups, bool byStamp)
{
    const dbKeyCollectionPtr coll = collectionFor(record->getKey());
    QList<dbRecordPtr> &records = coll->Records;
    if (removeDups) {
        // The loop walks backwards so that removeAt does not shift elements it has yet to visit.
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
    // On an equal stamp the search returns the equal element it hit, so the new record goes before
    // that one, not necessarily after every equal stamp.
    const qsizetype at = binaryInsertPosition(records.size(), [&](qsizetype i) {
        const double s = stampOrder(*records.at(i));
        return s < stamp ? -1 : (s > stamp ? 1 : 0);
    });
    records.insert(at, record);
}

void dbTableDef::reserve(qsizetype records)
{
    // Only the containers used by this table's kind are reserved.
    m_lines.reserve(size_t(records));
    if (m_uniqueKey) {
        m_unique.reserve(records);
        m_uniqueIndex.reserve(records);
    } else {
        m_groups.reserve(size_t(records));
        m_keyIndex.reserve(records);
    }
}

void dbTableDef::appendInFileOrder(const dbRecordPtr &record)
{
    if (!m_uniqueKey) {
        collectionFor(record->getKey())->Records.append(record);
        return;
    }
    UniqueRef &ref = m_uniqueIndex[FoldedKey(record->getKey())]; // one lookup
    // A key that already has a record or stored line keeps it, which is the first-wins rule for
    // file order.
    if (ref.record || ref.line >= 0)
        return;
    ref = UniqueRef{record, -1, m_unique.size()};
    m_unique.append(UniqueSlot{record});
}

void dbTableDef::appendStoredLine(qsizetype from, qsizetype size)
{
    const auto index = qint32(m_lines.size());
    m_lines.push_back(TextLine{from, size});
    insertStoredLine(index, storedKey(index));
}

void dbTableDef::appendLinesInFileOrder(const QList<TableFileContent::Line> &lines)
{
    // The keys of the next lines are taken and their index places fetched a
    // few lines ahead, so that filling a large index does not wait on memory
    // for every key.
    constexpr qsizetype kAhead = 16;
    std::vector<std::optional<FoldedKey>> ahead(static_cast<size_t>(kAhead));
    const auto prepare = [&](qsizetype i) {
        std::optional<FoldedKey> &slot = ahead[size_t(i % kAhead)];
        slot.reset();
        const QByteArrayView text = QByteArrayView(*m_text).sliced(lines.at(i).from, lines.at(i).size);
        // A line not in the store's form leaves its slot empty, and the main loop then turns it
        // into a record through appendInFileOrder.
        if (!StoredLine::isStoredForm(text))
            return;
        slot.emplace(keyOfLine(text));
        if (m_uniqueKey)
            m_uniqueIndex.prefetch(*slot);
        else
            m_keyIndex.prefetch(*slot);
    };
    for (qsizetype i = 0; i < std::min(kAhead, lines.size()); ++i)
        prepare(i);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The key is moved out before prepare(i + kAhead) reuses the same slot.
        const std::optional<FoldedKey> key = std::move(ahead[size_t(i % kAhead)]);
        if (key) {
            const auto index = qint32(m_lines.size());
            m_lines.push_back(TextLine{lines.at(i).from, lines.at(i).size});
            insertStoredLine(index, *key);
        } else {
            appendInFileOrder(makeRecord(QByteArrayView(*m_text).sliced(lines.at(i).from, lines.at(i).size)));
        }
        if (i + kAhead < lines.size())
            prepare(i + kAhead);
    }
}

void dbTableDef::insertStoredLine(qint32 index, const FoldedKey &key)
{
    if (m_uniqueKey) {
        UniqueRef &ref = m_uniqueIndex[key];
        if (ref.record || ref.line >= 0)
            return;
        ref = UniqueRef{nullptr, index, m_unique.size()};
        m_unique.append(UniqueSlot{nullptr, index});
        return;
    }
    // Groups are appended in the order their keys first appear.
    GroupRef &ref = m_keyIndex[key];
    if (ref.group < 0) {
        ref.group = qsizetype(m_groups.size());
        m_groups.push_back(KeyGroup{});
    }
    KeyGroup &group = m_groups[ref.group];
    // A line for a group already turned into records becomes a record at once, so the group never
    // mixes the two forms.
    if (group.records) { // asked for already: the line joins the records
        group.records->Records.append(makeRecord(index));
        return;
    }
    // The line is linked onto the tail of the group's chain, which keeps file order and makes each
    // append constant-time.
    if (group.lastLine >= 0)
        m_lines[group.lastLine].next = index;
    else
        group.firstLine = index;
    group.lastLine = index;
    ++group.lineCount;
}

dbRecordPtr dbTableDef::uniqueRecord(const QString &key) const
{
    UniqueRef *found = m_uniqueIndex.find(FoldedKey(key));
    return found ? recordOf(*found) : nullptr;
}

dbKeyCollectionPtr dbTableDef::keyRecords(const QString &key) const
{
    const GroupRef *found = m_keyIndex.find(FoldedKey(key));
    // Asking for a key turns its stored lines into records for good.
    return found ? collectionOf(m_groups[size_t(found->group)]) : nullptr;
}

bool dbTableDef::removeUnique(const QString &key)
{
    const FoldedKey folded(key);
    const UniqueRef *found = m_uniqueIndex.find(folded);
    if (!found)
        return false;
    // The slot is found before the key is erased, because uniqueIndexOf needs the ref.
    m_unique.removeAt(uniqueIndexOf(*found));
    m_uniqueIndex.erase(folded);
    return true;
}

void dbTableDef::removeKey(const QString &key)
{
    const FoldedKey folded(key);
    const GroupRef *found = m_keyIndex.find(folded);
    if (!found)
        return;
    // The group is marked removed in place so that other keys' group positions stay valid.
    m_groups[size_t(found->group)] = KeyGroup{nullptr, -1, -1, 0, true};
    m_keyIndex.erase(folded);
    ++m_removedGroups;
    // Compaction happens only past 64 removed groups and once they exceed half of all groups. For
    // example, with 200 groups it runs at the 101st removal.
    if (m_removedGroups > 64 && m_removedGroups * 2 > qsizetype(m_groups.size()))
        dropRemovedGroups();
}

void dbTableDef::dropRemovedGroups()
{
    // moved maps each old position to its new one. Removed groups keep -1, and no key still in the
    // index points at one, because removeKey erases the key as it marks the group.
    std::vector<qsizetype> moved(m_groups.size(), -1);
    std::vector<KeyGroup> kept;
    kept.reserve(m_groups.size() - size_t(m_removedGroups));
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].removed)
            continue;
        moved[i] = qsizetype(kept.size());
        kept.push_back(std::move(m_groups[i]));
    }
    m_keyIndex.forEachValue([&](GroupRef &ref) { ref.group = moved[size_t(ref.group)]; });
    m_groups = std::move(kept);
    m_removedGroups = 0;
}

void dbTableDef::removeMatching(const QString &key, const QString &field, const QString &value)
{
    // keyRecords turns the group's lines into records before they are filtered.
    const dbKeyCollectionPtr coll = keyRecords(key);
    if (!coll)
        return;
    coll->Records.removeIf(
        [&](const dbRecordPtr &r) { return r->getfield(field).compare(value, Qt::CaseInsensitive) == 0; });
    // A key left with no records is removed as a whole.
    if (coll->Records.isEmpty())
        removeKey(key);
}

qint64 dbTableDef::recordCount() const
{
    if (m_uniqueKey)
        return m_unique.size();
    qint64 n = 0;
    for (const KeyGroup &group : m_groups) {
        if (!group.removed)
            n += group.records ? group.records->Records.size() : group.lineCount;
    }
    return n;
}

void dbTableDef::clear()
{
    // Only the records and indexes are emptied. The header, fields, text, layout and dirty flag
    // stay as they were.
    m_unique.clear();
    m_uniqueIndex.clear();
    m_groups.clear();
    m_removedGroups = 0;
    m_keyIndex.clear();
    m_lines.clear();
}

} // namespace qcws
