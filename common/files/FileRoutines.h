#pragma once

#include <QString>

namespace qc {

// True when path names an existing file (not a directory).
bool FileExists(const QString &path);
// True when path names an existing directory; a trailing "/" is ignored.
bool DirectoryExists(const QString &path);
// Creates the directory (and missing parents) when it does not exist.
void EnsureDirectory(const QString &path);
// True when a file may be written at path: an existing file, or a new one in an
// existing, writable directory. A path without "/" lies in the current directory.
bool IsUsablePath(const QString &path);

// False when the file does not exist or cannot be read; otherwise whether it
// holds text (compared without regard to case).
bool FileContains(const QString &path, const QString &text);
// The whole file as text (UTF-8, or Windows-1252 for older files); false when it
// cannot be opened.
bool ReadWholeFile(const QString &path, QString &text);
// Replaces the file by text and a line break, atomically; false when it cannot
// be written.
bool WriteWholeFile(const QString &path, const QString &text);
// A host-given file name as one path component inside dir: "" when it names a
// folder, climbs out, or holds a separator.
QString FileInFolder(const QString &dir, const QString &name);

} // namespace qc
