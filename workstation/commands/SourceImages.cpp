/*
 * Copies the files under the source directory into the home directory, hidden files included and
 * symbolic links left out, keeping relative paths and replacing files already there.
 * CopySourceImages reads both paths from the preferences and warns through the prompter when one
 * is not a directory. It skips the copy when a path is unset, when both name the same directory,
 * or when the source is missing. copyTree counts failed copies, and those are logged rather than
 * shown.
 */
#include "SourceImages.h"

#include "CommandsLog.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "files/FileRoutines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Strips trailing slashes and backslashes but keeps at least one character, so "/" stays "/" and
// "dir//" becomes "dir".
QString withoutSlash(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

} // namespace

int SourceImages::copyTree(const QString &source, const QString &target)
{
    int failed = 0;
    const QDir from(source);
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The file's path relative to source is rebuilt under target, so source/a/b.txt goes to
        // target/a/b.txt, and its folder is created first.
        const QString destination = QDir(target).filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(destination).absolutePath());
        // Removing first lets the copy replace the file, because QFile::copy does not overwrite an
        // existing one.
        QFile::remove(destination);
        if (!QFile::copy(file, destination))
            ++failed;
    }
    return failed;
}

void SourceImages::CopySourceImages()
{
    const QString home = withoutSlash(m_prefs.corvaHome());
    const QString source = withoutSlash(m_prefs.corvaSource());
    const auto warn = [&](const QString &text, const QString &title) {
        m_prompter.inform(text, title, Prompter::Icon::Warning);
    };
    // A home shorter than two characters, such as empty text or a lone root slash, counts as unset
    // and ends the call before any warning.
    if (home.size() < 2)
        return;
    if (!qc::DirectoryExists(home))
        warn(home + QStringLiteral("is not a directory"), QStringLiteral("Invalid corva home directory"));
    if (source.size() < 2)
        return;
    if (!qc::DirectoryExists(source))
        warn(source + QStringLiteral("is not a directory"), QStringLiteral("Invalid Source directory"));
    // A warning does not stop the call; only a source equal to home (ignoring case) or a missing
    // source ends it here.
    if (home.compare(source, Qt::CaseInsensitive) == 0 || !qc::DirectoryExists(source))
        return;
    if (const int failed = copyTree(source, home))
        qCWarning(lcCommands) << failed << "files not copied from" << source << "to" << home;
}
