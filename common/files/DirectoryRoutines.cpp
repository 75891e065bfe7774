/*
 * Lists, empties and deletes directories through QDir, guarding each entry point against an empty
 * path, which QDir would take as the current directory.
 */
#include "files/DirectoryRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qc {

namespace {

// A read-only file is made writable and tried once more.
void removeFile(const QString &path)
{
    // The retry adds owner write permission and ignores its own result, so a file that still
    // cannot be removed stays in place.
    if (QFile::remove(path))
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

} // namespace

KeyedCollection<QString> ListDirectory(const QString &path, const QString &kind)
{
    KeyedCollection<QString> names;
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists())
        return names;
    const bool wantDirs = kind.compare(QLatin1String("Dir"), Qt::CaseInsensitive) == 0;
    const QDir::Filters filter = (wantDirs ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot;
    // Entries arrive sorted by name and are keyed upper-case, so add keeps the first of names that
    // differ only in case; hidden entries are left out because QDir::Hidden is not in the filter.
    for (const QString &name : dir.entryList(filter, QDir::Name))
        names.add(name.toUpper(), name);
    return names;
}

void ClearDirectory(const QString &path)
{
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists())
        return;
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo &entry : dir.entryInfoList(all)) {
        // A link to a directory goes to removeFile, which deletes the link and leaves its target
        // alone.
        if (entry.isDir() && !entry.isSymLink())
            RemoveDirectoryTree(entry.filePath());
        else
            removeFile(entry.filePath());
    }
}

void RemoveDirectoryTree(const QString &path)
{
    // removeRecursively removes links without following them and retries
    // read-only files after making them writable.
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

} // namespace qc
