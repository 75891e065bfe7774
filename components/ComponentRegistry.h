#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qc {

// One registered class: which library or which server makes its objects.
struct ComponentEntry
{
    enum class Kind
    {
        InProcess,
        OutOfProcess
    };

    QString progId;
    Kind kind = Kind::InProcess;
    // In process: the plugin's file name, looked up in the program directory only.
    QString library;
    // Out of process: the server's D-Bus name and the class its factory makes
    // (the factory object is ComponentServer::factoryPath(className)).
    QString service;
    QString className;
    // Out of process: what the activation file starts when no server runs.
    QString program;
    QStringList arguments;
};

// The registry of ProgIDs: a file per user and one beside the program, both
// INI files with a section per ProgID:
//
//   [QCEXIT.CORVAAPPLET]          [QUORPROF.CORVA]
//   Type=InProcess                Type=OutOfProcess
//   Library=libqcexit.so          Service=org.quorcorva.Workstation
//                                 Class=CORVA
//                                 Program=/opt/quorcorva/QCpro
//                                 Arguments=Embed
//
// ProgIDs compare without regard to case; the user's file is read before the
// program's. A section with an unknown type or missing keys is no entry.
class ComponentRegistry
{
public:
    ComponentRegistry(QString programDir, QString userFile = userRegistryFile());

    // $XDG_CONFIG_HOME/QuorCORVA/components.ini
    static QString userRegistryFile();
    // <programDir>/components.ini
    static QString programRegistryFile(const QString &programDir);

    const QString &programDir() const { return m_programDir; }
    std::optional<ComponentEntry> find(const QString &progId) const;

    // Self-registration (--register / --unregister of our programs): the entry
    // written to or removed from file, and for a server its D-Bus activation
    // file ($XDG_DATA_HOME/dbus-1/services/<service>.service) written or removed.
    // Saved atomically; false with a reason when the file cannot be written.
    static bool registerEntry(const QString &file, const ComponentEntry &entry, QString *error = nullptr);
    static bool unregisterEntry(const QString &file, const QString &progId, QString *error = nullptr);
    static QString activationFile(const QString &service);

private:
    QString m_programDir;
    QString m_userFile;
};

} // namespace qc
