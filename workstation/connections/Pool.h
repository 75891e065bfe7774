#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qcws {

// A named list of connection IDs the session manager chooses from.
struct Pool
{
    QString Name;
    QStringList IDs;
    QString description;
};

// Pools keyed by name without regard to case, in the order of the file.
class PoolCollection
{
public:
    // False (and nothing added) when a pool of that name is there already.
    bool add(Pool pool);
    const Pool *find(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }
    qsizetype size() const { return m_pools.size(); }
    bool isEmpty() const { return m_pools.isEmpty(); }
    const Pool &at(qsizetype i) const { return m_pools.at(i); }
    QList<Pool>::const_iterator begin() const { return m_pools.cbegin(); }
    QList<Pool>::const_iterator end() const { return m_pools.cend(); }

private:
    QList<Pool> m_pools;
};

} // namespace qcws
