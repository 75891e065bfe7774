#pragma once

#include "lists/KeyedCollection.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace qc {

// Self-delimited lists: the first character names the separator, unless it is
// an ASCII letter, "?" or "$"; then "|" separates and the whole text is data.
// Empty items between separators stay; nothing follows a trailing separator.

// True for "A".."Z", "a".."z", "?" and "$" (ASCII only, whatever the locale).
bool IsLetterOrMarker(QChar c);

QStringList SplitList(const QString &text);

// Item text -> 1-based position; the first of equal names wins.
KeyedCollection<int> HeaderColumns(const QString &text);

// The first character is always the separator; items alternate key and value,
// a later key replaces an earlier one. A key without a value gets "".
KeyedCollection<QString> ParsePairs(const QString &text);

// Each line split as a list: its first item -> its third item ("" when the line
// has fewer items); later duplicates and lines with an empty first item are
// dropped. Nothing when the file cannot be opened.
std::optional<KeyedCollection<QString>> ReadTaggedFile(const QString &path);

} // namespace qc
