/*
 * Converts a pool's stored value to and from a list of IDs. Decoding is left to
 * splitDelimitedList, and encoding picks a separator that no ID contains.
 */
#include "PoolList.h"

#include "stores/DelimitedList.h"

namespace qcws {

QStringList decodePoolList(const QString &value)
{
    return splitDelimitedList(value);
}

QString encodePoolList(const QStringList &ids)
{
    if (ids.isEmpty())
        return {};
    QChar sep = u'|';
    // Example: the IDs "A|1" and "B" hold "|", so "," is chosen and the value is ",A|1,B". When
    // every candidate is used, "|" stays.
    for (const QChar candidate : QStringLiteral("|,;!~^#*+")) {
        const bool used =
            std::any_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return id.contains(candidate); });
        if (!used) {
            sep = candidate;
            break;
        }
    }
    QString text;
    for (const QString &id : ids)
        text += sep + id;
    return text;
}

} // namespace qcws
