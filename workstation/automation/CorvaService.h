#pragma once

#include "components/ComponentRegistry.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

class CorvaContext;
namespace qc {
class ComponentServer;
}

// The workstation's automation class on the session bus: the factory of
// class "CORVA" makes a CORVA object for each client that asks, under the
// service name org.quorcorva.Workstation. Only callers of this process's
// uid get an answer. A second workstation that cannot take the name goes on
// without serving.
class CorvaService : public QObject
{
    Q_OBJECT
public:
    static inline const QString kServiceName = QStringLiteral("org.quorcorva.Workstation");
    static inline const QString kClassName = QStringLiteral("CORVA");
    static inline const QString kProgId = QStringLiteral("QUORPROF.CORVA");
    // What D-Bus activation starts the program with.
    static inline const QString kEmbedArgument = QStringLiteral("Embed");

    explicit CorvaService(CorvaContext &context, QObject *parent = nullptr);
    ~CorvaService() override;

    // Serves on the bus under the name; false (logged) when the bus or the
    // name is not to be had.
    bool start(const QDBusConnection &bus, const QString &serviceName = kServiceName);
    bool serving() const { return m_serving; }
    qc::ComponentServer *server() const { return m_server.get(); }

    // The registry entry of the automation class for the program at programPath.
    static qc::ComponentEntry registryEntry(const QString &programPath);
    // --register / --unregister: the user's registry entry and the bus's
    // activation file written or removed. message says what was done, or why not.
    static bool registerProgram(const QString &programPath, QString *message);
    static bool unregisterProgram(QString *message);

private:
    CorvaContext &m_context;
    std::unique_ptr<qc::ComponentServer> m_server;
    bool m_serving = false;
};
