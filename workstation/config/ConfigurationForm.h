#pragma once

#include "Preferences.h"
#include "connections/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qcws {
class ConnectionFile;
}

// One entry of the configuration dialog's auto-connect list.
struct AutoConnectEntry
{
    QString text; // what the list shows
    QString name; // what is stored: "NONE", a pool name or a connection ID
};

// The fields of the configuration dialog as texts and ticks.
struct ConfigurationValues
{
    // Workbench
    QString htmlBrowser;
    QString htmlEditor;
    QString javaEditor;
    bool runJavaDebugger = false;
    bool suppressWarnings = false;
    // Professional
    bool logging = false;
    QString logFile;
    bool deleteLogOnStartup = false;
    QString caption;
    // File locations
    QString helpHome;
    QString corvaHome;
    QString corvaSource;
    QString openAuthorDirectory;
    QString javaDirectory;
    QString keymapFile;
    // Connection
    int autoConnect = 0; // row of the auto-connect list
    bool chainPools = false;
    QString timeout;
    bool useAutoLogin = false;
    QString passwordDll;

    bool operator==(const ConfigurationValues &) const = default;
};

// Whether "Run Java Debugger" takes input, and its tick.
struct JavaDebuggerState
{
    bool enabled = false;
    bool checked = false;

    bool operator==(const JavaDebuggerState &) const = default;
};

// The configuration dialog without its window: which values it shows, the
// typing rules of its fields, and how OK applies and saves them through
// Preferences. Paths the old dialog took from the current directory are taken
// from the program directory.
class ConfigurationForm
{
public:
    static constexpr int kTabs = 4;
    static constexpr int kTimeoutDigits = 3;

    ConfigurationForm(Preferences &prefs, qcws::ConnectionFile &connections);

    // Reads the paths and options again and fills the values and the list.
    ConfigurationValues load();
    const QList<AutoConnectEntry> &autoConnectEntries() const { return m_entries; }
    int poolCount() const { return m_poolCount; }

    // Time-out typing keeps at most three digits; an empty field becomes "0" when left.
    static QString acceptTimeoutText(const QString &typed);
    static QString timeoutWhenLeft(const QString &text);
    // An empty Java editor clears and disables the debugger box; any other ticks and enables it.
    static JavaDebuggerState javaDebugger(const QString &javaEditor);
    // The help page of a tab, in the compiled help file.
    static QString helpReference(int tab);
    // "Delete log file now": the named file only, never a directory; errors ignored.
    static void deleteLogFile(const QString &path);

    // What ApplyConfiguration is given for these values.
    ConfigurationInput input(const ConfigurationValues &values) const;
    // OK: applies the values; when all are accepted, writes them. A refused
    // value gives its message and the dialog stays open.
    qcws::Outcome apply(const ConfigurationValues &values);
    // Settings changed by the last apply that take effect only at the next start.
    const QStringList &restartNotes() const { return m_restartNotes; }
    static QString restartMessage(const QStringList &notes);

    // The connection setup dialog opens only on a connection file that can be written.
    qcws::Outcome connectionSetupAllowed() const;

private:
    Preferences &m_prefs;
    qcws::ConnectionFile &m_connections;
    QList<AutoConnectEntry> m_entries;
    int m_poolCount = 0;
    QStringList m_restartNotes;
};
