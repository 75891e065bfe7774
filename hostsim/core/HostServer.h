#pragma once

#include "DemoFlow.h"
#include "DemoRules.h"
#include "FaultConfig.h"
#include "HostAction.h"
#include "ScriptBook.h"
#include "UserStore.h"

#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <memory>
#include <optional>

namespace hostsim {

class HostSession;

// The simulated host: a TCP server on loopback with many sessions at once. The
// in-process scripting interface for tests is script(), sendNow() and
// setFaults(); ControlServer offers the same on a port.
class HostServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 4710;

    explicit HostServer(QObject *parent = nullptr);
    ~HostServer() override;

    // Reads flow.json and users.txt of the folder.
    bool loadDemo(const QString &folder, QString *error);
    void setDemo(const DemoFlow &flow, const UserStore &users);
    const DemoFlow *demo() const { return m_demo ? &*m_demo : nullptr; }
    const UserStore &users() const { return m_users; }
    // The demo's rule records, which every session reads and changes.
    DemoRuleStore &rules() { return m_rules; }
    bool demoEnabled() const { return m_demoEnabled && m_demo; }
    void setDemoEnabled(bool on) { m_demoEnabled = on; }

    // Serve TLS with this certificate and key from the next listen() on.
    void setTls(const QSslConfiguration &config);
    // Port 0 picks a free one. Only ever on 127.0.0.1.
    bool listen(quint16 port, QString *error = nullptr);
    quint16 port() const { return m_port; }

    ScriptBook &script() { return m_script; }
    const FaultConfig &faults() const { return m_faults; }
    void setFaults(const FaultConfig &faults);
    FaultConfig::Corruption takeCorruption();

    // Sends to one session, or to every greeted one with "*". Returns how
    // many sessions got the actions.
    int sendNow(const QString &sessionId, const HostActions &actions);
    QStringList sessionIds() const;
    HostSession *session(const QString &sessionId) const;

    void setVerbose(bool on) { m_verbose = on; }
    void log(const QString &sessionId, const QString &text) const;
    void received(const HostSession &session, const qcproto::Message &message);

Q_SIGNALS:
    void sessionGreeted(const QString &sessionId);
    void messageReceived(const hostsim::ReceivedMessage &message);

private:
    void onNewConnection();
    QString newSessionId() const;

    std::unique_ptr<QTcpServer> m_server;
    std::optional<QSslConfiguration> m_tls;
    quint16 m_port = 0;
    std::optional<DemoFlow> m_demo;
    UserStore m_users;
    DemoRuleStore m_rules;
    bool m_demoEnabled = true;
    ScriptBook m_script;
    FaultConfig m_faults;
    QHash<QString, HostSession *> m_sessions;
    bool m_verbose = false;
};

} // namespace hostsim
