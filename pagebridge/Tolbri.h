#pragma once

#include "registry/RegistryStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class objCorva;

namespace qc {
class Components;
}

// The page bridge: the few facts and services a host page's script may use,
// offered through the web channel as "Tolbri". It reaches the session named
// by QuorServerName (the current one when empty) through the automation
// object, connecting on first use and again after the name changed.
//
// Only the program's own pages get anything: every member first asks
// whether the page shown is one of them and otherwise answers "" (0) and
// does nothing. Registry values come only from the workstation's own key
// (HKEY_CURRENT_USER\Software\Halvorn\QuorCORVA and below); the machine's
// name stands for the one registry value of another hive the pages ask for.
class Tolbri : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QString QuorServerName READ QuorServerName WRITE setQuorServerName NOTIFY QuorServerNameChanged)
public:
    static inline const QString kNotFound = QStringLiteral("GETREGSET_NOTFOUND");
    static inline const QString kRegError = QStringLiteral("GETREGSET_ERROR");
    static inline const QString kExecuteError = QStringLiteral("EXECUTE_ERROR");

    // ownPage tells whether the page now shown may use the bridge; components
    // gives what makes the automation object (nullptr: there is no session yet).
    Tolbri(std::function<bool()> ownPage, std::function<qc::Components *()> components,
           QObject *parent = nullptr);
    ~Tolbri() override;

    const QString &QuorServerName() const { return m_serverName; }
    void setQuorServerName(const QString &name);
    // Tests: the store that stands in for the current user's registry.
    void setRegistry(zek::RegistryStore store) { m_registry = std::move(store); }

    Q_INVOKABLE QString GetRegSet(const QString &RegClass, const QString &RegKey, const QString &RegValueName,
                                  const QString &RegKeyDelim);
    Q_INVOKABLE QString GetRegSet(const QString &RegClass, const QString &RegKey,
                                  const QString &RegValueName);
    Q_INVOKABLE QString GetClientHostName();
    Q_INVOKABLE double GetQuorServerVersion();
    Q_INVOKABLE QString GetProcessID();
    Q_INVOKABLE QString GetQuorServerDate();
    Q_INVOKABLE QString GetCorvaSessionName();
    Q_INVOKABLE QString GetCorvaTempDir();
    Q_INVOKABLE QString GetCorvaHomeDir();
    Q_INVOKABLE QString GetCorvaPath();
    Q_INVOKABLE QString GetCorvaSessionDir();
    Q_INVOKABLE void SetClipData(const QString &TheData);
    Q_INVOKABLE QString GetClipData();
    // The session's command entry with the operation; "EXECUTE_ERROR" when the call fails.
    Q_INVOKABLE QString CorvaExecute(const QString &ExecuteWhat);
    // The same with an applet id and data, so a page can send a command ("NEWCOMMAND", "", "MAIN").
    Q_INVOKABLE QString CorvaExecute(const QString &ExecuteWhat, const QString &applet_id,
                                     const QString &theData);
    Q_INVOKABLE QString getData(const QString &serviceName, const QString &applet_params);

Q_SIGNALS:
    void QuorServerNameChanged(const QString &name);

private:
    bool allowed() const;
    objCorva *connection();
    // A fact: the session command's answer, "" when the call failed.
    QString fact(const char *command);

    std::function<bool()> m_ownPage;
    std::function<qc::Components *()> m_components;
    QString m_serverName;
    std::unique_ptr<objCorva> m_corva;
    zek::RegistryStore m_registry;
};
