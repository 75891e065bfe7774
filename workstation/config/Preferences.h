#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Main-window layout as the preferences file keeps it, in twips.
struct WindowLayout
{
    int height = 9000;
    int width = 12000;
    int top = 0;
    int left = 0;
    int panelWidth = 3135;
    int state = 0; // 0 normal, 2 maximised
};

// The viewing options of the sizing section.
struct ViewingOptions
{
    bool actionWizard = false;
    bool saveSettings = true;
    bool toolBarVisible = true;
    bool statusBarVisible = true;
    bool deleteToolbarCache = true;
    bool deleteButtonCache = true;
    bool deleteHTMLCache = true;
    bool corvaToForefront = true;
    bool explorerPanelVisible = false;
    bool showTiming = true;
    bool showExitWarning = false;
};

// What the configuration dialog hands to ApplyConfiguration.
struct ConfigurationInput
{
    QString passwordDll;
    bool useAutoLogin = false;
    QString helpHome;
    QString corvaHome;
    QString corvaSource;
    QString javaDirectory;
    QString openAuthorDirectory;
    QString htmlBrowser;
    QString htmlEditor;
    QString javaEditor;
    bool htmlEditOption = false;
    bool logging = false;
    QString logFile;
    QString keymapFile;
    QString autoConnect;
    bool autoToPool = false;
    int timeout = 0;
    bool chainPools = false;
    bool runJavaDebugger = false;
    bool suppressWarnings = false;
    QString caption;
    bool deleteLogOnStartup = false;
};

// The workstation's preferences: "Corva.ini" in the program directory (paths,
// editors, connection behaviour, window layout, viewing options) and the trace
// settings in the "Local" section of "Connect.ini".
class Preferences : public QObject
{
    Q_OBJECT
public:
    // programDir ends in "/".
    explicit Preferences(QString programDir, QObject *parent = nullptr);

    QString preferencesFile() const { return m_programDir + QStringLiteral("Corva.ini"); }
    QString connectionFile() const { return m_programDir + QStringLiteral("Connect.ini"); }
    const QString &programDir() const { return m_programDir; }

    // Start-up: the whole file, or the absent-file values when there is none.
    void LoadPreferences();
    // The "QuorCORVA" keys from HelpHome to DeleteLogOnStartup.
    void ReadPathsAndOptions();
    // "Logging" and "LogFile" of the connection file; an unusable trace file turns tracing off.
    void ReadTraceSettings();
    // Checks and stores the dialog's values; 0 when all were accepted, else the
    // code of the first value refused. Values before it stay applied.
    int ApplyConfiguration(const ConfigurationInput &in);
    void WriteConfiguration() const;
    static QString configurationMessage(int code);

    WindowLayout LoadWindowSettings();
    // The viewing options of the file, or their absent-file values when there is none.
    void ReadViewingOptions();
    void SaveViewingOptions() const;
    // At exit: when SaveSettings, takes `current` first; always writes the layout.
    void SaveWindowSettings(const std::optional<WindowLayout> &current);
    const WindowLayout &windowLayout() const { return m_layout; }

    std::optional<int> actionLeft() const;
    std::optional<int> actionTop() const;
    void setActionPosition(int left, int top) const;

    // A path whose directory exists and which, when present, is not read-only.
    static bool isUsableFilePath(const QString &path);

    bool fileExists() const;
    bool keepDebuggingInfo() const { return m_keepDebuggingInfo; }
    const QString &tempDir() const { return m_tempDir; }
    const QString &helpHome() const { return m_helpHome; }
    const QString &corvaHome() const { return m_corvaHome; }
    const QString &corvaSource() const { return m_corvaSource; }
    QString openAuthorDirectory() const;
    QString javaDirectory() const;
    QString htmlBrowser() const;
    QString htmlEditor() const;
    QString javaEditor() const;
    const QString &keymapFile() const { return m_keymapFile; }
    const QString &passwordDll() const { return m_passwordDll; }
    // The sign-on library's path: a plain name is looked up in the program directory.
    QString passwordLibraryPath() const;
    const QString &htmlEditOption() const { return m_htmlEditOption; }
    bool runJavaDebugger() const { return m_runJavaDebugger == 1; }
    bool chainPools() const { return m_chainPools; }
    bool suppressWarnings() const { return m_suppressWarnings; }
    bool useAutoLogin() const { return m_useAutoLogin; }
    const QString &autoConnect() const { return m_autoConnect; }
    bool autoToPool() const { return m_autoToPool; }
    int timeout() const { return m_timeout; }
    const QString &caption() const { return m_caption; }
    bool deleteLogOnStartup() const { return m_deleteLogOnStartup; }
    bool commandAccessGranted() const { return m_cmndAccess == QLatin1String("1"); }
    bool logging() const { return m_logging; }
    const QString &logFile() const { return m_logFile; }
    const ViewingOptions &viewing() const { return m_viewing; }
    void setViewing(const ViewingOptions &v) { m_viewing = v; }
    // The timing default depends on command access, known only after start-up's check.
    void setNoCommandAccess(bool noAccess) { m_noCommandAccess = noAccess; }

Q_SIGNALS:
    // What a configuration change sets off elsewhere in the program.
    void logChanged(bool on, const QString &logFile);
    void keymapChanged();
    void captionChanged(const QString &caption);
    // The window settings were read: the keymap loads now.
    void windowSettingsLoaded();

private:
    std::optional<QString> item(const QString &section, const QString &key) const;
    QString text(const QString &key, const QString &fallback) const;
    int number(const QString &key, int fallback) const;
    bool flag(const QString &key, bool fallback) const;
    int sizing(const QString &key, int fallback) const;
    bool sizingFlag(const QString &key, bool fallback) const;
    void write(const QString &key, const QString &value) const;
    void writeSizing(const QString &key, int value) const;
    void applyAbsentFile();
    static QString withSlash(const QString &dir);

    QString m_programDir;

    bool m_keepDebuggingInfo = false;
    QString m_tempDir;
    QString m_helpHome;
    QString m_corvaHome;
    QString m_corvaSource;
    QString m_openAuthorDirectory;
    QString m_javaDirectory;
    QString m_htmlBrowser;
    QString m_htmlEditor;
    QString m_javaEditor;
    QString m_keymapFile;
    QString m_passwordDll;
    QString m_htmlEditOption;
    int m_runJavaDebugger = 0;
    bool m_chainPools = false;
    bool m_suppressWarnings = true;
    bool m_useAutoLogin = false;
    QString m_autoConnect;
    bool m_autoToPool = false;
    int m_timeout = 90;
    QString m_caption = QStringLiteral("QuorCORVA");
    bool m_deleteLogOnStartup = true;
    QString m_cmndAccess = QStringLiteral("0");
    bool m_logging = false;
    QString m_logFile;
    bool m_noCommandAccess = false;

    WindowLayout m_layout;
    ViewingOptions m_viewing;
};
