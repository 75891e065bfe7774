#pragma once

#include <QList>
#include <QString>

#include <optional>

// One record of a host menu file.
struct MenuRecord
{
    QString caption;  // "&" marks the access key
    QString name;     // a top-level menu's identifier
    QString parent;   // empty for a top-level menu, else the Name of its top-level menu
    QString dblClick; // the command run when the item is chosen
    bool checked = true;
};

// Reads a host menu file.
//
//   file    := header (EOL record)*
//   header  := list                 column names: Caption, Name, Parent, DblClick, Checked
//                                   (any order, any case; others ignored)
//   record  := list                 values in header order
//   list    := a separator-led list (qc::SplitList)
//   EOL     := CR* LF
//
// Checked is "Y" (exactly) for a checked item and anything else for an
// unchecked one; a record without a Checked value (no such column, or the line
// ends before it) is checked. A record that ends before another of its columns
// has that field empty. Blank lines are skipped. The bytes are UTF-8, or
// Windows-1252 when they are not valid UTF-8.
namespace MenuFile {

inline constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;

QList<MenuRecord> parse(const QString &text);
// Nothing when the file cannot be read (or is larger than any menu file).
std::optional<QList<MenuRecord>> read(const QString &path);

} // namespace MenuFile
