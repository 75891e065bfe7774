/*
 * Maps a class string to an image index, by exact key first and otherwise by dotted prefix.
 */
#include "lists/ImageLookup.h"

namespace qc {

int FindBitmap(const KeyedCollection<int> &images, const QString &clsstr, QString *parsedcls)
{
    if (clsstr.isEmpty())
        return 0;
    QString matched;
    std::optional<int> index = images.find(clsstr);
    if (index) {
        matched = clsstr;
    } else {
        // Prefixes grow at each ".", so a later match overwrites an earlier one: for "A.B.C" with
        // keys "A" and "A.B", "A.B" wins.
        for (qsizetype dot = clsstr.indexOf(QLatin1Char('.')); dot >= 0;
             dot = clsstr.indexOf(QLatin1Char('.'), dot + 1)) {
            const QString prefix = clsstr.left(dot);
            if (const auto found = images.find(prefix)) {
                index = found;
                matched = prefix;
            }
        }
    }
    if (!index)
        return 0;
    if (parsedcls)
        *parsedcls = matched;
    return *index;
}

} // namespace qc
