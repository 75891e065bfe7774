#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qcws {

// A separator-led list, as pool values and table lines are written:
//
//   list      := lead-sep piece (sep piece)* [sep]     when the first character is not a lead letter
//              | piece ("|" piece)* ["|"]              when it is (the whole text is the list)
//   lead letter := "A".."Z" | "a".."z" | "?" | "$"
//
// The separator is the text's first character and is dropped; pieces between
// two separators are kept even when empty; the piece after the last separator
// is kept only when it is not empty. An empty text is an empty list.
bool startsWithLeadLetter(QStringView text);
QChar listSeparator(QStringView text);
QStringList splitDelimitedList(QStringView text);

} // namespace qcws
