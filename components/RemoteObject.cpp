/*
 * Forwards calls, property reads and property writes to an object in another process over D-Bus.
 * Each operation builds a method call addressed to the proxy's service and path and converts its
 * arguments with DBusValues. Local objects are exported through the bus's ComponentServer, and
 * other proxies pass only back to their own server. send blocks in waitForReply and turns the
 * reply or error into a CallResult, where object paths become this process's exported objects or
 * new unowned RemoteObjects. An owned proxy sends its server Release once, on release() or at
 * destruction.
 */
#include "RemoteObject.h"

#include "ComponentServer.h"
#include "ComponentsLog.h"
#include "DBusNames.h"
#include "DBusValues.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <atomic>

namespace qc {
namespace {

constexpr int kDefaultCallTimeoutMs = 25000;
// Shared by every proxy in every thread, hence atomic.
std::atomic<int> callTimeoutMs{kDefaultCallTimeoutMs};

CallResult cannotPass(const QString &what)
{
    return CallResult::failure(kBadArguments, what + QStringLiteral(" cannot be passed to another process"));
}

} // namespace

RemoteObject::RemoteObject(const QDBusConnection &bus, const QString &service, const QString &path,
                           const QString &interface, bool owned, QObject *parent)
    : ObjectProxy(parent), m_bus(bus), m_service(service), m_path(path), m_interface(interface),
      m_owned(owned)
{
}

RemoteObject::~RemoteObject()
{
    release();
}

void RemoteObject::setCallTimeout(int milliseconds)
{
    // Zero or a negative value restores the default rather than removing the timeout.
    callTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultCallTimeoutMs;
}

int RemoteObject::callTimeout()
{
    return callTimeoutMs;
}

std::optional<QString> RemoteObject::pathOf(QObject *object) const
{
    if (const auto *remote = qobject_cast<const RemoteObject *>(object)) {
        // Only the object's own server knows the path; a third process cannot reach it.
        if (remote->m_service == m_service && remote->m_bus.name() == m_bus.name())
            return remote->m_path;
        return std::nullopt;
    }
    // Any other kind of proxy has no path this server could use.
    if (qobject_cast<const ObjectProxy *>(object))
        return std::nullopt;
    // A plain local object is exported on this bus so the server can call back into it.
    return ComponentServer::forBus(m_bus).exportObject(object);
}

QDBusMessage RemoteObject::waitForReply(const QDBusConnection &bus, const QDBusMessage &message)
{
    // Events run while we wait: the server may call back into this process.
    // Not QDBus::BlockWithGui: on Qt 6.4 a reply that lands just as it starts
    // waiting is missed, and the call then waits for ever (no timeout ends it).
    // The watcher sees a reply however early it comes.
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, callTimeoutMs));
    // A reply that has already arrived needs no loop; otherwise the loop runs until finished
    // fires, which also happens when the timeout expires and leaves an error reply.
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // User input stays queued, so no UI action starts while the call is outstanding.
        loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return watcher.reply();
}

CallResult RemoteObject::send(const QDBusMessage &message) const
{
    // Copies: events run while the call waits, and this proxy may be deleted meanwhile.
    const QDBusConnection bus = m_bus;
    const QString service = m_service;
    if (!bus.isConnected())
        return CallResult::failure(kServerGone, QStringLiteral("Not connected to the bus"));
    const QDBusMessage reply = waitForReply(bus, message);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        QString text = error.message();
        // An error sent without text is reported by its name.
        if (text.isEmpty())
            text = error.name();
        return CallResult::failure(DBusNames::errorNumber(error), text);
    }
    // Any message that is neither a reply nor an error counts as the server having gone.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return CallResult::failure(kServerGone, QStringLiteral("The object's server did not answer"));
    const QVariantList values = reply.arguments();
    // Only the first reply argument becomes the result; a reply with no arguments is a success
    // with an empty value.
    if (values.isEmpty())
        return CallResult::success();
    const auto objectAt = [&](const QString &path) -> QObject * {
        // One of ours handed back, else an object of the server, owned by whoever takes the result.
        if (ComponentServer *server = ComponentServer::serving(bus)) {
            if (QObject *own = server->exportedObject(path))
                return own;
        }
        // The new proxy is not owned, so no Release is sent for it, and its interface name is
        // empty.
        return new RemoteObject(bus, service, path, QString(), false);
    };
    return CallResult::success(DBusValues::fromDBus(values.first(), objectAt));
}

CallResult RemoteObject::callMember(const QString &member, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, m_interface, member);
    // The service is a unique name, so the call must not start a server; if that server has gone,
    // the resulting error maps to kServerGone.
    message.setAutoStartService(false);
    QVariantList values;
    values.reserve(args.size());
    const auto pathOf = [this](QObject *object) { return this->pathOf(object); };
    for (qsizetype i = 0; i < args.size(); ++i) {
        std::optional<QVariant> value = DBusValues::toDBus(args.at(i), pathOf);
        // The first argument that cannot travel stops the call; the reported number is one-based.
        if (!value)
            return cannotPass(QStringLiteral("Argument %1 of %2").arg(i + 1).arg(member));
        values << *value;
    }
    message.setArguments(values);
    return send(message);
}

CallResult RemoteObject::readProperty(const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, m_path, QString::fromLatin1(DBusNames::kPropertiesInterface), QStringLiteral("Get"));
    message.setAutoStartService(false);
    // Properties.Get replies with a variant, which fromDBus unwraps.
    message << m_interface << name;
    return send(message);
}

CallResult RemoteObject::writeProperty(const QString &name, const QVariant &value)
{
    const std::optional<QVariant> converted =
        DBusValues::toDBus(value, [this](QObject *object) { return pathOf(object); });
    if (!converted)
        return cannotPass(QStringLiteral("The value of ") + name);
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, m_path, QString::fromLatin1(DBusNames::kPropertiesInterface), QStringLiteral("Set"));
    message.setAutoStartService(false);
    // Properties.Set takes the value as a D-Bus variant.
    message << m_interface << name << QVariant::fromValue(QDBusVariant(*converted));
    return send(message);
}

void RemoteObject::release()
{
    if (!m_owned)
        return;
    // Cleared first, so an explicit release followed by the destructor sends Release only once.
    m_owned = false;
    if (!m_bus.isConnected())
        return;
    // Fire and forget: a server that is gone has nothing left to release.
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, m_path, QString::fromLatin1(DBusNames::kObjectInterface), QStringLiteral("Release"));
    message.setAutoStartService(false);
    // send queues the message without waiting for an answer; false means it could not be queued.
    if (!m_bus.send(message))
        qCWarning(lcComponents) << "Could not release" << m_path << "of" << m_service;
}

bool RemoteObject::sameRemote(const ObjectProxy &other) const
{
    const auto *remote = qobject_cast<const RemoteObject *>(&other);
    // The interface is not compared, so a proxy made from a reply path matches one made for the
    // same object with an interface.
    return remote && remote->m_service == m_service && remote->m_path == m_path &&
           remote->m_bus.name() == m_bus.name();
}

} // namespace qc
