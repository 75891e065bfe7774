/*
 * Checks that StringBuffer starts empty, and that pieces which straddle or exceed a
 * 64000-character boundary come back whole and in order.
 */
#include "strings/StringBuffer.h"

#include <gtest/gtest.h>

TEST(StringBufferTest, KeepsEveryPieceWhole)
{
    qc::StringBuffer buffer;
    EXPECT_EQ(buffer.toString(), QString());
    const QString big(70000, QLatin1Char('b'));
    // 63999 characters leave room for one more, so "xy" is split across the boundary.
    buffer.Append(QString(63999, QLatin1Char('a')));
    buffer.Append(QStringLiteral("xy")); // crosses a 64000-character boundary
    buffer.Append(big);                  // longer than 64000 on its own
    buffer.Append(QStringLiteral("end"));
    EXPECT_EQ(buffer.toString(),
              QString(63999, QLatin1Char('a')) + QStringLiteral("xy") + big + QStringLiteral("end"));
}
