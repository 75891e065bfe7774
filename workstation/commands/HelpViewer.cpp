/*
 * Resolves help references of the form "file?topic" to a local URL and shows it through the web
 * pages layer, or warns when nothing is found. findHelpFile looks in HelpHome and then in the
 * program directory. In each, it takes the exact name before a case-insensitive match, then a
 * folder named like the file's stem. helpUrl builds the URL from what was found. A ".hlp" name
 * opens the file, or the folder's index.htm, with the topic as fragment. A folder found for any
 * other name opens the topic page inside it.
 */
#include "HelpViewer.h"

#include "CommandServices.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of dir named like name, exact first, then without regard to case.
QString entryIn(const QString &dir, const QString &name)
{
    // An unset directory or name finds nothing, so an empty HelpHome falls through to the program
    // directory.
    if (dir.isEmpty() || name.isEmpty())
        return QString();
    const QDir d(dir);
    if (QFileInfo::exists(d.filePath(name)))
        return d.filePath(name);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    }
    return QString();
}

} // namespace

QString HelpViewer::findHelpFile(const QString &file) const
{
    // An absolute name is used only as given, with no search without regard to case.
    if (QDir::isAbsolutePath(file))
        return QFileInfo::exists(file) ? file : QString();
    // Relative names: HelpHome, then the program directory (never the current directory).
    const AppState &state = m_services.state();
    const QString helpHome = m_services.prefs().helpHome();
    for (const QString &dir : {helpHome, state.ProgramDir}) {
        const QString found = entryIn(dir, file);
        if (!found.isEmpty())
            return found;
        // For example, "guide.chm" missing from a directory is looked for there as a folder
        // "guide".
        const QString stem = QFileInfo(file).completeBaseName();
        if (const QString folder = entryIn(dir, stem); !folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

QUrl HelpViewer::helpUrl(const QString &reference) const
{
    QString ref = reference;
    // "help:" marks a help reference; the file name follows it.
    if (ref.startsWith(QLatin1String("help:"), Qt::CaseInsensitive))
        ref = ref.mid(5);
    const qsizetype q = ref.indexOf(u'?');
    const QString file = q < 0 ? ref : ref.left(q);
    const QString topic = q < 0 ? QString() : ref.mid(q + 1);
    const QString found = findHelpFile(file.trimmed());
    if (found.isEmpty())
        return QUrl();
    const QFileInfo info(found);
    if (file.endsWith(QLatin1String(".hlp"), Qt::CaseInsensitive)) {
        QUrl url =
            QUrl::fromLocalFile(info.isDir() ? QDir(found).filePath(QStringLiteral("index.htm")) : found);
        if (!topic.isEmpty())
            url.setFragment(topic);
        return url;
    }
    if (!info.isDir())
        return QUrl::fromLocalFile(found);
    // With no topic the folder opens at prohelp/promain.htm; a topic "a/b.htm#x" opens a/b.htm at
    // anchor x.
    QString page = topic.isEmpty() ? QStringLiteral("/prohelp/promain.htm") : topic;
    QString anchor;
    if (const qsizetype hash = page.indexOf(u'#'); hash >= 0) {
        anchor = page.mid(hash + 1);
        page = page.left(hash);
    }
    // Leading slashes are dropped so that the page joins onto the folder instead of replacing it.
    while (page.startsWith(u'/'))
        page.remove(0, 1);
    // A topic names a page inside the help folder; it never leaves it.
    const QString path = QDir::cleanPath(QDir(found).filePath(page));
    // A topic such as "../x.htm" cleans to a path outside the folder and falls back to the folder
    // itself.
    if (!path.startsWith(QDir::cleanPath(found) + u'/'))
        return QUrl::fromLocalFile(found);
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

void HelpViewer::ShowHelp(const QString &reference)
{
    const QUrl url = helpUrl(reference);
    if (url.isEmpty()) {
        m_services.prompter().inform(QStringLiteral("Help File Not Found"), QStringLiteral("Error"),
                                     Prompter::Icon::Warning);
        return;
    }
    m_services.webPages().showHelpPage(url);
}
