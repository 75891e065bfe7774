#pragma once

#include <QString>

namespace qc {

// The caching-options dialog's reading of a refresh policy ("WEEKLY",
// "MONTHLY", "ALWAYS", "SESSION", "SESSIONASK" or a day count) and back.
struct CacheRefreshChoice
{
    enum Option
    {
        Weekly,
        Monthly,
        Days,
        Always,
        Session,
        SessionAsk
    };
    Option option = Days;
    QString days; // the day count shown for Days

    // A value that is none of the words is a day count (its leading digits; none: "0").
    static CacheRefreshChoice fromValue(const QString &value);
    // The policy value; an empty day count gives "0".
    QString value() const;
};

} // namespace qc
