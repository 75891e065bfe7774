/*
 * Makes, finds and deletes the program's corvatmp work directories under a temporary directory.
 */
#include "WorkDirectory.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace WorkDirectory {

QString create(const QString &tempDir)
{
    QDir base(tempDir);
    if (!base.exists() && !QDir().mkpath(tempDir))
        return QString();
    // Tries corvatmp, then corvatmp0 up to corvatmp9999; mkdir checks and creates in one step, and
    // 0700 keeps the directory to this user.
    for (int n = -1; n < 10000; ++n) {
        const QString name = n < 0 ? QStringLiteral("corvatmp") : QStringLiteral("corvatmp%1").arg(n);
        const QByteArray path = base.filePath(name).toLocal8Bit();
        if (::mkdir(path.constData(), 0700) == 0)
            return QDir::cleanPath(base.absoluteFilePath(name));
        // Only a name in use moves on to the next; any other failure gives an empty result, as
        // does running out of names.
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void removeOld(const QString &tempDir)
{
    const QDir base(tempDir);
    const QFileInfoList entries =
        base.entryInfoList({QStringLiteral("corvatmp*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        // A symbolic link matching the pattern is left alone rather than its target's contents
        // deleted.
        if (entry.isDir() && !entry.isSymLink())
            remove(entry.absoluteFilePath());
    }
}

void remove(const QString &dir)
{
    // An empty QDir means the current directory, so an empty path is refused rather than emptying
    // it.
    if (!dir.isEmpty())
        QDir(dir).removeRecursively();
}

} // namespace WorkDirectory
