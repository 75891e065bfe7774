/*
 * Finds toolbar picture files. The constructor lists the session's Toolbars folder once into a map
 * keyed by lower-case name, and pictureFile tries the key with five extensions against that map.
 */
#include "ToolbarPictures.h"

#include "files/OwnFilePolicy.h"

#include <QDir>

ToolbarPictures::ToolbarPictures(const QString &sessionDir)
{
    // With no session folder the map stays empty and every lookup gives an empty text.
    if (sessionDir.isEmpty())
        return;
    m_folder = folder(sessionDir);
    const QStringList names = QDir(m_folder).entryList(QDir::Files);
    for (const QString &n : names)
        m_files.insert(n.toLower(), n);
}

QString ToolbarPictures::folder(const QString &sessionDir)
{
    return QDir(sessionDir).filePath(QStringLiteral("Toolbars"));
}

QString ToolbarPictures::pictureFile(const QString &key) const
{
    if (m_files.isEmpty() || key.isEmpty() || key.contains(u'/') || key.contains(u'\\') ||
        key.startsWith(u'.') || key.contains(QChar(0)))
        return QString();
    static const char *const kExtensions[] = {".png", ".bmp", ".ico", ".gif", ".jpg"};
    // Extensions are tried in this order, so "next.PNG" wins over "NEXT.bmp"; a match the policy
    // refuses lets the next extension try.
    for (const char *ext : kExtensions) {
        const auto it = m_files.constFind(QString(key + QLatin1String(ext)).toLower());
        if (it == m_files.constEnd())
            continue;
        const QString file = OwnFilePolicy({m_folder}).resolve(QDir(m_folder).filePath(*it));
        if (!file.isEmpty())
            return file;
    }
    return QString();
}
