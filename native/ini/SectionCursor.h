#pragma once

#include <QString>
#include <QStringList>

namespace zek {

// Walks the lines of one section read: skip lines without "=", hand out key
// and value of the current entry, step to the next. The exported routines keep
// one of these for the whole process, as the platform's buffer was.
class SectionCursor
{
public:
    // Loads the section and returns the number of its lines that contain "="
    // (comments are not lines of the section).
    int read(const QString &file, const QString &section);
    // Key and value of the entry at the cursor, trimmed as an item read trims
    // them (lines without "=" are passed); false at the end.
    bool current(QString *key, QString *value);
    // Moves past the current entry; true when another line follows.
    bool next();

private:
    QStringList m_lines;
    qsizetype m_pos = 0;
};

} // namespace zek
