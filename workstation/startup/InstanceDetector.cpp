/*
 * Scans /proc for another process whose executable is the same file as the given one.
 */
#include "InstanceDetector.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace InstanceDetector {

bool anotherInstanceRuns(const QString &executable)
{
    struct stat own
    {
    };
    // If our own executable cannot be stat'ed there is nothing to compare with, so no other copy
    // is reported.
    if (::stat(QFile::encodeName(executable).constData(), &own) != 0)
        return false;
    const qint64 self = ::getpid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        const qint64 n = pid.toLongLong(&numeric);
        // Non-numeric entries such as "self", and our own PID, are skipped.
        if (!numeric || n == self)
            continue;
        // Compare files, not names: the same program reached by another path counts.
        struct stat other
        {
        };
        const QByteArray exe = QByteArrayLiteral("/proc/") + pid.toLatin1() + QByteArrayLiteral("/exe");
        // stat follows the exe link and fails for processes we may not inspect, which are passed
        // over. Same device and inode mean the same file.
        if (::stat(exe.constData(), &other) == 0 && other.st_dev == own.st_dev && other.st_ino == own.st_ino)
            return true;
    }
    return false;
}

} // namespace InstanceDetector
