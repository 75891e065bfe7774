/*
 * Checks ServerClock's static parsing of host date and time strings and its display formatting,
 * with no clock state involved.
 */
#include "screen/ServerClock.h"

#include <gtest/gtest.h>

TEST(ServerClockTest, ReadsTheHostDateInBothForms)
{
    // Both date forms are read, in any letter case; "99" becomes 1999 and "26" becomes 2026. An
    // unreadable time falls back to midnight, while an unreadable date gives an invalid result.
    EXPECT_EQ(ServerClock::parseServerMoment(QStringLiteral("01JAN99"), QStringLiteral("13:05:00")),
              QDateTime(QDate(1999, 1, 1), QTime(13, 5)));
    EXPECT_EQ(ServerClock::parseServerMoment(QStringLiteral("5-feb-2024"), QStringLiteral("1:02 PM")),
              QDateTime(QDate(2024, 2, 5), QTime(13, 2)));
    EXPECT_EQ(ServerClock::parseServerMoment(QStringLiteral("12-DEC-26"), QStringLiteral("junk")),
              QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    EXPECT_FALSE(
        ServerClock::parseServerMoment(QStringLiteral("nonsense"), QStringLiteral("10:00")).isValid());
}

TEST(ServerClockTest, ShowsDayMonthYearAndTwelveHourClock)
{
    EXPECT_EQ(ServerClock::dateText(QDateTime(QDate(1999, 1, 5), QTime())), QStringLiteral("5-JAN-1999"));
    // Hour 0 shows as 12 AM and hour 12 as 12 PM.
    EXPECT_EQ(ServerClock::timeText(QDateTime(QDate(1999, 1, 5), QTime(0, 5))), QStringLiteral("12:05 AM"));
    EXPECT_EQ(ServerClock::timeText(QDateTime(QDate(1999, 1, 5), QTime(12, 30))), QStringLiteral("12:30 PM"));
    EXPECT_EQ(ServerClock::timeText(QDateTime(QDate(1999, 1, 5), QTime(23, 59))), QStringLiteral("11:59 PM"));
}
