/*
 * Implements the launch rules. ProgramRunner builds an allow-list from the editor and browser
 * preferences plus the RunPrograms list of the preferences file, matches a requested name or path
 * against it, asks the operator, and only then calls the ProgramLauncher. DesktopLauncher, the
 * concrete launcher, opens documents through the shell helper and starts programs detached.
 */
#include "ProgramLauncher.h"

#include "config/Preferences.h"
#include "core/Prompter.h"
#include "lists/ListRoutines.h"
#include "widgets/WindowHelpers.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "ini/Profile.h"
#include <optional>

bool DesktopLauncher::openDocument(const QString &path)
{
    return qc::OpenWithShell(path);
}

bool DesktopLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QStringList ProgramRunner::arguments(const QString &parameters)
{
    // Blanks separate arguments and double quotes group them, e.g. a "b c" gives two arguments, a
    // and b c.
    return QProcess::splitCommand(parameters);
}

QStringList ProgramRunner::allowedPrograms() const
{
    // Read afresh on each call, so preference changes apply at once; blank entries are dropped,
    // duplicates kept.
    QStringList programs;
    for (const QString &p : {m_prefs.htmlEditor(), m_prefs.javaEditor(), m_prefs.htmlBrowser()}) {
        if (!p.trimmed().isEmpty())
            programs << p.trimmed();
    }
    const std::optional<QString> listed = zek::Profile::getItem(
        m_prefs.preferencesFile(), QStringLiteral("QuorCORVA"), QStringLiteral("RunPrograms"));
    if (listed) {
        for (const QString &p : qc::SplitList(*listed)) {
            if (!p.trimmed().isEmpty())
                programs << p.trimmed();
        }
    }
    return programs;
}

QString ProgramRunner::allowedProgram(const QString &program) const
{
    const QString wanted = program.trimmed();
    if (wanted.isEmpty())
        return QString();
    // The first entry whose resolved path exists, is executable and matches wins. The wanted text
    // matches the entry as written, its resolved path, or, when it holds no slash, that path's
    // file name; e.g. "edit" matches entry "/opt/tools/edit". Entries not found on the PATH are
    // skipped.
    for (const QString &allowed : allowedPrograms()) {
        // An entry is a full path or a program name looked up on the PATH.
        const QString path =
            QFileInfo(allowed).isAbsolute() ? allowed : QStandardPaths::findExecutable(allowed);
        if (path.isEmpty() || !QFileInfo(path).isExecutable())
            continue;
        if (wanted == allowed || wanted == path ||
            (!wanted.contains(u'/') && wanted == QFileInfo(path).fileName()))
            return path;
    }
    return QString();
}

bool ProgramRunner::confirm(const QString &what)
{
    return m_prompter.ask(QStringLiteral("The host asks to open %1.\nDo you want to open it?").arg(what),
                          QString(), Prompter::Icon::Question,
                          Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
}

bool ProgramRunner::run(const QString &program, const QString &parameters)
{
    const QString path = allowedProgram(program);
    if (path.isEmpty()) {
        m_prompter.inform(
            QStringLiteral("%1 is not one of the programs named in the preferences.").arg(program.trimmed()),
            QString(), Prompter::Icon::Warning);
        return false;
    }
    // The prompt shows the resolved path, not the text the host sent.
    if (!confirm(path))
        return false;
    return m_launcher.startProgram(path, arguments(parameters));
}

bool ProgramRunner::open(const QString &target, const QString &parameters)
{
    // An allowed program takes priority over opening a document; run looks it up again.
    if (!allowedProgram(target).isEmpty())
        return run(target, parameters);
    const QString document = target.trimmed();
    // A blank target or a No answer returns false and opens nothing.
    if (document.isEmpty() || !confirm(document))
        return false;
    return m_launcher.openDocument(document);
}
