#pragma once

#include "lists/KeyedCollection.h"

#include <QString>

namespace qc {

// The names of a directory's entries ("." and ".." and hidden entries left
// out), keyed by the upper-cased name: sub-directories for kind "Dir" (any
// case), files otherwise. Empty for a directory that does not exist.
KeyedCollection<QString> ListDirectory(const QString &path, const QString &kind);

// Deletes everything inside the directory; the directory itself stays.
// Symbolic links are removed, never followed.
void ClearDirectory(const QString &path);
// Deletes the directory with everything below it.
void RemoveDirectoryTree(const QString &path);

} // namespace qc
