/*
 * Checks three small connection rules with no network: how a connect timeout is split into ticks,
 * how pool weights turn a random draw into an ID, and how socket errors map to error numbers and
 * hook events.
 */
#include "sessions/ConnectTimeout.h"
#include "sessions/PoolChoice.h"
#include "sessions/SocketErrors.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(ConnectionRulesTest, TimeoutRunsInTicksOfAtMost65Seconds)
{
    ConnectTimeout t;
    // 200 seconds give 65000, 65000, 65000 and then the remaining 5000 ms; next returning 0 ends
    // the loop. start(0) gives no tick, and 999 seconds start with one capped 65-second tick.
    QList<int> ticks{t.start(200)};
    while (int next = t.next())
        ticks.append(next);
    EXPECT_EQ(ticks, QList<int>({65000, 65000, 65000, 5000}));
    EXPECT_EQ(t.start(0), 0);
    EXPECT_EQ(t.start(999), 65000);
}

TEST(ConnectionRulesTest, WeightsMapDrawsToIds)
{
    // Weights 75 and 25: draws 0 to 75 take the first ID, 76 to 99 the second.
    for (int draw = 0; draw < 100; ++draw) {
        SCOPED_TRACE(draw);
        // Each draw sits in the middle of its hundredth, so none lands on a boundary; IDs are
        // counted from 1, and 0 means none.
        EXPECT_EQ(ChoosePoolIndex({75, 25}, (draw + 0.5) / 100.0), draw <= 75 ? 1 : 2);
    }
    EXPECT_EQ(ChoosePoolIndex({}, 0.5), 0);
    // With zero weights first, a draw of exactly 0.0 still lands on ID 1, while 0.5 falls in the
    // only weighted ID, 3.
    EXPECT_EQ(ChoosePoolIndex({0, 0, 10}, 0.0), 1); // a zero draw takes the first ID
    EXPECT_EQ(ChoosePoolIndex({0, 0, 10}, 0.5), 3);

    // An empty weight defaults to 25, decimals round half to even (2.5 gives 2, 3.5 gives 4), and
    // text that is not a number gives 0.
    EXPECT_EQ(poolWeight(QString()), 25);
    EXPECT_EQ(poolWeight(QStringLiteral("40")), 40);
    EXPECT_EQ(poolWeight(QStringLiteral("2.5")), 2);
    EXPECT_EQ(poolWeight(QStringLiteral("3.5")), 4);
    EXPECT_EQ(poolWeight(QStringLiteral("x")), 0);
}

TEST(ConnectionRulesTest, SocketErrorsGroupAsTheLibraryExpects)
{
    struct Case
    {
        QAbstractSocket::SocketError error;
        int number;
        int event;
    } cases[] = {
        {QAbstractSocket::ConnectionRefusedError, 10061, 6},
        {QAbstractSocket::HostNotFoundError, 11001, 6},
        {QAbstractSocket::RemoteHostClosedError, 10053, 6},
        {QAbstractSocket::SocketTimeoutError, 10060, 11},
        {QAbstractSocket::SslHandshakeFailedError, 10071, 9},
        {QAbstractSocket::UnknownSocketError, 10050, 9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SocketErrors::number(c.error), c.number);
        EXPECT_EQ(SocketErrors::hookEvent(c.number), c.event);
    }
    // Numbers outside the table above still map: 10057 to event 11 and 11002 to event 6.
    EXPECT_EQ(SocketErrors::hookEvent(10057), 11);
    EXPECT_EQ(SocketErrors::hookEvent(11002), 6);
}

} // namespace
