#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Where a connection goes next when it enters a pool or its connection ID
// fails: another ID of the pool chosen by weight, on through the pools in the
// connection file's order (wrapping round), or nowhere. No sockets, no
// sessions: the session manager carries the step out.
struct PoolStep
{
    enum class Kind
    {
        TryId,    // connect to `target`
        WalkOn,   // nothing left in this pool: go on as after a failed ID
        NextPool, // enter the pool `target`
        AllOpen,  // every ID of the pool is open in another session
        GiveUp,   // the walk ends; `exhausted` when every pool was tried
    };
    Kind kind = Kind::GiveUp;
    QString target;
    // The pool's IDs still untried after this step.
    QStringList rest;
    // TryId: a failure of `target` moves on within the walk.
    bool inPool = false;
    bool exhausted = false;
};

// The 1-based index of the ID to try among `ids`, chosen by weight.
using PoolIndexChooser = std::function<int(const QStringList &ids)>;

namespace PoolWalk {

// The first step into a pool whose untried IDs are `pool`. `openIds` are the
// connection IDs of the sessions there are (empty while none is connected);
// `chain` goes on to the next pool when this one has nothing to offer.
PoolStep enterPool(const QStringList &pool, const QStringList &openIds, bool chain,
                   const PoolIndexChooser &choose);

// The step after an ID of `currentPool` failed, with `untried` IDs left. A
// failback walk stays in the primary pool.
PoolStep nextInPool(const QStringList &untried, bool failback, const QStringList &poolNames,
                    const QString &currentPool, bool chain, const PoolIndexChooser &choose);

} // namespace PoolWalk
