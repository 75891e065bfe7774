/*
 * Turns a comma-separated fault list into a FaultConfig. It starts from the defaults, and a later
 * item overrides an earlier one of the same kind.
 */
#include "FaultConfig.h"

namespace hostsim {

std::optional<FaultConfig> FaultConfig::parse(const QString &spec, QString *error)
{
    FaultConfig config;
    // Empty items are skipped, so "" or "," gives the default configuration. Matching ignores case
    // and surrounding spaces.
    for (const QString &raw : spec.split(u',', Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed().toLower();
        const QString number = item.section(u'=', 1);
        bool ok = true;
        if (item == QLatin1StringView("refuse"))
            config.refuse = true;
        else if (item == QLatin1StringView("silent"))
            config.silent = true;
        else if (item.startsWith(QLatin1StringView("close-after=")))
            config.closeAfterFrames = number.toInt(&ok);
        else if (item.startsWith(QLatin1StringView("delay=")))
            config.delayMs = number.toInt(&ok);
        else if (item == QLatin1StringView("bad-length"))
            config.corruptNext = Corruption::BadLength;
        else if (item == QLatin1StringView("garbage"))
            config.corruptNext = Corruption::Garbage;
        else
            ok = false;
        // A bad number or an out-of-range value gets the same message as an unknown item. For
        // example, "delay=700000" fails the 600000 cap, while "close-after=-1" passes and leaves
        // the limit off.
        if (!ok || config.closeAfterFrames < -1 || config.delayMs < 0 || config.delayMs > 600000) {
            if (error)
                *error = QStringLiteral("unknown fault \"%1\"").arg(raw);
            return std::nullopt;
        }
    }
    return config;
}

} // namespace hostsim
