/*
 * Resolves a library name to an absolute file path. Each configured directory is tried in order
 * and, within it, each candidate spelling, so the first directory holding any spelling wins.
 */
#include "dyncall/LibraryLocator.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace zek {

namespace {

QStringList candidateNames(const QString &name)
{
    // The order of candidates matters: for "Foo.dll" it is "Foo.dll", "libFoo.so", "Foo.so". The
    // suffix test ignores case, so "FOO.DLL" also yields "libFOO.so".
    QStringList names{name};
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) {
        const QString stem = name.chopped(4);
        names << QLatin1String("lib") + stem + QLatin1String(".so") << stem + QLatin1String(".so");
    }
    return names;
}

QString findIn(const QDir &dir, const QString &name)
{
    // The exact name is preferred. Only when it is not a regular file is the directory scanned for
    // a name that differs in case.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace

LibraryLocator::Result LibraryLocator::locate(const QString &name) const
{
    if (name.trimmed().isEmpty())
        return {{}, ENOENT, QStringLiteral("no library named")};
    // Any "..", even inside a name such as "a..b.so", is refused.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return {{}, EACCES, QStringLiteral("refused: only a plain library file name is allowed")};
    for (const QString &directory : m_directories) {
        // Skipped because QDir("") would mean the current directory.
        if (directory.isEmpty())
            continue;
        const QDir dir(directory);
        for (const QString &candidate : candidateNames(name)) {
            const QString path = findIn(dir, candidate);
            if (!path.isEmpty())
                return {QFileInfo(path).absoluteFilePath(), 0, {}};
        }
    }
    return {
        {}, ENOENT, QStringLiteral("not found in the program directory or the configured library directory")};
}

} // namespace zek
