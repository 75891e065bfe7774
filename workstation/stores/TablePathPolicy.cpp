/*
 * Keeps a list of canonical directory roots and accepts a path only when it resolves to an
 * existing .txt file under one of them.
 */
#include "TablePathPolicy.h"

#include <QFileInfo>

namespace qcws {

TablePathPolicy::TablePathPolicy(const QStringList &allowedDirectories)
{
    for (const QString &dir : allowedDirectories)
        addDirectory(dir);
}

void TablePathPolicy::addDirectory(const QString &directory)
{
    const QFileInfo info(directory);
    if (!info.isDir())
        return;
    QString root = info.canonicalFilePath();
    // The trailing slash keeps a root "/a/b/" from matching a sibling path such as "/a/bc/x.txt".
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!m_roots.contains(root))
        m_roots.append(root);
}

QString TablePathPolicy::resolve(const QString &path) const
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // The name that counts is the one a link leads to.
    const QString canonical = info.canonicalFilePath();
    // The suffix is checked on the resolved name, so a link named .txt that leads to another file
    // is refused.
    if (canonical.isEmpty() ||
        QFileInfo(canonical).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0)
        return {};
    for (const QString &root : m_roots) {
        if (canonical.startsWith(root))
            return canonical;
    }
    return {};
}

} // namespace qcws
