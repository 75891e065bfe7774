/*
 * Requires a local file URL with no host that names an existing regular file, then resolves that
 * file against the work directory alone.
 */
#include "OwnPage.h"

#include "files/OwnFilePolicy.h"

#include <QFileInfo>

bool isOwnPage(const QUrl &url, const QString &workDir)
{
    if (url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))
        return true;
    if (!url.isLocalFile() || workDir.isEmpty() || !url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    return QFileInfo(path).isFile() && !OwnFilePolicy({workDir}).resolve(path).isEmpty();
}
