#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace qc {

// An ordered collection whose keys compare without regard to case, as the
// host's data expects of every keyed list. Entries keep the order they were
// added in; replacing a value keeps its place.
template <typename T>
class KeyedCollection
{
public:
    // Adds a new key; false (and nothing changes) when the key is already there.
    bool add(const QString &key, const T &value)
    {
        const QString folded = key.toCaseFolded();
        if (m_index.contains(folded))
            return false;
        m_index.insert(folded, m_values.size());
        m_keys.append(key);
        m_values.append(value);
        return true;
    }

    // Adds the key, or replaces the value of the key that is there.
    void set(const QString &key, const T &value)
    {
        const auto it = m_index.constFind(key.toCaseFolded());
        if (it == m_index.constEnd())
            add(key, value);
        else
            m_values[*it] = value;
    }

    bool contains(const QString &key) const { return m_index.contains(key.toCaseFolded()); }

    std::optional<T> find(const QString &key) const
    {
        const auto it = m_index.constFind(key.toCaseFolded());
        if (it == m_index.constEnd())
            return std::nullopt;
        return m_values.at(*it);
    }

    // The value of the key, or defaultValue when the key is missing.
    T value(const QString &key, const T &defaultValue = T()) const
    {
        return find(key).value_or(defaultValue);
    }

    // Removes the key's entry; false when there was none.
    bool remove(const QString &key)
    {
        const auto it = m_index.constFind(key.toCaseFolded());
        if (it == m_index.constEnd())
            return false;
        const qsizetype at = *it;
        m_keys.removeAt(at);
        m_values.removeAt(at);
        m_index.clear();
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            m_index.insert(m_keys.at(i).toCaseFolded(), i);
        return true;
    }

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    // Keys as they were added (their own spelling), in order.
    const QList<QString> &keys() const { return m_keys; }
    const QList<T> &values() const { return m_values; }

private:
    QHash<QString, qsizetype> m_index; // case-folded key -> position
    QList<QString> m_keys;
    QList<T> m_values;
};

// True when the collection holds the key.
template <typename T>
bool CollectionHasKey(const KeyedCollection<T> &collection, const QString &key)
{
    return collection.contains(key);
}

} // namespace qc
