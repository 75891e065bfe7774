/*
 * Parses the host's date and time strings into one QDateTime and formats a moment back for the
 * status bar, with both directions using the same month table.
 */
#include "ServerClock.h"

#include <QRegularExpression>

namespace ServerClock {

namespace {

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QDate parseDate(QString text)
{
    text = text.trimmed();
    // A form without dashes is cut at fixed places: "05JAN99" becomes "05-JAN-99", and "05JAN1999"
    // also becomes "05-JAN-99", since only the last two characters count as the year.
    if (!text.contains(QLatin1Char('-')) && text.size() >= 7)
        text = text.left(2) + QLatin1Char('-') + text.mid(2, 3) + QLatin1Char('-') + text.right(2);
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool okDay = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    int year = parts[2].toInt(&okYear);
    int month = 0;
    for (int i = 0; i < 12; ++i) {
        if (parts[1].compare(QLatin1String(kMonths[i]), Qt::CaseInsensitive) == 0)
            month = i + 1;
    }
    if (!okDay || !okYear || month == 0)
        return {};
    // Two-digit years 0 to 29 fall in the 2000s and 30 to 99 in the 1900s: "29" is 2029 and "30"
    // is 1930. A day like 31-FEB gives an invalid QDate, which parseServerMoment rejects.
    if (parts[2].size() <= 2)
        year += year < 30 ? 2000 : 1900;
    return QDate(year, month, day);
}

// For example, "12:05 AM" gives 00:05 and "1:30 PM" gives 13:30. Text matching the pattern but out
// of range, such as "25:00", makes an invalid QTime and becomes midnight.
QTime parseTime(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QTime(0, 0);
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toUpper();
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    const QTime t(hour, m.captured(2).toInt(), m.captured(3).toInt());
    return t.isValid() ? t : QTime(0, 0);
}

} // namespace

QDateTime parseServerMoment(const QString &zcxDate, const QString &zcxTime)
{
    const QDate date = parseDate(zcxDate);
    if (!date.isValid())
        return {};
    return QDateTime(date, parseTime(zcxTime));
}

QString dateText(const QDateTime &moment)
{
    const QDate d = moment.date();
    return QString::number(d.day()) + QLatin1Char('-') + QLatin1String(kMonths[d.month() - 1]) +
           QLatin1Char('-') + QString::number(d.year());
}

QString timeText(const QDateTime &moment)
{
    const QTime t = moment.time();
    // Hour 0 shows as 12 AM, 12 as 12 PM, and 13 as 1 PM; minutes are padded to two digits, and
    // the hour is not padded.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::number(hour12) + QLatin1Char(':') +
           QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) +
           (t.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

} // namespace ServerClock
