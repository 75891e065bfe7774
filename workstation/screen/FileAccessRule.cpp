/*
 * Lets non-file URLs and whole-window loads through, refuses file URLs that name a host, and
 * checks every other file against the program's directories.
 */
#include "FileAccessRule.h"

#include "files/OwnFilePolicy.h"

#include <QDir>

bool FileAccessRule::allows(const QUrl &url, bool mainFrame) const
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 || mainFrame)
        return true;
    if (!url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    // A relative path is refused before the directory check runs.
    return QDir::isAbsolutePath(path) && !OwnFilePolicy(m_directories).resolve(path).isEmpty();
}
