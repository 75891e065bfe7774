/*
 * Serves the CORVA class on the session bus through a component server. start checks the bus,
 * limits callers to this process's uid, and registers a factory that makes one CORVA per request,
 * all sharing one context. It then claims the service name. The static register and unregister
 * calls write or remove the user's registry entry. That entry names this program, given as an
 * absolute path, to be started with the embed argument.
 */
#include "CorvaService.h"

#include "AutomationLog.h"
#include "CORVA.h"
#include "CorvaContext.h"
#include "components/ComponentRegistry.h"
#include "components/ComponentServer.h"

#include <QDir>
#include <unistd.h>

CorvaService::CorvaService(CorvaContext &context, QObject *parent) : QObject(parent), m_context(context) {}

// The objects the server made for clients end with it, before the context.
CorvaService::~CorvaService() = default;

bool CorvaService::start(const QDBusConnection &bus, const QString &serviceName)
{
    // Without a bus no server is created, so server() stays null and serving() false.
    if (!bus.isConnected()) {
        qCWarning(lcAutomation) << "no session bus: other programs cannot reach this workstation";
        return false;
    }
    m_server = std::make_unique<qc::ComponentServer>(bus);
    // Calls from any other uid are refused and reach the callRefused log below instead of an
    // object.
    m_server->setAllowedUid(::getuid());
    CorvaContext *context = &m_context;
    // Each client's CORVA gets the same context, so they share one live count and one workbench.
    m_server->addClass(kClassName, [context]() -> QObject * { return new CORVA(*context); });
    connect(m_server.get(), &qc::ComponentServer::callRefused, this, [](const QString &sender, uint uid) {
        qCWarning(lcAutomation) << "refused a call of" << sender << "running as uid" << uid;
    });
    if (!m_server->registerService(serviceName)) {
        qCWarning(lcAutomation) << "another workstation serves" << serviceName << "; this one does not";
        // With the name taken the server is dropped at once, so no objects are made and serving()
        // stays false.
        m_server.reset();
        return false;
    }
    m_serving = true;
    return true;
}

qc::ComponentEntry CorvaService::registryEntry(const QString &programPath)
{
    qc::ComponentEntry entry;
    entry.progId = kProgId;
    entry.kind = qc::ComponentEntry::Kind::OutOfProcess;
    entry.service = kServiceName;
    entry.className = kClassName;
    // The path is made absolute against the current directory, so activation can start the program
    // from anywhere.
    entry.program = QDir(programPath).absolutePath();
    // Activation starts the program with only this argument, which marks it as embedded.
    entry.arguments = QStringList{kEmbedArgument};
    return entry;
}

bool CorvaService::registerProgram(const QString &programPath, QString *message)
{
    const qc::ComponentEntry entry = registryEntry(programPath);
    const QString file = qc::ComponentRegistry::userRegistryFile();
    QString error;
    // message must not be null: it is written on success and on failure.
    if (!qc::ComponentRegistry::registerEntry(file, entry, &error)) {
        *message = QStringLiteral("%1 not registered: %2").arg(kProgId, error);
        return false;
    }
    *message = QStringLiteral("registered %1 (%2 %3) in %4 and %5")
                   .arg(kProgId, entry.program, kEmbedArgument, file,
                        qc::ComponentRegistry::activationFile(kServiceName));
    return true;
}

bool CorvaService::unregisterProgram(QString *message)
{
    const QString file = qc::ComponentRegistry::userRegistryFile();
    QString error;
    if (!qc::ComponentRegistry::unregisterEntry(file, kProgId, &error)) {
        *message = QStringLiteral("%1 not unregistered: %2").arg(kProgId, error);
        return false;
    }
    *message = QStringLiteral("unregistered %1 from %2 and removed %3")
                   .arg(kProgId, file, qc::ComponentRegistry::activationFile(kServiceName));
    return true;
}
