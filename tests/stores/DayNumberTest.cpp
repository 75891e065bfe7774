/*
 * Tests DayNumber, which converts a QDateTime to a floating count of days from 1899-12-30, with
 * the time of day as the fraction, and back. It also converts between that count and text.
 * fromText accepts plain numbers, comma decimals, ISO dates and month-first dates, and refuses
 * anything else. wholeDaysFromText reads the truncated day count straight from bytes and must
 * agree with fromText.
 */
#include "stores/DayNumber.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace DayNumber = qcws::DayNumber;

namespace {

// Builds a local QDateTime from the given fields, with the time parts defaulting to midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

TEST(DayNumberTest, CountsDaysFromTheEpochWithTheTimeAsFraction)
{
    EXPECT_EQ(DayNumber::fromDateTime(at(1899, 12, 30)), 0.0);
    // 1900-01-01 is two days after 1899-12-30, and noon adds 0.5, giving 2.5. In the same way,
    // 18:00 adds 0.75 to day 46000.
    EXPECT_EQ(DayNumber::fromDateTime(at(1900, 1, 1, 12)), 2.5);
    EXPECT_EQ(DayNumber::fromDateTime(at(2025, 12, 9, 18)), 46000.75);
    // Before the epoch the whole part counts back, the fraction forward.
    EXPECT_EQ(DayNumber::fromDateTime(at(1899, 12, 29, 6)), -1.25);
    // Reading -1.25 goes one whole day back to 29 December, then 0.25 of a day forward, which
    // lands on 06:00.
    EXPECT_EQ(DayNumber::toDateTime(-1.25), at(1899, 12, 29, 6));
    // toDate ignores the fraction, so 46000.99 stays on 9 December however close it is to
    // midnight.
    EXPECT_EQ(DayNumber::toDate(46000.99), QDate(2025, 12, 9));
}

TEST(DayNumberTest, RoundTripsThroughTextWithoutDrift)
{
    // The stamps run from year 100 to 9999, have second precision and include one before the
    // epoch. Each must come back unchanged through text, and its text must come out the same on a
    // second pass.
    const QList<QDateTime> stamps = {at(2026, 12, 12, 21, 56, 35), at(2025, 3, 30, 2, 30),
                                     at(1999, 12, 31, 23, 59, 59), at(100, 1, 1, 0, 0, 1),
                                     at(9999, 12, 31, 23, 59, 59), at(1850, 6, 1, 13, 14, 15)};
    for (const QDateTime &when : stamps) {
        const QString text = DayNumber::toText(DayNumber::fromDateTime(when));
        const auto back = DayNumber::fromText(text);
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(DayNumber::toDateTime(*back), when) << text.toStdString();
        EXPECT_EQ(DayNumber::toText(*back), text);
    }
}

TEST(DayNumberTest, WritesTheCLocaleWhateverTheDefaultLocale)
{
    // The default locale is restored before any check, so an ASSERT that returns early cannot
    // leave German as the default for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German would write a decimal comma, but toText still gives "46000.5" and fromText reads a
    // point.
    const QString text = DayNumber::toText(46000.5);
    const auto back = DayNumber::fromText(QStringLiteral("46000.25"));
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("46000.5"));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, 46000.25);
}

TEST(DayNumberTest, ReadsAnyTextThatNamesADate)
{
    struct Case
    {
        const char *text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"46000.5", at(2025, 12, 9, 12)},
        {" 46000 ", at(2025, 12, 9)},
        {"46000,75", at(2025, 12, 9, 18)}, // written under a decimal-comma locale
        {"2026-01-15T13:30:00", at(2026, 1, 15, 13, 30)},
        {"2026-01-15", at(2026, 1, 15)},
        {"1/15/2026 1:30:00 PM", at(2026, 1, 15, 13, 30)},
        {"1/15/2026", at(2026, 1, 15)},
    };
    // Each text must parse and land on the same local time. A bare day number means midnight, and
    // a fraction adds part of a day.
    for (const Case &c : cases) {
        const auto d = DayNumber::fromText(QString::fromLatin1(c.text));
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(DayNumber::toDateTime(*d), c.expected) << c.text;
    }
}

TEST(DayNumberTest, RefusesTextThatNamesNoDate)
{
    // Refused texts include empty and letters, an impossible month and day, a number with two
    // commas, a value that overflows a double, nan, inf, an over-large day count, month 13, and
    // hex.
    for (const char *text :
         {"", "abc", "31/31/2026", "46,000,5", "1e400", "nan", "inf", "99999999", "2026-13-01", "0x10"}) {
        EXPECT_FALSE(DayNumber::fromText(QString::fromLatin1(text))) << text;
    }
}

} // namespace

namespace {

// The whole days read from a stamp's bytes are those of the full reading,
// for the plain numbers read quickly and for everything else.
TEST(DayNumberTest, WholeDaysOfAStampAsTheFullReadingGivesThem)
{
    // The list mixes plain numbers, which have a quick path, with texts that only the full reading
    // handles: dates, commas, exponents, spaces and a sign. It also includes long fractions, such
    // as 5.9999999999999999, that read as exactly 6.0 in a double. The quick path must then give
    // 6, not 5.
    const char *texts[] = {"46000",
                           "46000.5",
                           "46000.000000000001",
                           "0046000.25",
                           "2958465.9",
                           "2958466",
                           "9999999",
                           "12345678",
                           "5.999999999",
                           "5.9999999999999999",
                           "46000.",
                           " 46000 ",
                           "-1.25",
                           "1e4",
                           "46,5",
                           "2020-12-31",
                           "",
                           "x",
                           "0",
                           "0.5"};
    for (const char *text : texts) {
        const auto full = DayNumber::fromText(QString::fromLatin1(text));
        const auto days = DayNumber::wholeDaysFromText(QByteArrayView(text));
        ASSERT_EQ(days.has_value(), full.has_value()) << text;
        if (full) {
            // trunc, not floor, is the reference, so -1.25 must give -1 whole days, not -2.
            EXPECT_EQ(*days, qint64(std::trunc(*full))) << text;
        }
    }
    // Sixty-five digits are no day number, however they start.
    const QByteArray longText = QByteArray("1.") + QByteArray(63, '1');
    EXPECT_FALSE(DayNumber::wholeDaysFromText(longText));
}

} // namespace
