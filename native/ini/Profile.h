#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zek {

class ProfileDocument;

// Item and section reads with the limits the program was built around: an item
// is read into 200 characters (so at most 199 are kept), a section into 2048.
// Characters, not UTF-8 bytes: the buffers held one byte per character.
inline constexpr qsizetype kItemBufferChars = 200;
inline constexpr qsizetype kSectionBufferChars = 2048;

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
//
// File names ignore letter case where the platform's did: when the exact name
// does not exist, a file of the same directory whose name differs only in case
// is the one read and written, so that no second file comes into being.
namespace Profile {

// The value, cut to 199 characters; an empty value counts as absent.
std::optional<QString> getItem(const QString &file, const QString &section, const QString &key);
// Section and key must be names the file can hold, so that the value reads back
// under them: not empty, no line break, no "]" in the section, no "=" in the
// key, nor a key that would read as a comment (";") or a header ("["). False
// for any other name, without touching the file.
bool setItem(const QString &file, const QString &section, const QString &key, const QString &value);
bool deleteEntry(const QString &file, const QString &section, const QString &key);
bool deleteSection(const QString &file, const QString &section);
SectionRead readSection(const QString &file, const QString &section,
                        qsizetype bufferChars = kSectionBufferChars);
QStringList sectionNames(const QString &file);

// The file as it is on disk: the exact name when it exists, else the file of
// its directory whose name differs only in letter case (the first in name
// order; never a link, so a caseless match never leads elsewhere), else the
// name as given.
QString resolve(const QString &file);
// The file exists and is not to be written: its owner's write bit is off (as
// the platform's read-only attribute, which binds root too) or this process
// may not write it. Takes the path as given.
bool isReadOnly(const QString &file);

// The whole file; a missing or unreadable file is an empty document.
ProfileDocument load(const QString &file);
// Reads, changes and atomically replaces the file under its lock. `change`
// returns false when there is nothing to write. False when the file is
// read-only, the lock cannot be had or the write fails; the old file stays whole.
bool modify(const QString &file, const std::function<bool(ProfileDocument &)> &change);

} // namespace Profile
} // namespace zek
