/*
 * Holds the program's settings in memory and moves them to and from two profile files through
 * zek::Profile. The preferences file carries the main and sizing sections; the connection file
 * carries the Local section with the logging keys. When the preferences file is absent, built-in
 * defaults are used instead of reading keys. ApplyConfiguration checks the dialog's values and
 * stores them only in memory, and WriteConfiguration is what persists them. Window and viewing
 * options have their own load and save pair. Signals announce new log settings, a new keymap, a
 * new caption and freshly loaded window settings.
 */
#include "Preferences.h"

#include "ConfigLog.h"
#include "ProfileValue.h"
#include "ini/Profile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kMain = QStringLiteral("QuorCORVA");
const QString kSizing = QStringLiteral("CORVASizing");
// Local is the one section read from and written to the connection file rather than the
// preferences file.
const QString kLocal = QStringLiteral("Local");

// Empty paths fail these tests outright rather than being handed to QFileInfo.
bool isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The getters below use these, so a configured path that no longer exists reads as empty text
// while the stored value is kept.
QString existingFileOrEmpty(const QString &path)
{
    return isFile(path) ? path : QString();
}

QString existingDirOrEmpty(const QString &path)
{
    return isDirectory(path) ? path : QString();
}

} // namespace

Preferences::Preferences(QString programDir, QObject *parent)
    : QObject(parent), m_programDir(std::move(programDir))
{
    // A trailing slash lets names be appended directly, as in m_programDir + "Kbrdcva.ini".
    if (!m_programDir.endsWith(u'/'))
        m_programDir += u'/';
    // The fields hold the absent-file defaults until LoadPreferences runs.
    applyAbsentFile();
}

QString Preferences::withSlash(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

bool Preferences::fileExists() const
{
    // Existence is tested on the name Profile::resolve gives, not on preferencesFile() as it
    // stands.
    return QFileInfo::exists(zek::Profile::resolve(preferencesFile()));
}

std::optional<QString> Preferences::item(const QString &section, const QString &key) const
{
    // Only the Local section comes from the connection file; every other section comes from the
    // preferences file.
    const QString file = section == kLocal ? connectionFile() : preferencesFile();
    // An absent key gives an empty optional, which the helpers below replace with their fallback.
    return zek::Profile::getItem(file, section, key);
}

QString Preferences::text(const QString &key, const QString &fallback) const
{
    return item(kMain, key).value_or(fallback);
}

int Preferences::number(const QString &key, int fallback) const
{
    const auto v = item(kMain, key);
    // A present value goes through profileNumber; the fallback is used only when the key is
    // missing.
    return v ? profileNumber(*v) : fallback;
}

bool Preferences::flag(const QString &key, bool fallback) const
{
    // Only the number 1 counts as true, so a stored 2 or -1 reads as false. The fallback is passed
    // in as 1 or 0.
    return number(key, fallback ? 1 : 0) == 1;
}

int Preferences::sizing(const QString &key, int fallback) const
{
    const auto v = item(kSizing, key);
    return v ? profileNumber(*v) : fallback;
}

bool Preferences::sizingFlag(const QString &key, bool fallback) const
{
    return sizing(key, fallback ? 1 : 0) == 1;
}

void Preferences::write(const QString &key, const QString &value) const
{
    // A failed save is only logged, and the caller carries on.
    if (!zek::Profile::setItem(preferencesFile(), kMain, key, value))
        qCWarning(lcConfig) << "cannot save" << key << "to" << preferencesFile();
}

void Preferences::writeSizing(const QString &key, int value) const
{
    if (!zek::Profile::setItem(preferencesFile(), kSizing, key, QString::number(value)))
        qCWarning(lcConfig) << "cannot save" << key << "to" << preferencesFile();
}

// These are the defaults used without a preferences file. Several differ from the fallbacks
// ReadPathsAndOptions uses for absent keys: the timeout is 60 instead of 90, RunJavaDebugger is 1
// instead of 0, and the Java directory is empty instead of CorvaHome.
void Preferences::applyAbsentFile()
{
    m_keepDebuggingInfo = false;
    // chopped(1) drops the slash the constructor added, so TempDir has no trailing slash.
    m_tempDir = m_programDir.chopped(1);
    m_helpHome = m_programDir;
    m_corvaHome = m_programDir;
    m_corvaSource = m_programDir;
    m_openAuthorDirectory = m_programDir;
    m_javaDirectory.clear();
    m_htmlBrowser.clear();
    m_htmlEditor.clear();
    m_javaEditor.clear();
    m_keymapFile = m_programDir + QStringLiteral("Kbrdcva.ini");
    m_passwordDll.clear();
    m_htmlEditOption.clear();
    m_runJavaDebugger = 1;
    m_chainPools = false;
    m_suppressWarnings = true;
    m_useAutoLogin = false;
    m_autoConnect.clear();
    m_autoToPool = false;
    m_timeout = 60;
    m_caption = QStringLiteral("QuorCORVA");
    m_deleteLogOnStartup = true;
    m_cmndAccess = QStringLiteral("0");
}

void Preferences::LoadPreferences()
{
    // Without a file no key is read. The trace settings are read in both cases because they come
    // from the connection file.
    if (!fileExists()) {
        applyAbsentFile();
    } else {
        // These three keys are read only here and not by ReadPathsAndOptions, so the configuration
        // dialog's re-read leaves them untouched.
        m_keepDebuggingInfo = flag(QStringLiteral("KeepDebuggingInfo"), false);
        m_tempDir = text(QStringLiteral("TempDir"), m_programDir.chopped(1));
        m_cmndAccess = text(QStringLiteral("CMNDAccess"), QStringLiteral("0"));
        ReadPathsAndOptions();
    }
    ReadTraceSettings();
}

void Preferences::ReadPathsAndOptions()
{
    // HelpHome, CorvaHome and CorvaSource fall back to the program directory. OpenAuthorDirectory
    // and JavaDirectory fall back to the CorvaHome just read, so CorvaHome must be read before
    // them.
    m_helpHome = text(QStringLiteral("HelpHome"), m_programDir);
    m_corvaHome = text(QStringLiteral("CorvaHome"), m_programDir);
    m_corvaSource = text(QStringLiteral("CorvaSource"), m_programDir);
    m_openAuthorDirectory = text(QStringLiteral("OpenAuthorDirectory"), m_corvaHome);
    m_javaDirectory = text(QStringLiteral("JavaDirectory"), m_corvaHome);
    m_htmlBrowser = text(QStringLiteral("HTMLBrowser"), QString());
    m_htmlEditor = text(QStringLiteral("HTMLEditor"), QString());
    m_javaEditor = text(QStringLiteral("JavaEditor"), QString());
    m_keymapFile = text(QStringLiteral("KeymapFile"), m_programDir + QStringLiteral("Kbrdcva.ini"));
    m_passwordDll = text(QStringLiteral("PasswordDll"), QString());
    m_htmlEditOption = text(QStringLiteral("HTMLEditOption"), QString());
    // Kept as the raw number, not reduced to a flag.
    m_runJavaDebugger = number(QStringLiteral("RunJavaDebugger"), 0);
    m_chainPools = flag(QStringLiteral("ChainPools"), false);
    m_suppressWarnings = flag(QStringLiteral("SuppressWarnings"), true);
    m_useAutoLogin = flag(QStringLiteral("UseAutoLogin"), false);
    m_autoConnect = text(QStringLiteral("AutoConnect"), QStringLiteral("NONE"));
    m_autoToPool = flag(QStringLiteral("AutoToPool"), false);
    // Out-of-range values are clamped to 0..999, so a stored 1500 reads as 999, which fits the
    // dialog's three-digit field.
    m_timeout = std::clamp(number(QStringLiteral("Timeout"), 90), 0, 999);
    m_caption = text(QStringLiteral("Caption"), QStringLiteral("QuorCORVA"));
    m_deleteLogOnStartup = flag(QStringLiteral("DeleteLogOnStartup"), true);
}

void Preferences::ReadTraceSettings()
{
    const auto logging = item(kLocal, QStringLiteral("Logging"));
    // Logging is on only when the Local key is present and equals 1.
    m_logging = logging && profileNumber(*logging) == 1;
    m_logFile = item(kLocal, QStringLiteral("LogFile")).value_or(m_programDir + QStringLiteral("corva.log"));
    // An unusable log path clears the name and turns logging off, whatever the Logging key said.
    if (!isUsableFilePath(m_logFile)) {
        m_logFile.clear();
        m_logging = false;
    }
}

// A path is usable when its parent directory exists and the file is either absent, so it can be
// created, or an existing non-directory that Profile::isReadOnly does not report as read-only.
bool Preferences::isUsableFilePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return false;
    if (!info.exists())
        return true;
    return !info.isDir() && !zek::Profile::isReadOnly(path);
}

// Checks the fields in a fixed order and returns the code of the first refused field, as listed in
// configurationMessage, or 0 when all are accepted. Fields checked before a refusal are already
// stored in memory; later ones keep their old values.
int Preferences::ApplyConfiguration(const ConfigurationInput &in)
{
    m_passwordDll = in.passwordDll;
    // Auto-login stays on only when the file named by passwordLibraryPath exists, so an empty or
    // missing library turns it off.
    m_useAutoLogin = in.useAutoLogin && QFileInfo::exists(passwordLibraryPath());

    // An empty help path becomes the current directory here. Calls made through
    // ConfigurationForm::input never pass an empty one, because input substitutes the program
    // directory.
    if (in.helpHome.isEmpty())
        m_helpHome = withSlash(QDir::currentPath());
    else if (isDirectory(in.helpHome))
        m_helpHome = withSlash(in.helpHome);
    else
        return 4;

    // An empty CorvaHome or CorvaSource keeps the current value rather than resetting it.
    if (!in.corvaHome.isEmpty()) {
        if (!isDirectory(in.corvaHome))
            return 5;
        m_corvaHome = withSlash(in.corvaHome);
    }
    if (!in.corvaSource.isEmpty()) {
        if (!isDirectory(in.corvaSource))
            return 7;
        m_corvaSource = withSlash(in.corvaSource);
    }
    // An empty Java or open-author directory resets to the program directory.
    if (in.javaDirectory.isEmpty())
        m_javaDirectory = m_programDir;
    else if (isDirectory(in.javaDirectory))
        m_javaDirectory = withSlash(in.javaDirectory);
    else
        return 9;
    if (in.openAuthorDirectory.isEmpty())
        m_openAuthorDirectory = m_programDir;
    else if (isDirectory(in.openAuthorDirectory))
        m_openAuthorDirectory = withSlash(in.openAuthorDirectory);
    else
        return 8;

    // Each program field is paired with its refusal code. An empty path is accepted and clears the
    // setting; any other path must be an existing file.
    const struct
    {
        const QString &value;
        QString &target;
        int code;
    } programs[] = {{in.htmlBrowser, m_htmlBrowser, 1},
                    {in.htmlEditor, m_htmlEditor, 2},
                    {in.javaEditor, m_javaEditor, 10}};
    for (const auto &p : programs) {
        if (!p.value.isEmpty() && !isFile(p.value))
            return p.code;
        p.target = p.value;
    }

    // Stored as "OLEAUTO" when set and as empty text otherwise.
    m_htmlEditOption = in.htmlEditOption ? QStringLiteral("OLEAUTO") : QString();

    // The log file is tested only while logging is on, so with logging off any path is stored.
    if (in.logging && !isUsableFilePath(in.logFile))
        return 3;
    m_logging = in.logging;
    m_logFile = in.logFile;
    // Emitted for every accepted log setting, whether or not it changed.
    Q_EMIT logChanged(m_logging, m_logFile);

    // An empty keymap is accepted. keymapChanged fires only when the path text differs from the
    // previous one.
    if (!in.keymapFile.isEmpty() && !isUsableFilePath(in.keymapFile))
        return 6;
    const bool keymapNew = in.keymapFile != m_keymapFile;
    m_keymapFile = in.keymapFile;
    if (keymapNew)
        Q_EMIT keymapChanged();

    m_autoConnect = in.autoConnect;
    m_autoToPool = in.autoToPool;
    // Clamped like the value read from the file, for example -5 is stored as 0.
    m_timeout = std::clamp(in.timeout, 0, 999);
    m_chainPools = in.chainPools;
    m_runJavaDebugger = in.runJavaDebugger ? 1 : 0;
    m_suppressWarnings = in.suppressWarnings;

    // captionChanged fires only when the caption actually differs.
    if (in.caption != m_caption) {
        m_caption = in.caption;
        Q_EMIT captionChanged(m_caption);
    }
    m_deleteLogOnStartup = in.deleteLogOnStartup;
    return 0;
}

// Maps ApplyConfiguration's codes to their messages; 0 and any unknown code give empty text.
QString Preferences::configurationMessage(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Incorrect Pathname specified for HTML Browser");
    case 2:
        return QStringLiteral("Incorrect Pathname specified for Open Authoring Text Editor");
    case 3:
        return QStringLiteral("Incorrect Pathname specified for log file");
    case 4:
        return QStringLiteral("Invalid pathname specified for location of help files");
    case 5:
        return QStringLiteral("Invalid pathname specified for location of local storage of display files");
    case 6:
        return QStringLiteral("Incorrect Pathname specified for Keyboard Map file");
    case 7:
        return QStringLiteral("Incorrect Pathname specified for location of source display files");
    case 8:
        return QStringLiteral("Incorrect Pathname specified for location of open authored files");
    case 9:
        return QStringLiteral("Incorrect Pathname specified for location of java files");
    case 10:
        return QStringLiteral("Incorrect Pathname specified for Java Editor");
    default:
        return QString();
    }
}

// Writes only the settings the dialog covers; TempDir, CMNDAccess and KeepDebuggingInfo are not
// written. LogFile and Logging go to the connection file's Local section, and everything else goes
// to the main section.
void Preferences::WriteConfiguration() const
{
    write(QStringLiteral("HelpHome"), m_helpHome);
    write(QStringLiteral("CorvaHome"), m_corvaHome);
    write(QStringLiteral("CorvaSource"), m_corvaSource);
    write(QStringLiteral("OpenAuthorDirectory"), m_openAuthorDirectory);
    write(QStringLiteral("JavaDirectory"), m_javaDirectory);
    write(QStringLiteral("HTMLBrowser"), m_htmlBrowser);
    write(QStringLiteral("HTMLEditor"), m_htmlEditor);
    write(QStringLiteral("JavaEditor"), m_javaEditor);
    write(QStringLiteral("KeymapFile"), m_keymapFile);
    zek::Profile::setItem(connectionFile(), kLocal, QStringLiteral("LogFile"), m_logFile);
    write(QStringLiteral("PasswordDll"), m_passwordDll);
    write(QStringLiteral("HTMLEditOption"), m_htmlEditOption);
    write(QStringLiteral("ChainPools"), profileFlag(m_chainPools));
    write(QStringLiteral("SuppressWarnings"), profileFlag(m_suppressWarnings));
    write(QStringLiteral("UseAutoLogin"), profileFlag(m_useAutoLogin));
    zek::Profile::setItem(connectionFile(), kLocal, QStringLiteral("Logging"), profileFlag(m_logging));
    // Written as a plain number because ReadPathsAndOptions reads it back with number() rather
    // than flag().
    write(QStringLiteral("RunJavaDebugger"), QString::number(m_runJavaDebugger));
    write(QStringLiteral("DeleteLogOnStartup"), profileFlag(m_deleteLogOnStartup));
    write(QStringLiteral("AutoConnect"), m_autoConnect);
    write(QStringLiteral("AutoToPool"), profileFlag(m_autoToPool));
    write(QStringLiteral("Timeout"), QString::number(m_timeout));
    write(QStringLiteral("Caption"), m_caption);
}

WindowLayout Preferences::LoadWindowSettings()
{
    if (!fileExists()) {
        // Without a file, the layout is WindowLayout's own defaults.
        m_layout = WindowLayout();
        ReadViewingOptions();
    } else {
        WindowLayout l;
        l.height = sizing(QStringLiteral("FormHeight"), 9000);
        // A stored size below 1 also falls back, so a FormHeight of 0 reads as 9000 and a
        // FormWidth of 0 reads as 12000.
        l.height = l.height < 1 ? 9000 : l.height;
        l.width = sizing(QStringLiteral("FormWidth"), 12000);
        l.width = l.width < 1 ? 12000 : l.width;
        // Negative positions are raised to 0, and the panel is at least 100 wide.
        l.top = std::max(0, sizing(QStringLiteral("FormTop"), 0));
        l.left = std::max(0, sizing(QStringLiteral("FormLeft"), 0));
        l.panelWidth = std::max(100, sizing(QStringLiteral("PanelWidth"), 3135));
        // Only state 2 is kept; any other stored state, such as 1, reads as 0.
        l.state = sizing(QStringLiteral("MDIFrameState"), 0) == 2 ? 2 : 0;
        m_layout = l;
        ReadViewingOptions();
    }
    // Emitted in both branches, after the viewing options have been read.
    Q_EMIT windowSettingsLoaded();
    return m_layout;
}

void Preferences::ReadViewingOptions()
{
    ViewingOptions v;
    if (!fileExists()) {
        // Not the defaults of absent keys: without a file these three differ.
        v.corvaToForefront = false;
        v.explorerPanelVisible = true;
        v.showTiming = false;
        m_viewing = v;
        return;
    }
    v.actionWizard = sizingFlag(QStringLiteral("ActionWizard"), false);
    v.saveSettings = sizingFlag(QStringLiteral("SaveSettings"), true);
    v.toolBarVisible = sizingFlag(QStringLiteral("ToolBarVisible"), true);
    v.statusBarVisible = sizingFlag(QStringLiteral("StatusBarVisible"), true);
    v.deleteToolbarCache = sizingFlag(QStringLiteral("DeleteToolbarCache"), true);
    v.deleteButtonCache = sizingFlag(QStringLiteral("DeleteButtonCache"), true);
    v.deleteHTMLCache = sizingFlag(QStringLiteral("DeleteHTMLCache"), true);
    v.corvaToForefront = sizingFlag(QStringLiteral("CorvaToForefront"), true);
    v.explorerPanelVisible = sizingFlag(QStringLiteral("ExplorerPanelVisible"), false);
    // ShowTiming defaults to on unless m_noCommandAccess is set.
    v.showTiming = sizingFlag(QStringLiteral("ShowTiming"), !m_noCommandAccess);
    v.showExitWarning = sizingFlag(QStringLiteral("ShowExitWarning"), false);
    m_viewing = v;
}

void Preferences::SaveViewingOptions() const
{
    // Each option is written as 1 or 0 to the sizing section under the same key ReadViewingOptions
    // reads.
    const std::pair<const char *, bool> values[] = {
        {"ActionWizard", m_viewing.actionWizard},
        {"SaveSettings", m_viewing.saveSettings},
        {"ToolBarVisible", m_viewing.toolBarVisible},
        {"StatusBarVisible", m_viewing.statusBarVisible},
        {"DeleteToolbarCache", m_viewing.deleteToolbarCache},
        {"DeleteButtonCache", m_viewing.deleteButtonCache},
        {"DeleteHTMLCache", m_viewing.deleteHTMLCache},
        {"ExplorerPanelVisible", m_viewing.explorerPanelVisible},
        {"CorvaToForefront", m_viewing.corvaToForefront},
        {"ShowTiming", m_viewing.showTiming},
        {"ShowExitWarning", m_viewing.showExitWarning},
    };
    for (const auto &[key, on] : values)
        writeSizing(QString::fromLatin1(key), on ? 1 : 0);
}

void Preferences::SaveWindowSettings(const std::optional<WindowLayout> &current)
{
    // The passed layout is taken only when SaveSettings is on and a layout is given; otherwise the
    // layout held since loading is written back as it was.
    if (m_viewing.saveSettings && current) {
        m_layout = *current;
        if (m_layout.state != 2)
            m_layout.state = 0; // minimised is kept as normal
    }
    writeSizing(QStringLiteral("FormHeight"), m_layout.height);
    writeSizing(QStringLiteral("FormWidth"), m_layout.width);
    writeSizing(QStringLiteral("FormTop"), m_layout.top);
    writeSizing(QStringLiteral("FormLeft"), m_layout.left);
    writeSizing(QStringLiteral("PanelWidth"), m_layout.panelWidth);
    writeSizing(QStringLiteral("MDIFrameState"), m_layout.state);
}

std::optional<int> Preferences::actionLeft() const
{
    // An absent key gives no value at all rather than a default.
    const auto v = item(kSizing, QStringLiteral("ActionLeft"));
    return v ? std::optional<int>(profileNumber(*v)) : std::nullopt;
}

std::optional<int> Preferences::actionTop() const
{
    const auto v = item(kSizing, QStringLiteral("ActionTop"));
    return v ? std::optional<int>(profileNumber(*v)) : std::nullopt;
}

void Preferences::setActionPosition(int left, int top) const
{
    writeSizing(QStringLiteral("ActionLeft"), left);
    writeSizing(QStringLiteral("ActionTop"), top);
}

QString Preferences::openAuthorDirectory() const
{
    // These getters return empty text when the stored path no longer names an existing directory
    // or file, but the stored value is left as it is.
    return existingDirOrEmpty(m_openAuthorDirectory);
}

QString Preferences::javaDirectory() const
{
    return existingDirOrEmpty(m_javaDirectory);
}

QString Preferences::htmlBrowser() const
{
    return existingFileOrEmpty(m_htmlBrowser);
}

QString Preferences::htmlEditor() const
{
    return existingFileOrEmpty(m_htmlEditor);
}

QString Preferences::javaEditor() const
{
    return existingFileOrEmpty(m_javaEditor);
}

QString Preferences::passwordLibraryPath() const
{
    if (m_passwordDll.isEmpty())
        return QString();
    // A relative name is taken from the program directory, so "pw.dll" gives m_programDir +
    // "pw.dll"; an absolute name is used as it stands.
    return QDir::isAbsolutePath(m_passwordDll) ? m_passwordDll : m_programDir + m_passwordDll;
}
