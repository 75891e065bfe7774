// Typed sorting without a window: how dates, numbers and amounts are read,
// that the comparison is a strict order on any mix of values (std::sort
// relies on it), and the order a sort gives.
#include "ListSort.h"
#include "ListColumns.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace qc;

namespace {

struct DateCase
{
    const char *text;
    const char *same; // an ISO text for the same moment; nullptr: no date
};

} // namespace

TEST(ListSortTest, DatesAreReadInTheHostsFormsAndAnythingElseIsNoDate)
{
    const DateCase cases[] = {
        {"2027-01-03", "2027-01-03"},
        {"01/03/2027", "2027-01-03"}, // month first
        {"13/01/2027", "2027-01-13"}, // 13 cannot be a month: day first
        {"03-Jan-2027", "2027-01-03"},
        {"3 january 2027", "2027-01-03"},
        {"Jan 3, 2027", "2027-01-03"},
        {"03JAN2027", "2027-01-03"}, // no separators
        {"03JAN2027 3:30 P.M.", "2027-01-03 15:30"},
        {"03-JAN-27 03:30:15 pm", "2027-01-03 15:30:15"},
        {"01/03/99", "1999-01-03"},       // two-digit years: 30..99 are 19xx
        {"12:00 AM", "0001-01-01 00:00"}, // a time alone: the first day
        {"2027-01-03T15:30", "2027-01-03 15:30"},
        {"  2024-02-29  ", "2024-02-29"},
        {"2027-02-29", nullptr}, // no leap year
        {"31/02/2027", nullptr},
        {"2027-13-01", nullptr},
        {"2027-01-03 25:00", nullptr},
        {"2027-01-03 13:00 PM", nullptr},
        {"2027-01-03 3:30 XM", nullptr},
        {"2027-01-03 junk", nullptr},
        {"20270-01-03", nullptr},
        {"not a date", nullptr},
        {"1/2", nullptr},
        {"\u0661/\u0662/2027", nullptr}, // other digits are no digits here
        {"03 Janu 2027", "2027-01-03"},
        {"03 Janx 2027", nullptr},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<qint64> read = ParseListDate(QString::fromUtf8(c.text));
        if (!c.same) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        ASSERT_TRUE(read.has_value());
        // The ISO form read by Qt gives the same moment on the same scale.
        const QDateTime iso = QDateTime::fromString(
            QString::fromLatin1(c.same), strlen(c.same) > 16   ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                         : strlen(c.same) > 10 ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                               : QStringLiteral("yyyy-MM-dd"));
        ASSERT_TRUE(iso.isValid());
        const qint64 expected = (iso.date().toJulianDay() - QDate(1, 1, 1).toJulianDay()) * 86400 +
                                iso.time().msecsSinceStartOfDay() / 1000;
        EXPECT_EQ(*read, expected);
    }
}

TEST(ListSortTest, NumbersAndAmountsAreReadOrRefused)
{
    struct Case
    {
        const char *text;
        SortType type;
        SortValue::Kind kind;
        double number;
    };
    const Case cases[] = {
        {"10", SortType::Number, SortValue::Valid, 10},
        {" 1,200.5 ", SortType::Number, SortValue::Valid, 1200.5},
        {"(2.00)", SortType::Number, SortValue::Valid, -2},
        {"5-", SortType::Number, SortValue::Valid, -5},
        {"+3.5", SortType::Number, SortValue::Valid, 3.5},
        {"1e3", SortType::Number, SortValue::Valid, 1000},
        {"", SortType::Number, SortValue::Empty, 0},
        {"   ", SortType::Number, SortValue::Empty, 0},
        {"ten", SortType::Number, SortValue::Bad, 0},
        {"nan", SortType::Number, SortValue::Bad, 0},
        {"inf", SortType::Number, SortValue::Bad, 0},
        {"1e999", SortType::Number, SortValue::Bad, 0}, // not finite
        {"1,,2", SortType::Number, SortValue::Bad, 0},
        {",12", SortType::Number, SortValue::Bad, 0},
        {"1 2", SortType::Number, SortValue::Bad, 0},
        {"-", SortType::Number, SortValue::Bad, 0},
        {"12.50/USD", SortType::Amount, SortValue::Valid, 12.5},
        {"1,000.00/EUR", SortType::Amount, SortValue::Valid, 1000},
        {"7", SortType::Amount, SortValue::Valid, 7},
        {"1/2/EUR", SortType::Amount, SortValue::Bad, 0}, // the number is before the last "/"
        {"abc/USD", SortType::Amount, SortValue::Bad, 0},
        {"12.50/USD", SortType::Number, SortValue::Bad, 0},
        {"2027-01-03", SortType::Date, SortValue::Valid, 0}, // value checked in the date test
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const SortValue v = ReadSortValue(QString::fromUtf8(c.text), c.type);
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == SortValue::Valid && c.type != SortType::Date) {
            EXPECT_DOUBLE_EQ(v.number, c.number);
        }
    }
    EXPECT_EQ(SortTypeOfFormat("DATE8"), SortType::Date);
    EXPECT_EQ(SortTypeOfFormat("num2"), SortType::Number);
    EXPECT_EQ(SortTypeOfFormat("AMNT"), SortType::Amount);
    EXPECT_EQ(SortTypeOfFormat("N2"), SortType::Text);
}

TEST(ListSortTest, TheComparisonIsAStrictOrderOnAnyMixOfValues)
{
    QList<SortValue> values;
    for (const char *text : {"", "10", "9", "-1", "ten", "nan", "1e999", "", "10", "x", "0"})
        values.append(ReadSortValue(QString::fromLatin1(text), SortType::Number));
    const auto sign = [](int c) { return (c > 0) - (c < 0); };
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        for (const SortValue &a : values) {
            EXPECT_EQ(CompareSortValues(a, a, descending), 0);
            for (const SortValue &b : values) {
                EXPECT_EQ(sign(CompareSortValues(a, b, descending)),
                          -sign(CompareSortValues(b, a, descending)));
                for (const SortValue &c : values) {
                    if (CompareSortValues(a, b, descending) < 0 && CompareSortValues(b, c, descending) < 0) {
                        EXPECT_LT(CompareSortValues(a, c, descending), 0);
                    }
                    if (CompareSortValues(a, b, descending) == 0 &&
                        CompareSortValues(b, c, descending) == 0) {
                        EXPECT_EQ(CompareSortValues(a, c, descending), 0);
                    }
                }
            }
        }
    }
}

TEST(ListSortTest, SortedOrderPutsEmptyValuesFirstAscendingAndBadValuesAfterTheValidOnes)
{
    // Field 1 holds the value.
    QList<QString> rows;
    for (const char *v : {"10", "9", "", "x", "9", "-3"})
        rows.append(JoinRow({QString::fromLatin1(v)}));
    EXPECT_EQ(SortedOrder(rows, 1, SortType::Number, false), QList<qint32>({2, 5, 1, 4, 0, 3}));
    // Descending: equal values still in load order; bad values, then empty ones, last.
    EXPECT_EQ(SortedOrder(rows, 1, SortType::Number, true), QList<qint32>({0, 1, 4, 5, 3, 2}));
    // Text ignores case and keeps load order among equals.
    QList<QString> words;
    for (const char *v : {"b", "A", "a", "B"})
        words.append(JoinRow({QString::fromLatin1(v)}));
    EXPECT_EQ(SortedOrder(words, 1, SortType::Text, false), QList<qint32>({1, 2, 0, 3}));

    // A cancelled sort gives nothing; progress ends at 100.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(SortedOrder(rows, 1, SortType::Number, false, &cancel).isEmpty());
    QList<int> progress;
    SortedOrder(rows, 1, SortType::Date, false, nullptr, [&](int p) { progress << p; });
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
}
