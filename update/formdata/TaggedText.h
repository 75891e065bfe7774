#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qc {

// Tagged form data text, line by line.
//
//   file     := header record*
//   header   := "^udd^attribute^value^" EOL
//   record   := d UDD d attribute d value d EOL         (one line; d is the line's first character)
//             | d UDD d attribute d text EOL (more EOL)* last-line EOL
//               a line that does not end with d continues on the next lines until one ends
//               with d; those lines join without separator; an empty line adds CR LF, and of
//               several empty lines in a row only every other one does.
//   EOL      := CR LF | LF (the last line may lack it)

inline const QString TaggedHeader = QStringLiteral("^udd^attribute^value^");

// One line of the text: what it holds and its line end as it stands.
struct TaggedLine
{
    QString text;
    QString end; // "\r\n", "\n" or "" for a last line without one
};

QList<TaggedLine> splitTaggedLines(const QString &text);

// The record's lines for d UDD d attribute d value d, value line breaks (CR LF)
// spelled as the empty-line rule reads them back. d is the first of the
// preferred delimiter and a few others that none of the fields hold. Nothing
// when the value cannot be spelled: it holds a CR or LF outside a CR LF pair,
// or starts with a line break.
std::optional<QString> renderTaggedRecord(const QString &udd, const QString &attribute, const QString &value,
                                          const QString &preferredDelimiter, const QString &lineEnd);

// A self-delimited list of items, led and closed by separator (or by another
// character when an item holds the separator).
QString renderList(const QStringList &items, const QString &separator);

} // namespace qc
