#include "DayNumber.h"

#include "StoredLine.h"

#include <QLocale>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace qcws::DayNumber {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// 1 January 100 and 31 December 9999, the range the format has always had.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;
// Longer texts are no day number.
constexpr qsizetype kMaxNumberText = 64;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

bool inRange(double d)
{
    // The fraction of a day before the epoch counts forward: -657434.5 is still 1 January 100.
    return std::isfinite(d) && d > kFirstDay - 1.0 && d < kLastDay + 1.0;
}

char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    return char16_t(uchar(c));
}

// Works on UTF-16 text or on bytes (the characters it takes are all ASCII).
template <typename Text>
std::optional<double> numberFromText(Text text)
{
    // Plain ASCII digits, sign, point or comma and exponent only; parsed without
    // any locale, so "46,5" is never read as 465 and "46.5" is the same everywhere.
    if (text.size() > kMaxNumberText)
        return std::nullopt;
    char buffer[kMaxNumberText];
    qsizetype commas = 0;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unitOf(text.at(i));
        const bool sign =
            (c == u'+' || c == u'-') && (i == 0 || buffer[i - 1] == 'e' || buffer[i - 1] == 'E');
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'e' || c == u'E' || sign))
            return std::nullopt;
        commas += c == u',';
        point = point || c == u'.';
        buffer[i] = c == u',' ? '.' : char(c);
    }
    // A decimal comma from an older installation; more than one is no number.
    if (commas > 1 || (commas == 1 && point))
        return std::nullopt;
    const char *first = buffer + (buffer[0] == '+' ? 1 : 0);
    const char *last = buffer + text.size();
    double d = 0;
    const auto [end, error] = std::from_chars(first, last, d);
    if (error != std::errc() || end != last || !inRange(d))
        return std::nullopt;
    return d;
}

std::optional<double> dateFromText(const QString &text)
{
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            when = QDateTime(d, QTime(0, 0));
    }
    if (!when.isValid()) {
        static const QStringList forms = {
            QStringLiteral("M/d/yyyy h:mm:ss AP"),
            QStringLiteral("M/d/yyyy h:mm AP"),
            QStringLiteral("M/d/yyyy H:mm:ss"),
            QStringLiteral("M/d/yyyy H:mm"),
            QStringLiteral("M/d/yyyy"),
        };
        const QLocale c = QLocale::c();
        for (const QString &form : forms) {
            when = c.toDateTime(text, form);
            if (when.isValid())
                break;
        }
    }
    if (!when.isValid() || when.date().year() < 100 || when.date().year() > 9999)
        return std::nullopt;
    return fromDateTime(when);
}

} // namespace

double fromDateAndTime(QDate date, QTime time)
{
    const qint64 days = epoch().daysTo(date);
    const double fraction = double(time.msecsSinceStartOfDay()) / double(kMsPerDay);
    if (days >= 0)
        return double(days) + fraction;
    return double(days) - fraction;
}

double fromDateTime(const QDateTime &when)
{
    return fromDateAndTime(when.date(), when.time());
}

QDate toDate(double dayNumber)
{
    return epoch().addDays(qint64(std::trunc(dayNumber)));
}

QDateTime toDateTime(double dayNumber)
{
    const double whole = std::trunc(dayNumber);
    const double fraction = std::fabs(dayNumber - whole);
    qint64 ms = std::llround(fraction * double(kMsPerDay));
    QDate date = epoch().addDays(qint64(whole));
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms -= kMsPerDay;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString toText(double dayNumber)
{
    return QString::number(dayNumber, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto d = numberFromText(t))
        return d;
    return dateFromText(t.toString());
}

std::optional<double> fromText(QByteArrayView utf8)
{
    // Stamps are nearly always plain ASCII numbers: read those without decoding.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii)
        return fromText(StoredLine::text(utf8));
    const QByteArrayView t = utf8.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto d = numberFromText(t))
        return d;
    return dateFromText(QString::fromLatin1(t));
}

std::optional<qint64> wholeDaysFromText(QByteArrayView utf8)
{
    // The plain form "digits[.digits]" as the store writes it, with at most
    // seven digits before the point: its whole part is the digits before the
    // point, unless the fraction starts with nine nines (only then could the
    // nearest double be the next whole day).
    const auto isDigit = [&](qsizetype i) { return utf8.at(i) >= '0' && utf8.at(i) <= '9'; };
    qint64 whole = 0;
    qsizetype i = 0;
    for (; i < utf8.size() && i < 8 && isDigit(i); ++i)
        whole = whole * 10 + (utf8.at(i) - '0');
    bool plain = i > 0 && i <= 7 && utf8.size() <= kMaxNumberText;
    if (plain && i < utf8.size()) {
        const qsizetype point = i;
        qsizetype end = point + 1;
        while (end < utf8.size() && isDigit(end))
            ++end;
        const QByteArrayView fraction = utf8.sliced(point + 1, end - point - 1);
        plain = utf8.at(point) == '.' && end == utf8.size() && !fraction.isEmpty() &&
                !fraction.startsWith("999999999");
    }
    if (plain)
        return whole <= qint64(kLastDay) ? std::optional<qint64>(whole) : std::nullopt;
    const auto d = fromText(utf8);
    return d ? std::optional<qint64>(qint64(std::trunc(*d))) : std::nullopt;
}

namespace {

QTime toTheSecond(QTime t)
{
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace

QDateTime currentTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), toTheSecond(now.time()));
}

double currentDayNumber()
{
    // The wall-clock fields of now, without building a local time again.
    const QDateTime now = QDateTime::currentDateTime();
    return fromDateAndTime(now.date(), toTheSecond(now.time()));
}

} // namespace qcws::DayNumber
