#pragma once

#include <QString>

// The per-instance work directory: "corvatmp", else "corvatmp0", "corvatmp1",
// ... under the preferences' TempDir.
namespace WorkDirectory {

// Creates TempDir when missing, then the first free name. Creating the
// directory is the claim, so two instances never share one; it is readable by
// its owner only. Returns the path, or "" when none could be made.
QString create(const QString &tempDir);

// Removes every "corvatmp*" directory under tempDir with what it holds;
// entries that are files are left alone, failures are ignored.
void removeOld(const QString &tempDir);

// Empties and removes dir.
void remove(const QString &dir);

} // namespace WorkDirectory
