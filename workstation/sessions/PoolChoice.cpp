/*
 * Chooses a pool entry by a weighted draw, and turns the weight text from the connection file into
 * an integer.
 */
#include "PoolChoice.h"

#include <QString>
#include <algorithm>
#include <cmath>

int ChoosePoolIndex(const QList<int> &weights, double random01)
{
    if (weights.isEmpty())
        return 0;
    QList<long long> totals;
    long long total = 0;
    for (int w : weights) {
        total += w;
        totals.append(total);
    }
    // Weights 25, 25, 50 give totals 25, 50, 100; a draw of 0.3 makes r 30, and the first total of
    // at least 30 is the second, so 2 is returned.
    const long long r = static_cast<long long>(std::floor(static_cast<double>(total) * random01));
    for (qsizetype i = 0; i < totals.size(); ++i) {
        if (totals.at(i) >= r)
            return static_cast<int>(i + 1);
    }
    return static_cast<int>(totals.size());
}

int poolWeight(const QString &value)
{
    if (value.trimmed().isEmpty())
        return 25;
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}
