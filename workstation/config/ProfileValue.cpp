/*
 * Turns preference-file text into an int: blanks trimmed, one optional sign, then ASCII digits up
 * to the first other character, so " -42x" gives -42 and "x5" gives 0.
 */
#include "ProfileValue.h"

#include <limits>

int profileNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128; ++i) {
        value = value * 10 + (t.at(i).unicode() - u'0');
        // Checked after every digit, so a longer run clamps to the int limit of its sign instead
        // of overflowing.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}
