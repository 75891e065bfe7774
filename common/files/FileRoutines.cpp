/*
 * Small file helpers built on QFileInfo, QFile and QSaveFile, each answering false or "" for an
 * empty path instead of touching the current directory.
 */
#include "files/FileRoutines.h"

#include "text/FileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qc {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

void EnsureDirectory(const QString &path)
{
    // mkpath also creates missing parents; its result is ignored.
    if (!path.isEmpty() && !DirectoryExists(path))
        QDir().mkpath(path);
}

bool IsUsablePath(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo info(path);
    if (info.exists())
        return !info.isDir();
    // The parent is taken from the text itself: "x" gives ".", "/x" gives "/", and "logs/x" gives
    // "logs"; only an existing, writable parent passes.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString directory = slash < 0    ? QStringLiteral(".")
                              : slash == 0 ? QStringLiteral("/")
                                           : path.left(slash);
    const QFileInfo dir(directory);
    return dir.isDir() && dir.isWritable();
}

bool FileContains(const QString &path, const QString &text)
{
    QString content;
    if (!FileExists(path) || !ReadWholeFile(path, content))
        return false;
    return content.contains(text, Qt::CaseInsensitive);
}

bool ReadWholeFile(const QString &path, QString &text)
{
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    text = zek::decodeFileText(file.readAll());
    return true;
}

bool WriteWholeFile(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file, and commit replaces the target only when the writes
    // succeeded, so a failure leaves the old file whole.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write((text + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

QString FileInFolder(const QString &dir, const QString &name)
{
    if (dir.isEmpty() || name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString base = QDir(dir).canonicalPath();
    if (base.isEmpty())
        return {};
    const QString path = base + u'/' + name;
    const QFileInfo info(path);
    // A name that already exists must be a regular file whose canonical path equals base/name, so
    // a link gives "" even when it points to a file in the same folder; a missing name is returned
    // as a place to create.
    if (info.exists() && (!info.isFile() || info.canonicalFilePath() != path))
        return {};
    return path;
}

} // namespace qc
