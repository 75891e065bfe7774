#include "files/OwnFilePolicy.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The canonical path of a file that may not exist yet: its directory's
// canonical path and its name.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? QString() : dir + u'/' + info.fileName();
}

} // namespace

QString OwnFilePolicy::resolve(const QString &name) const
{
    if (name.isEmpty() || m_roots.isEmpty() || name.contains(QChar(0)))
        return QString();
    const QString path = QDir::isAbsolutePath(name) ? name : QDir(m_roots.first()).filePath(name);
    const QString real = canonical(QDir::cleanPath(path));
    if (real.isEmpty())
        return QString();
    for (const QString &root : m_roots) {
        const QString r = QFileInfo(root).canonicalFilePath();
        if (!r.isEmpty() && real.startsWith(r + u'/'))
            return real;
    }
    return QString();
}
