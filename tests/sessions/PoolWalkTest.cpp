/*
 * Checks PoolWalk's two decision functions over a table of cases. enterPool picks the first step
 * on entering a pool from its IDs, the IDs already open in other sessions and a flag. nextInPool
 * picks the step after a failure from the untried IDs, a failback flag, the pool list, the current
 * pool name and another flag. Each returns a PoolStep with a kind, a target ID or pool, the IDs
 * left to try, whether the walk stays in the pool, and whether every pool has been tried. The
 * chooser is passed in, and the fixed ones below make each pick predictable.
 */
#include "sessions/PoolWalk.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Kind = PoolStep::Kind;

// A chooser returns a 1-based index into the candidate IDs: first picks 1, last picks the final
// one.
const PoolIndexChooser first = [](const QStringList &) { return 1; };
const PoolIndexChooser last = [](const QStringList &ids) { return int(ids.size()); };

// The walk follows this order and wraps from P3 back to P1; a current name given as "p2" is still
// found as P2.
const QStringList threePools = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};

QStringList ids(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list.append(QString::fromLatin1(n));
    return list;
}

// Each case builds a whole PoolStep, and all five fields are compared.
TEST(PoolWalkTest, EachSituationTakesItsStep)
{
    struct Case
    {
        const char *name;
        std::function<PoolStep()> walk;
        Kind kind;
        QString target;
        QStringList rest;
        bool inPool;
        bool exhausted;
    } cases[] = {
        {"an empty pool ends the walk with every pool tried",
         [] { return PoolWalk::enterPool({}, {}, true, first); },
         Kind::GiveUp,
         {},
         {},
         false,
         true},
        {"IDs open in other sessions are left out, whatever their case",
         [] {
             // "b" keeps "B" out despite the case difference; first then picks A, leaving C to
             // try.
             return PoolWalk::enterPool(ids({"A", "B", "C"}), ids({"b"}), false, first);
         },
         Kind::TryId, "A", ids({"C"}), true, false},
        {"the chooser picks the ID by weight",
         [] {
             // last picks C, and the rest keeps A and B in their order.
             return PoolWalk::enterPool(ids({"A", "B", "C"}), {}, false, last);
         },
         Kind::TryId, "C", ids({"A", "B"}), true, false},
        {"the last ID of an unchained pool is tried alone",
         [] { return PoolWalk::enterPool(ids({"A"}), {}, false, first); },
         Kind::TryId,
         "A",
         {},
         false,
         false},
        {"the last ID of a chained pool keeps the walk going",
         [] { return PoolWalk::enterPool(ids({"A"}), {}, true, first); },
         Kind::TryId,
         "A",
         {},
         true,
         false},
        {"a chained pool whose IDs are all open walks on",
         [] {
             // With every ID already open, this flag set gives WalkOn with no target, and without
             // it (next case) AllOpen.
             return PoolWalk::enterPool(ids({"A", "B"}), ids({"A", "B"}), true, first);
         },
         Kind::WalkOn,
         {},
         {},
         false,
         false},
        {"an unchained pool whose IDs are all open is refused",
         [] {
             return PoolWalk::enterPool(ids({"A", "B"}), ids({"A", "B"}), false, first);
         },
         Kind::AllOpen,
         {},
         {},
         false,
         false},
        {"an empty ID is never taken for an open one",
         [] { return PoolWalk::enterPool(ids({""}), ids({""}), false, first); },
         Kind::TryId,
         "",
         {},
         false,
         false},
        {"after a failure the pool's untried IDs come first",
         [] {
             // Untried B and C with last picks C, leaving B, and the walk stays in the pool.
             return PoolWalk::nextInPool(ids({"B", "C"}), false, threePools, "P1", false, last);
         },
         Kind::TryId, "C", ids({"B"}), true, false},
        {"a failback stays in the primary pool",
         [] { return PoolWalk::nextInPool({}, true, threePools, "P1", true, first); },
         Kind::GiveUp,
         {},
         {},
         false,
         false},
        {"a single pool has nowhere else to go",
         [] { return PoolWalk::nextInPool({}, false, {QStringLiteral("P1")}, "P1", true, first); },
         Kind::GiveUp,
         {},
         {},
         false,
         true},
        {"the pools follow in the file's order",
         [] { return PoolWalk::nextInPool({}, false, threePools, "p2", false, first); },
         Kind::NextPool,
         "P3",
         {},
         false,
         false},
        {"after the last pool comes the first",
         [] { return PoolWalk::nextInPool({}, false, threePools, "P3", false, first); },
         Kind::NextPool,
         "P1",
         {},
         false,
         false},
        {"a pool not in the file starts the round at the first",
         [] { return PoolWalk::nextInPool({}, false, threePools, "GONE", false, first); },
         Kind::NextPool,
         "P1",
         {},
         false,
         false},
    };
    // SCOPED_TRACE names the failing case in each assertion message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PoolStep step = c.walk();
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.target, c.target);
        EXPECT_EQ(step.rest, c.rest);
        EXPECT_EQ(step.inPool, c.inPool);
        EXPECT_EQ(step.exhausted, c.exhausted);
    }
}

} // namespace
