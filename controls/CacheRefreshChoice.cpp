/*
 * Converts a refresh-policy string to a CacheRefreshChoice and back through one word table, so
 * both directions agree on the spelling of each named option; anything not in the table is read as
 * a day count.
 */
#include "CacheRefreshChoice.h"

namespace qc {

namespace {

struct Word
{
    const char *text;
    CacheRefreshChoice::Option option;
};

constexpr Word kWords[] = {{"WEEKLY", CacheRefreshChoice::Weekly},
                           {"MONTHLY", CacheRefreshChoice::Monthly},
                           {"ALWAYS", CacheRefreshChoice::Always},
                           {"SESSION", CacheRefreshChoice::Session},
                           {"SESSIONASK", CacheRefreshChoice::SessionAsk}};

} // namespace

CacheRefreshChoice CacheRefreshChoice::fromValue(const QString &value)
{
    const QString v = value.trimmed();
    for (const Word &w : kWords) {
        if (v.compare(QLatin1String(w.text), Qt::CaseInsensitive) == 0)
            return {w.option, QString()};
    }
    qsizetype digits = 0;
    // Only ASCII digits at the start count, and at most nine, so toInt cannot overflow: "0012x"
    // gives "12", "1234567890" gives "123456789", "x5" gives "0".
    while (digits < v.size() && digits < 9 && v.at(digits).isDigit() && v.at(digits).unicode() < 0x80)
        ++digits;
    return {Days, digits > 0 ? QString::number(v.left(digits).toInt()) : QStringLiteral("0")};
}

QString CacheRefreshChoice::value() const
{
    for (const Word &w : kWords) {
        if (w.option == option)
            return QLatin1String(w.text);
    }
    const QString d = days.trimmed();
    return d.isEmpty() ? QStringLiteral("0") : d;
}

} // namespace qc
