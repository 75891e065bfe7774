/*
 * Decides the steps of a connection's walk through pools as plain values. Entering a pool drops
 * the IDs already open in other sessions and picks one of the rest with the caller's chooser.
 * After a failure the walk tries the untried IDs, then the next pool, or it ends.
 */
#include "PoolWalk.h"

namespace PoolWalk {

namespace {

PoolStep tryOne(QStringList ids, bool chain, const PoolIndexChooser &choose)
{
    PoolStep step;
    step.kind = PoolStep::Kind::TryId;
    // The chooser answers 1-based, hence the minus one; the chosen ID leaves the list, so rest
    // holds only untried IDs.
    step.target = ids.takeAt(choose(ids) - 1);
    step.rest = ids;
    step.inPool = !ids.isEmpty() || chain;
    return step;
}

} // namespace

PoolStep enterPool(const QStringList &pool, const QStringList &openIds, bool chain,
                   const PoolIndexChooser &choose)
{
    if (pool.isEmpty())
        return {PoolStep::Kind::GiveUp, {}, {}, false, true};
    QStringList ids = pool;
    // Going backwards keeps the indexes still to be visited valid while entries are removed.
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        if (!ids.at(i).isEmpty() && openIds.contains(ids.at(i), Qt::CaseInsensitive))
            ids.removeAt(i);
    }
    if (ids.isEmpty())
        return {chain ? PoolStep::Kind::WalkOn : PoolStep::Kind::AllOpen, {}, {}, false, false};
    return tryOne(ids, chain, choose);
}

PoolStep nextInPool(const QStringList &untried, bool failback, const QStringList &poolNames,
                    const QString &currentPool, bool chain, const PoolIndexChooser &choose)
{
    if (!untried.isEmpty())
        return tryOne(untried, chain, choose);
    // A failback stays in its primary pool and a single pool has nowhere to go; exhausted is set
    // only for a walk that is not a failback.
    if (failback || poolNames.size() < 2)
        return {PoolStep::Kind::GiveUp, {}, {}, false, !failback};
    // With pools A, B, C and current C, next wraps to A; a current pool not in the list also leads
    // to the first.
    qsizetype next = 0;
    for (qsizetype i = 0; i < poolNames.size(); ++i) {
        if (poolNames.at(i).compare(currentPool, Qt::CaseInsensitive) == 0) {
            next = i + 1 < poolNames.size() ? i + 1 : 0;
            break;
        }
    }
    return {PoolStep::Kind::NextPool, poolNames.at(next), {}, false, false};
}

} // namespace PoolWalk
