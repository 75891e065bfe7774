#pragma once

#include <QString>

// Numbers in the preference files are decimal text read the forgiving way the
// files were always read: a leading sign and digits count, anything else is 0.
int profileNumber(const QString &text);

// "1" or "0".
inline QString profileFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
