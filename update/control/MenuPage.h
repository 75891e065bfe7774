#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qc {

// The host's generated menu pages as the update control edits them: pages
// travel as files in the session's temporary directory.
namespace MenuPage {

// Every line with "</form>" becomes three: its part before "</form>" without
// the first "Corva WFW Generated Menu", the text added, and its part from
// "</form>" on. Other lines stay.
QStringList cut(const QStringList &lines, const QString &added);
// Sets the key after the page's marker "<!--QUOROAKEY " up to the next blank;
// a page without the marker comes back unchanged.
QString withEditKey(const QString &page, const QString &editKey);
// The file name "GETHTMLSTRING" uses for an edit key: trimmed, each of
// \ / < > * | : ? as "_", then ".html".
QString stringFileName(const QString &editKey);
// A host or caller's name is used as a file name only when it is one plain
// path component.
bool isPlainFileName(const QString &name);

// Reading and writing page files, line by line; a file that cannot be read
// counts as missing (nullopt).
std::optional<QStringList> readLines(const QString &path);
bool writeLines(const QString &path, const QStringList &lines);

} // namespace MenuPage
} // namespace qc
