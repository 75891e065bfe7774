#pragma once

#include <QDateTime>
#include <QString>

// The host's date and time as the status bar shows them.
namespace ServerClock {

// ZCXDATE as "DD-MMM-YY", "DD-MMM-YYYY" or "DDMMMYY" (two-digit years 1930-2029),
// ZCXTIME as "H:MM[:SS]" with an optional AM/PM. Invalid when the date does not
// parse; a time that does not parse counts as midnight.
QDateTime parseServerMoment(const QString &zcxDate, const QString &zcxTime);

// "5-JAN-1999"
QString dateText(const QDateTime &moment);
// "12:05 AM", "12:30 PM"
QString timeText(const QDateTime &moment);

} // namespace ServerClock
