#pragma once

#include <QByteArrayView>
#include <QString>

namespace qcws {

// A record line in the form the store writes, as UTF-8 bytes:
//
//   stored-line := sep value (sep value)* [sep]        sep: U+0081 (bytes C2 81)
//
// with at least one character after the leading separator and no CR. Such a
// line can be written back as it was read; any other line is taken apart and
// written anew.
namespace StoredLine {

inline constexpr char kSep0 = '\xC2';
inline constexpr char kSep1 = '\x81';

bool isStoredForm(QByteArrayView line);
// The values between the leading separator and the trailing one (if any).
QByteArrayView body(QByteArrayView line);
// The first value, as written (not trimmed).
QByteArrayView firstValue(QByteArrayView line);
// The last value, as written (the first one again when there is only one).
QByteArrayView lastValue(QByteArrayView line);
// The characters of a piece of a line. Unlike QString::fromUtf8 it keeps a
// leading U+FEFF: inside a line that is a character of the value, not a mark.
QString text(QByteArrayView utf8);

} // namespace StoredLine
} // namespace qcws
