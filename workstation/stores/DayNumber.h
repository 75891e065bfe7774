#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace qcws {

// Time stamps in table files are day numbers: days since 30 December 1899,
// the fraction being the time of day (wall-clock time, no time zone). Before
// that day the whole part counts back and the fraction still counts forward,
// so -1.25 is 29 December 1899, 06:00.
//
// They are always written in the C locale ("46000.5", never "46000,5"), so that
// a table written under one locale reads back under every other.
namespace DayNumber {

double fromDateTime(const QDateTime &when);
double fromDateAndTime(QDate date, QTime time);
QDateTime toDateTime(double dayNumber);
QDate toDate(double dayNumber);

// The shortest text that reads back as exactly the same number.
QString toText(double dayNumber);

// Any text that names a date: a day number (a decimal comma is taken from files
// written by older installations under such locales), an ISO 8601 date or date
// and time, or the month/day/year form "12/31/2020 1:05:00 PM". Nothing for
// anything else, or a date outside the years 100 to 9999.
std::optional<double> fromText(QStringView text);
// The same for UTF-8 text.
std::optional<double> fromText(QByteArrayView utf8);
// The whole days of fromText(utf8) (what toDate counts), read quickly for the
// plain numbers the store writes.
std::optional<qint64> wholeDaysFromText(QByteArrayView utf8);

// Now, to the second, as the stamps have always been taken.
QDateTime currentTime();
// The same as a day number: fromDateTime(currentTime()), only quicker.
double currentDayNumber();

} // namespace DayNumber
} // namespace qcws
