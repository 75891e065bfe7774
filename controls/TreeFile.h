#pragma once

#include "TreeRules.h"
#include "text/FileText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Tree files and the host's hierarchy files:
//
//   ^Name^Parent^...           optional header: the property names of the lines below
//   ¤name¤parent¤option¤...    one node a line, a separator-led list (¤: the field
//                              separator, or the line's own first character)
//
// Without a header the ten properties come in their tag order. A file is read
// as UTF-8, or as Windows-1252 when it is not valid UTF-8, and written back in
// the same encoding, line ends and separator, so a file the tree wrote reads
// and writes back byte for byte.
namespace qc {

struct TreeFileText
{
    QList<NodeProps> nodes;
    // Classes that are no tree class, each once.
    QStringList illegalClasses;
    zek::TextLayout layout{false, true, false};
    QChar separator = QChar(0x81);
};

// Steps 1 to 3 of loading: header, values, normalisation. Never fails.
TreeFileText ParseTreeText(const QString &text);
// nullopt when the file cannot be read.
std::optional<TreeFileText> ReadTreeFile(const QString &path);

// One node as a line (without its line end): its tag, led by the separator;
// the field separator when a value holds the one asked for.
QString TreeLine(const NodeProps &p, QChar separator);
// Lines in the file's encoding, each with its line end.
QByteArray EncodeTreeText(const QStringList &lines, const zek::TextLayout &layout);
// Replaces the file atomically; false when it cannot be written.
bool WriteTreeFile(const QString &path, const QStringList &lines, const zek::TextLayout &layout);

} // namespace qc
