/*
 * Tests dbRecord, a row of text values addressed through a shared map from upper-case field name
 * to one-based position. The first value serves as the key, and the LASTTOUCHED field holds a
 * timestamp as a day number. Key and stamp have their own accessors as well as their values, so
 * the tests change one side and read the other. They also check that values lose the characters
 * that would split a field or a line.
 */
#include "stores/dbRecord.h"
#include "stores/DayNumber.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

std::shared_ptr<const dbFieldMap> historyFields()
{
    // KEY at 1 is the first value and LASTTOUCHED at 4 the last; the key and stamp tests depend on
    // both positions.
    return std::make_shared<dbFieldMap>(dbFieldMap{{"KEY", 1}, {"CMND", 2}, {"PRM1", 3}, {"LASTTOUCHED", 4}});
}

TEST(dbRecordTest, FieldsByNameWithoutRegardToCase)
{
    dbRecord r(historyFields(), QStringList(4));
    EXPECT_TRUE(r.setfield(QStringLiteral("cmnd"), QStringLiteral("GDOO")));
    EXPECT_EQ(r.getfield(QStringLiteral("Cmnd")), QStringLiteral("GDOO"));
    // An unknown name returns false and leaves the record unchanged, and reading that name gives
    // an empty string.
    EXPECT_FALSE(r.setfield(QStringLiteral("nosuch"), QStringLiteral("x")));
    EXPECT_EQ(r.getfield(QStringLiteral("nosuch")), QString());
    // Setting the first field is setting the key.
    r.setfield(QStringLiteral("KEY"), QStringLiteral(" K1 "));
    EXPECT_EQ(r.getKey(), QStringLiteral("K1"));
}

TEST(dbRecordTest, KeyAndStampStayInStepWithTheirValues)
{
    dbRecord r(historyFields(),
               {QStringLiteral(" A "), QStringLiteral("c"), QString(), QStringLiteral("46000.5")});
    EXPECT_EQ(r.getKey(), QStringLiteral("A"));
    // 46000.5 is day 46000 plus half a day, which is noon. On the same scale, one day later at
    // 06:00 adds a quarter day and gives 46001.25.
    EXPECT_EQ(r.getTimestamp(), QDateTime(QDate(2025, 12, 9), QTime(12, 0)));

    r.setKey(QStringLiteral(" B "));
    EXPECT_EQ(r.getValues().constFirst(), QStringLiteral("B"));
    r.timeStamp(QDateTime(QDate(2025, 12, 10), QTime(6, 0)));
    EXPECT_EQ(r.getValues().constLast(), QStringLiteral("46001.25"));
    EXPECT_EQ(r.getTimeString(), QStringLiteral("46001.25"));

    // A text that names no date leaves the stamp as it was.
    r.TimeString(QStringLiteral("not a date"));
    EXPECT_EQ(r.getTimeString(), QStringLiteral("46001.25"));
}

TEST(dbRecordTest, StampGoesToTheLastFieldOfAShortRecord)
{
    dbRecord r(historyFields(), {QStringLiteral("K"), QStringLiteral("c")});
    r.timeStamp(QDateTime(QDate(2025, 12, 9), QTime(0, 0)));
    // The two-value record is padded to the map's four fields, so the stamp lands in LASTTOUCHED
    // and the unset PRM1 stays empty.
    EXPECT_EQ(r.getValues(), QStringList({"K", "c", "", "46000"}));
    EXPECT_EQ(r.getfield(QStringLiteral("LastTouched")), QStringLiteral("46000"));
}

TEST(dbRecordTest, ValuesCannotAddFieldsOrLines)
{
    dbRecord r(historyFields(), QStringList(4));
    r.setfield(QStringLiteral("CMND"), QStringLiteral("a\u0081b\nc\rd"));
    // U+0081, line feed and carriage return each become a space, so a value cannot spill into
    // another field or line.
    EXPECT_EQ(r.getfield(QStringLiteral("CMND")), QStringLiteral("a b c d"));
    r.setValues({QStringLiteral("k\u0081"), QStringLiteral("x\ny")});
    EXPECT_EQ(r.getValues(), QStringList({"k ", "x y"}));
    // The stored value keeps its trailing space while the key is trimmed, so value and key can
    // differ in spacing.
    EXPECT_EQ(r.getKey(), QStringLiteral("k"));
}

} // namespace
