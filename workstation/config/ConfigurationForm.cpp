/*
 * Backs the configuration dialog without its window. load reads the preferences into
 * ConfigurationValues and builds the auto-connect list: a "NONE" row, then the pools, then the
 * connection IDs, with m_poolCount marking where the pools end. input turns edited values back
 * into a ConfigurationInput by mapping rows through that list, so load comes first. apply hands
 * the input to Preferences and writes the settings only when every value is accepted. Static
 * helpers hold the typing rules of single fields.
 */
#include "ConfigurationForm.h"

#include "connections/ConnectionFile.h"
#include "connections/SetupMessages.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kNone = QStringLiteral("NONE");

// A directory as the dialog shows it: with its trailing slash, empty when it is none.
QString directoryField(const QString &path)
{
    // A path that is not an existing directory shows as an empty field, not as its stored text.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return QString();
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

ConfigurationForm::ConfigurationForm(Preferences &prefs, qcws::ConnectionFile &connections)
    : m_prefs(prefs), m_connections(connections)
{
}

ConfigurationValues ConfigurationForm::load()
{
    // Re-reading makes the dialog show what the preferences file holds now rather than the values
    // held in memory.
    m_prefs.ReadPathsAndOptions();
    ConfigurationValues v;
    v.logging = m_prefs.logging();
    v.logFile = m_prefs.logFile();
    v.caption = m_prefs.caption();
    // These getters give empty text for a program that is not an existing file, so a missing
    // program shows as a blank field.
    v.htmlBrowser = m_prefs.htmlBrowser();
    v.htmlEditor = m_prefs.htmlEditor();
    v.helpHome = directoryField(m_prefs.helpHome());
    v.corvaHome = directoryField(m_prefs.corvaHome());
    v.keymapFile = m_prefs.keymapFile();
    // The timeout is held as text because the dialog edits it as typed digits.
    v.timeout = QString::number(m_prefs.timeout());
    v.passwordDll = m_prefs.passwordDll();
    v.corvaSource = m_prefs.corvaSource();
    v.openAuthorDirectory = m_prefs.openAuthorDirectory();
    v.javaDirectory = m_prefs.javaDirectory();
    v.javaEditor = m_prefs.javaEditor();
    v.runJavaDebugger = m_prefs.runJavaDebugger();
    v.suppressWarnings = m_prefs.suppressWarnings();
    v.useAutoLogin = m_prefs.useAutoLogin();
    v.chainPools = m_prefs.chainPools();
    v.deleteLogOnStartup = m_prefs.deleteLogOnStartup();

    // "Do not auto-connect", the pools, then the connection IDs of the
    // program directory's connection file.
    m_entries = {{QStringLiteral("Do not auto-connect"), kNone}};
    // Pools follow row 0 directly, so rows 1 to m_poolCount are pools and every later row is a
    // connection.
    m_connections.LoadPools();
    for (const qcws::Pool &pool : m_connections.Pools())
        m_entries.append({pool.description, pool.Name});
    m_poolCount = int(m_connections.Pools().size());
    // A connection without a description is listed by its ID.
    for (const qcws::ConnectionEntry &c : m_connections.connectionList())
        m_entries.append({c.description.isEmpty() ? c.id : c.description, c.id});

    const QString &chosen = m_prefs.autoConnect();
    // Searches rows from..to-1 for the stored name, ignoring case, and gives -1 when no row
    // matches.
    const auto find = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (m_entries.at(i).name.compare(chosen, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    // The pools are searched only when the stored choice was saved as a pool, so a pool and a
    // connection with the same name are told apart by that flag.
    const int pool = m_prefs.autoToPool() ? find(1, 1 + m_poolCount) : -1;
    const int partner = find(1 + m_poolCount, int(m_entries.size()));
    // A pool match wins, then a connection match, then row 0. For example, with 2 pools, a stored
    // ID equal to the first connection's gives row 3. "NONE" is never searched, so it falls to row
    // 0.
    v.autoConnect = pool >= 0 ? pool : std::max(partner, 0);
    return v;
}

QString ConfigurationForm::acceptTimeoutText(const QString &typed)
{
    QString digits;
    // Keeps only ASCII digits and then the first three of them, so "1a2b34" gives "1234" and then
    // "123".
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits.left(kTimeoutDigits);
}

QString ConfigurationForm::timeoutWhenLeft(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

JavaDebuggerState ConfigurationForm::javaDebugger(const QString &javaEditor)
{
    const bool any = !javaEditor.isEmpty();
    return {any, any};
}

QString ConfigurationForm::helpReference(int tab)
{
    // Tabs outside 0..3 are clamped and pages are numbered from 1, so tab 0 gives page 1 and tab 7
    // gives page 4.
    return QStringLiteral("prohelp.chm?prohelp/professional/wfaprefs%1.htm").arg(std::clamp(tab, 0, 3) + 1);
}

void ConfigurationForm::deleteLogFile(const QString &path)
{
    // The isFile test also skips paths that do not exist.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

ConfigurationInput ConfigurationForm::input(const ConfigurationValues &v) const
{
    ConfigurationInput in;
    in.passwordDll = v.passwordDll;
    in.useAutoLogin = v.useAutoLogin;
    // An empty help path means the program directory, not whichever directory is current.
    in.helpHome = v.helpHome.isEmpty() ? m_prefs.programDir() : v.helpHome;
    in.corvaHome = v.corvaHome;
    in.corvaSource = v.corvaSource;
    in.javaDirectory = v.javaDirectory;
    in.openAuthorDirectory = v.openAuthorDirectory;
    in.htmlBrowser = v.htmlBrowser;
    in.htmlEditor = v.htmlEditor;
    in.javaEditor = v.javaEditor;
    // The dialog has no field for this option, so false is passed and the stored option is
    // cleared.
    in.htmlEditOption = false;
    in.logging = v.logging;
    in.logFile = v.logFile;
    in.keymapFile = v.keymapFile;
    // The row is clamped into the list, so a row out of range picks the first or the last entry.
    const int row = std::clamp(v.autoConnect, 0, int(m_entries.size()) - 1);
    in.autoConnect = row >= 0 ? m_entries.at(row).name : kNone;
    // Row 0 counts as a pool too; start-up ignores the flag for "NONE".
    in.autoToPool = row <= m_poolCount;
    // An empty field counts as 0, and toInt also gives 0 for text that is not a number.
    in.timeout = timeoutWhenLeft(v.timeout).toInt();
    in.chainPools = v.chainPools;
    in.runJavaDebugger = v.runJavaDebugger;
    in.suppressWarnings = v.suppressWarnings;
    in.caption = v.caption;
    in.deleteLogOnStartup = v.deleteLogOnStartup;
    return in;
}

qcws::Outcome ConfigurationForm::apply(const ConfigurationValues &values)
{
    // Kept because ApplyConfiguration replaces the keymap path, and the restart note depends on
    // whether it changed.
    const QString keymapBefore = m_prefs.keymapFile();
    const int code = m_prefs.ApplyConfiguration(input(values));
    // Nothing is written when a code comes back; the code selects the message for the refused
    // field.
    if (code != 0)
        return qcws::Outcome::refused(Preferences::configurationMessage(code));
    m_prefs.WriteConfiguration();
    // Cleared on each accepted apply, so the notes describe only the latest one.
    m_restartNotes.clear();
    // The new map is loaded at once, but loading only adds and overwrites keys.
    if (m_prefs.keymapFile() != keymapBefore)
        m_restartNotes << QStringLiteral(
            "the removal of keys the previous keyboard map set and the new one does not");
    return qcws::Outcome::ok();
}

QString ConfigurationForm::restartMessage(const QStringList &notes)
{
    return QStringLiteral(
               "The new settings are saved. These take effect when QuorCORVA is started again: %1.")
        .arg(notes.join(QStringLiteral(", ")));
}

qcws::Outcome ConfigurationForm::connectionSetupAllowed() const
{
    // Uses the same test as the log file: the parent folder must exist, and the file must either
    // be absent or be a non-directory that is not read-only.
    if (Preferences::isUsableFilePath(m_connections.path()))
        return qcws::Outcome::ok();
    return qcws::Outcome::refused(qcws::SetupMessages::kNotWriteable, qcws::SetupMessages::kTitle,
                                  qcws::MessageIcon::Error);
}
