#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zek {

class ProfileDocument;

// Item and section reads with the limits the program was built around: an item
// is read into 200 bytes (so at most 199 are kept), a section into 2048.
inline constexpr qsizetype kItemBufferBytes = 200;
inline constexpr qsizetype kSectionBufferBytes = 2048;

struct SectionRead
{
    QStringList lines;      // entries as "key=value" and any other non-blank lines
    bool found = false;     // the section exists
    bool truncated = false; // the section did not fit: never rewrite it from this read
};

// Stateless access to one initialisation file per call, as the platform's
// private-profile routines: every call reads the file again. Writes go to a
// temporary file that replaces the old one, under a lock file, so a crash or a
// full disk never leaves half a file and two processes never interleave.
namespace Profile {

// The value, cut to 199 bytes; an empty value counts as absent.
std::optional<QString> getItem(const QString &file, const QString &section, const QString &key);
bool setItem(const QString &file, const QString &section, const QString &key, const QString &value);
bool deleteEntry(const QString &file, const QString &section, const QString &key);
bool deleteSection(const QString &file, const QString &section);
SectionRead readSection(const QString &file, const QString &section,
                        qsizetype bufferBytes = kSectionBufferBytes);
QStringList sectionNames(const QString &file);

// The whole file; a missing or unreadable file is an empty document.
ProfileDocument load(const QString &file);
// Reads, changes and atomically replaces the file under its lock. `change`
// returns false when there is nothing to write. False when the file is
// read-only, the lock cannot be had or the write fails; the old file stays whole.
bool modify(const QString &file, const std::function<bool(ProfileDocument &)> &change);

} // namespace Profile
} // namespace zek
