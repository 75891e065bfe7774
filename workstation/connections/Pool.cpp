/*
 * Adds and finds pools by name without regard to case, so "Main" and "MAIN" are one pool, and add
 * refuses the second.
 */
#include "Pool.h"

namespace qcws {

bool PoolCollection::add(Pool pool)
{
    if (contains(pool.Name))
        return false;
    m_pools.append(std::move(pool));
    return true;
}

const Pool *PoolCollection::find(const QString &name) const
{
    for (const Pool &p : m_pools) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

} // namespace qcws
