/*
 * Creates components by ProgID and hands each back as a Component. A class added with
 * addLocalClass takes precedence. Otherwise the registry entry decides between loading a plugin
 * from the program directory and asking a D-Bus server's class factory for a new object, reached
 * through a RemoteObject. ProgIDs are matched after upper-casing. Each failure is logged and, when
 * the caller passes a CallResult, reported there as kCannotCreate with a default Component
 * returned.
 */
#include "Components.h"

#include "ComponentPlugin.h"
#include "ComponentServer.h"
#include "ComponentsLog.h"
#include "RemoteObject.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace qc {
namespace {

Component cannotCreate(CallResult *failure, const QString &text)
{
    qCWarning(lcComponents).noquote() << text;
    if (failure)
        *failure = CallResult::failure(kCannotCreate, text);
    return {};
}

// The library's file inside the program directory, by canonical path; empty
// when it is missing or resolves (by "..", an absolute path or a link) outside.
QString libraryInside(const QString &programDir, const QString &library, QString *why)
{
    // canonicalFilePath resolves links and "..", and is empty when the file does not exist.
    const QString directory = QFileInfo(programDir).canonicalFilePath();
    const QString file = QFileInfo(QDir(programDir).absoluteFilePath(library)).canonicalFilePath();
    if (directory.isEmpty() || file.isEmpty()) {
        *why = QStringLiteral("is missing");
        return {};
    }
    // The '/' stops a sibling directory from passing. With the program directory "/opt/app",
    // "/opt/app2/lib.so" shares the prefix "/opt/app" but not "/opt/app/".
    if (!file.startsWith(directory + u'/') || !QFileInfo(file).isFile()) {
        *why = QStringLiteral("is not in the program directory");
        return {};
    }
    return file;
}

} // namespace

Components::Components(const QString &programDir, const QString &userRegistry)
    : m_registry(programDir, userRegistry), m_bus(QDBusConnection::sessionBus())
{
}

void Components::addLocalClass(const QString &progId, std::function<QObject *()> make)
{
    m_local.insert(progId.toUpper(), std::move(make));
}

Component Components::create(const QString &progId, CallResult *failure) const
{
    // Reset first, so a caller's CallResult reads as success whenever no step fails.
    if (failure)
        *failure = CallResult::success();
    // addLocalClass stored the key upper-cased, so "qcexit.corvaapplet" finds a class added as
    // "QCEXIT.CORVAAPPLET".
    const auto local = m_local.constFind(progId.toUpper());
    if (local != m_local.constEnd()) {
        if (QObject *object = (*local)())
            return Component::adopt(object);
        return cannotCreate(failure, QStringLiteral("%1 could not make an object").arg(progId));
    }
    const std::optional<ComponentEntry> entry = m_registry.find(progId);
    if (!entry)
        return cannotCreate(failure, QStringLiteral("%1 is not registered").arg(progId));
    if (entry->kind == ComponentEntry::Kind::InProcess)
        return createInProcess(*entry, failure);
    return createOutOfProcess(*entry, failure);
}

Component Components::createInProcess(const ComponentEntry &entry, CallResult *failure) const
{
    QString why;
    const QString file = libraryInside(m_registry.programDir(), entry.library, &why);
    if (file.isEmpty())
        return cannotCreate(failure,
                            QStringLiteral("The library %1 of %2 %3").arg(entry.library, entry.progId, why));
    // The loader is not unloaded: the objects' code stays mapped while any of them lives.
    QPluginLoader loader(file);
    auto *plugin = qobject_cast<ComponentPlugin *>(loader.instance());
    if (!plugin)
        return cannotCreate(failure, QStringLiteral("The library %1 of %2 is not a component plugin: %3")
                                         .arg(entry.library, entry.progId, loader.errorString()));
    // The plugin receives the ProgID as written in the registry, not the caller's spelling.
    QObject *object = plugin->createInstance(entry.progId);
    if (!object)
        return cannotCreate(
            failure, QStringLiteral("The library %1 does not make %2").arg(entry.library, entry.progId));
    return Component::adopt(object);
}

Component Components::createOutOfProcess(const ComponentEntry &entry, CallResult *failure) const
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        entry.service, ComponentServer::factoryPath(entry.className),
        QStringLiteral("org.quorcorva.ClassFactory"), QStringLiteral("CreateInstance"));
    // The bus starts the server from its activation file when none runs.
    request.setAutoStartService(true);
    const QDBusMessage reply = RemoteObject::waitForReply(m_bus, request);
    // An error reply gives its message. Any other non-reply is reported as a timeout.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QString reason = reply.type() == QDBusMessage::ErrorMessage
                                   ? reply.errorMessage()
                                   : QStringLiteral("no answer within the call timeout");
        return cannotCreate(failure, QStringLiteral("The server %1 of %2 did not make the object: %3")
                                         .arg(entry.service, entry.progId, reason));
    }
    const QVariantList values = reply.arguments();
    const QString path = values.isEmpty() ? QString() : values.first().value<QDBusObjectPath>().path();
    // The reply's sender is the server's unique name: calls go to that process
    // only, never to a successor that takes the well-known name.
    const QString owner = reply.service();
    // An empty or root path names no object. A sender that is not a unique name (one starting with
    // ':') gives no process to address.
    if (path.isEmpty() || path == QLatin1String("/") || !owner.startsWith(u':'))
        return cannotCreate(
            failure, QStringLiteral("The server %1 of %2 gave no object").arg(entry.service, entry.progId));
    return Component::adopt(
        new RemoteObject(m_bus, owner, path, QStringLiteral("org.quorcorva.") + entry.className, true));
}

} // namespace qc
