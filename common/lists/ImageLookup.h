#pragma once

#include "lists/KeyedCollection.h"

#include <QString>

namespace qc {

// The image of a class string in a keyed image list (key -> image index): the
// class string itself, else the longest of its prefixes that end before a "."
// and are keys. parsedcls receives the key that matched. 0 (parsedcls left as
// it was) for an empty class string or no match.
int FindBitmap(const KeyedCollection<int> &images, const QString &clsstr, QString *parsedcls);

} // namespace qc
