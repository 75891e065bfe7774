#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace qcws {

// A key that compares and hashes without regard to case: a text, or the UTF-8
// bytes of a key in a table's file text (which must outlive the key).
// The hash of the folded text is taken once, and equal hashes are checked
// before the (slower) comparison of the texts. ASCII keys, nearly all of them,
// are folded and compared without decoding.
class FoldedKey
{
public:
    explicit FoldedKey(QString text);
    // Bytes already trimmed, for ASCII keys only.
    explicit FoldedKey(QByteArrayView asciiKey);
    QString text() const { return m_ascii.data() ? QString::fromLatin1(m_ascii) : m_text; }
    size_t foldedHash() const { return m_hash; }
    friend bool operator==(const FoldedKey &a, const FoldedKey &b);

private:
    QString m_text;
    QByteArrayView m_ascii; // set for a key taken from bytes
    bool m_isAscii = false;
    size_t m_hash;
};

// A hash index from keys compared without regard to case to values: open
// addressing with linear probing over the stored hashes, entries kept in one
// vector (a removed entry's place is used again), so that filling it with a
// large table allocates next to nothing per key.
template <typename V>
class FoldedKeyIndex
{
public:
    void reserve(qsizetype count)
    {
        m_entries.reserve(size_t(count));
        if (size_t(count) * 2 > m_table.size())
            rehash(capacityFor(size_t(count)));
    }
    void clear()
    {
        m_entries.clear();
        m_free.clear();
        m_table.clear();
        m_count = 0;
    }
    qsizetype size() const { return qsizetype(m_count); }

    V *find(const FoldedKey &key)
    {
        const qsizetype at = slotOf(key);
        return at < 0 ? nullptr : &m_entries[m_table[size_t(at)].entry - 1].value;
    }
    const V *find(const FoldedKey &key) const { return const_cast<FoldedKeyIndex *>(this)->find(key); }

    // Brings the key's place in the table into the cache ahead of its use.
    void prefetch(const FoldedKey &key) const
    {
        if (!m_table.empty())
            __builtin_prefetch(&m_table[slotHash(key) & (m_table.size() - 1)]);
    }

    // The value of the key, a default one inserted when the key is new.
    V &operator[](const FoldedKey &key)
    {
        if (V *found = find(key))
            return *found;
        if ((m_count + 1) * 2 > m_table.size())
            rehash(capacityFor(m_count + 1));
        quint32 entry;
        if (m_free.empty()) {
            entry = quint32(m_entries.size());
            m_entries.push_back(Entry{key, V{}});
        } else {
            entry = m_free.back();
            m_free.pop_back();
            m_entries[entry] = Entry{key, V{}};
        }
        place(Slot{slotHash(key), entry + 1});
        ++m_count;
        return m_entries[entry].value;
    }

    bool erase(const FoldedKey &key)
    {
        qsizetype at = slotOf(key);
        if (at < 0)
            return false;
        m_free.push_back(m_table[size_t(at)].entry - 1);
        --m_count;
        // Backward shift: later slots of the same run move up, so no marks are left.
        const size_t mask = m_table.size() - 1;
        size_t hole = size_t(at);
        for (size_t next = (hole + 1) & mask; m_table[next].entry != 0; next = (next + 1) & mask) {
            const size_t home = m_table[next].hash & mask;
            // Movable unless its home lies cyclically in (hole, next].
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_table[hole] = m_table[next];
                hole = next;
            }
        }
        m_table[hole] = Slot{};
        return true;
    }

    template <typename F>
    void forEachValue(F &&f)
    {
        for (const Slot &slot : m_table) {
            if (slot.entry != 0)
                f(m_entries[slot.entry - 1].value);
        }
    }

private:
    struct Entry
    {
        FoldedKey key;
        V value;
    };
    struct Slot
    {
        quint32 hash = 0;
        quint32 entry = 0; // entry + 1; 0 for an empty slot
    };

    static quint32 slotHash(const FoldedKey &key)
    {
        const size_t h = key.foldedHash();
        return quint32(h ^ (h >> 32));
    }
    static size_t capacityFor(size_t count)
    {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }
    qsizetype slotOf(const FoldedKey &key) const
    {
        if (m_table.empty())
            return -1;
        const quint32 hash = slotHash(key);
        const size_t mask = m_table.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_table[at];
            if (slot.entry == 0)
                return -1;
            if (slot.hash == hash && m_entries[slot.entry - 1].key == key)
                return qsizetype(at);
        }
    }
    void place(Slot slot)
    {
        const size_t mask = m_table.size() - 1;
        size_t at = slot.hash & mask;
        while (m_table[at].entry != 0)
            at = (at + 1) & mask;
        m_table[at] = slot;
    }
    void rehash(size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(m_table);
        for (const Slot &slot : old) {
            if (slot.entry != 0)
                place(slot);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<quint32> m_free;
    std::vector<Slot> m_table;
    size_t m_count = 0;
};

} // namespace qcws
