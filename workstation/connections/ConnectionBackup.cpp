/*
 * Copies the connection file aside and back for the setup dialog. make copies the resolved file
 * only when it is a regular file that is not read-only. restore copies the backup over it while
 * holding the lock file, and deletes the backup only after that succeeds. discard deletes the
 * backup.
 */
#include "ConnectionBackup.h"

#include "ini/Profile.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace qcws {

namespace {

bool copyWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QSaveFile out(to);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write leaves the target untouched.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

ConnectionBackup::ConnectionBackup(QString connectionFile, QString backupFile)
    : m_file(std::move(connectionFile)), m_backup(std::move(backupFile))
{
}

bool ConnectionBackup::make()
{
    const QString file = zek::Profile::resolve(m_file);
    if (!QFileInfo(file).isFile() || zek::Profile::isReadOnly(file))
        return false;
    return copyWhole(file, m_backup);
}

bool ConnectionBackup::restore()
{
    if (!exists())
        return false;
    {
        const QString file = zek::Profile::resolve(m_file);
        QLockFile lock(file + QStringLiteral(".lock"));
        lock.setStaleLockTime(10000);
        if (!lock.tryLock(5000) || !copyWhole(m_backup, file))
            return false; // the backup stays for another try
    }
    discard();
    return true;
}

void ConnectionBackup::discard()
{
    QFile::remove(m_backup);
}

bool ConnectionBackup::exists() const
{
    return QFileInfo(m_backup).isFile();
}

} // namespace qcws
