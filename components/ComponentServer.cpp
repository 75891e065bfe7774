/*
 * Serves local QObjects to other processes over D-Bus. A single virtual object registered at the
 * root path receives every call below it. Each call is first checked against the caller's uid,
 * then routed to introspection, to a class factory or to an exported object's properties and
 * methods. Arguments and results cross the bus through DBusValues, with object references turned
 * into paths by pathOf and objectAt. Private keeps the maps between paths, objects and owning
 * clients. A busy count per object defers a client's Release until the object's running member
 * returns. A process-wide table keyed by connection name lets forBus and serving find the server
 * already made for a bus.
 */
#include "ComponentServer.h"

#include "ComponentsLog.h"
#include "DBusNames.h"
#include "DBusValues.h"
#include "MetaCall.h"
#include "RemoteObject.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <unistd.h>

namespace qc {
namespace {

using namespace DBusNames;

// The uid reported when the bus cannot name a sender's uid; such a sender then fails the
// allowedUid comparison in handleMessage like any other mismatch.
constexpr uint kUnknownUid = uint(-1);

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

// The servers of this process, by connection name.
QHash<QString, QPointer<ComponentServer>> &servers()
{
    // A function-local static, so it is built on first use. QPointer entries read as null once
    // their server is deleted.
    static QHash<QString, QPointer<ComponentServer>> all;
    return all;
}

// Unique in the process and, by the pid, among the processes that hand out paths.
QString newObjectPath()
{
    // Pre-incremented, so the first path of a process ends in "_1". With pid 4242 the paths are
    // ".../objects/4242_1", then "4242_2", and so on.
    static quint64 counter = 0;
    return latin1(kObjectsPath) + QString::number(::getpid()) + u'_' + QString::number(++counter);
}

const QString kDoctype =
    QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n");

const QString kIntrospectableXml =
    QStringLiteral("  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                   "    <method name=\"Introspect\">\n"
                   "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
                   "    </method>\n"
                   "  </interface>\n");

const QString kObjectXml = QStringLiteral("  <interface name=\"org.freedesktop.DBus.Properties\">\n"
                                          "    <method name=\"Get\">\n"
                                          "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                                          "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
                                          "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n"
                                          "    </method>\n"
                                          "    <method name=\"Set\">\n"
                                          "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                                          "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
                                          "      <arg name=\"value\" type=\"v\" direction=\"in\"/>\n"
                                          "    </method>\n"
                                          "    <method name=\"GetAll\">\n"
                                          "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                                          "      <arg name=\"values\" type=\"a{sv}\" direction=\"out\"/>\n"
                                          "    </method>\n"
                                          "  </interface>\n"
                                          "  <interface name=\"org.quorcorva.Object\">\n"
                                          "    <method name=\"Release\"/>\n"
                                          "  </interface>\n");

const QString kFactoryXml = QStringLiteral("  <interface name=\"org.quorcorva.ClassFactory\">\n"
                                           "    <method name=\"CreateInstance\">\n"
                                           "      <arg name=\"object\" type=\"o\" direction=\"out\"/>\n"
                                           "    </method>\n"
                                           "  </interface>\n");

// Builds one <interface> element for a class. Methods come only from those MetaCall::isMember
// accepts. Arguments without a name get no name attribute, and a void return adds no out argument.
// Properties start after QObject's own, so objectName is never listed.
QString interfaceXml(const QMetaObject *meta)
{
    QString xml = QStringLiteral("  <interface name=\"") + ComponentServer::interfaceName(meta) +
                  QStringLiteral("\">\n");
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (!MetaCall::isMember(m))
            continue;
        xml += QStringLiteral("    <method name=\"") + latin1(m.name()) + QStringLiteral("\">\n");
        const QList<QByteArray> names = m.parameterNames();
        for (int p = 0; p < m.parameterCount(); ++p) {
            xml += QStringLiteral("      <arg ");
            if (!names.value(p).isEmpty())
                xml += QStringLiteral("name=\"") + latin1(names.value(p)) + QStringLiteral("\" ");
            xml += QStringLiteral("type=\"") + DBusValues::signature(m.parameterMetaType(p)) +
                   QStringLiteral("\" direction=\"in\"/>\n");
        }
        if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void)
            xml += QStringLiteral("      <arg type=\"") + DBusValues::signature(m.returnMetaType()) +
                   QStringLiteral("\" direction=\"out\"/>\n");
        xml += QStringLiteral("    </method>\n");
    }
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // A property that can be neither read nor written has nothing to offer, so it is left out.
        // Otherwise, for example, a property with a READ but no WRITE gets access="read".
        if (!p.isReadable() && !p.isWritable())
            continue;
        const QString access = p.isReadable() && p.isWritable() ? QStringLiteral("readwrite")
                               : p.isReadable()                 ? QStringLiteral("read")
                                                                : QStringLiteral("write");
        xml += QStringLiteral("    <property name=\"") + latin1(p.name()) + QStringLiteral("\" type=\"") +
               DBusValues::signature(p.metaType()) + QStringLiteral("\" access=\"") + access +
               QStringLiteral("\"/>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

QString childNodes(const QStringList &names)
{
    QString xml;
    for (const QString &name : names)
        xml += QStringLiteral("  <node name=\"") + name + QStringLiteral("\"/>\n");
    return xml;
}

} // namespace

// The tree below /org/quorcorva: the factories, the exported objects, and
// every call's uid check.
class ComponentServer::Private : public QDBusVirtualObject
{
public:
    // The watcher starts with no service and watches only the senders uidOf adds. That way it
    // reports just the clients whose uid was looked up.
    Private(ComponentServer *owner, const QDBusConnection &connection)
        : q(owner), bus(connection),
          watcher(QString(), connection, QDBusServiceWatcher::WatchForUnregistration)
    {
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this](const QString &name) { clientLeft(name); });
    }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    uint uidOf(const QString &sender);
    void clientLeft(const QString &name);
    void forget(QObject *object);
    void releaseInstance(QObject *object);
    QDBusMessage answer(const QDBusMessage &message);
    QDBusMessage createInstance(const QDBusMessage &message, const QString &className);
    QDBusMessage callMethod(const QDBusMessage &message, QObject *object);
    QDBusMessage properties(const QDBusMessage &message, QObject *object);
    std::optional<QString> pathOf(QObject *object, const QString &caller);
    QObject *objectAt(const QString &path, const QString &caller, QObject *holder);

    ComponentServer *q;
    QDBusConnection bus;
    QDBusServiceWatcher watcher;
    uint allowedUid = ::getuid();
    bool registered = false;
    // Factory functions by class name; the class name is the last element of the factory path.
    QHash<QString, std::function<QObject *()>> classes;
    // byPath and paths are kept as inverses; exportObject adds to both and forget removes from
    // both.
    QHash<QString, QObject *> byPath;
    QHash<QObject *, QString> paths;
    QStringList named;                   // objects exported under a name of their own, for the root's listing
    QHash<QObject *, QString> instances; // a created object and the client it belongs to
    QHash<QString, uint> uids;           // by unique name, while the name is on the bus
    // Objects whose member runs (maybe in a nested event loop): released only after it returns.
    QHash<QObject *, int> busy;
    QSet<QObject *> releaseWhenIdle;
};

// Asks the bus daemon once per unique name and caches the answer. The sender is also watched, so
// clientLeft drops the cached uid when the name leaves and a later owner of a reused name is asked
// anew. A failed lookup is not cached.
uint ComponentServer::Private::uidOf(const QString &sender)
{
    const auto known = uids.constFind(sender);
    if (known != uids.constEnd())
        return *known;
    const QDBusReply<uint> uid = bus.interface()->serviceUid(sender);
    if (!uid.isValid())
        return kUnknownUid;
    watcher.addWatchedService(sender);
    uids.insert(sender, uid.value());
    return uid.value();
}

// Releases are collected first because releaseInstance removes entries from instances, which must
// not change while it is being iterated.
void ComponentServer::Private::clientLeft(const QString &name)
{
    uids.remove(name);
    watcher.removeWatchedService(name);
    QList<QObject *> left;
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        if (it.value() == name)
            left << it.key();
    }
    for (QObject *object : std::as_const(left))
        releaseInstance(object);
}

// Runs from the destroyed signal. It clears every table, so a deleted object is never looked up,
// counted as busy or released again. paths.take gives an empty string for an unknown object, and
// removing that key from byPath changes nothing.
void ComponentServer::Private::forget(QObject *object)
{
    byPath.remove(paths.take(object));
    instances.remove(object);
    busy.remove(object);
    releaseWhenIdle.remove(object);
}

// A call still running on the object only marks it, and answer releases it once the count drops to
// zero. Objects not made by CreateInstance are absent from instances, so they are neither
// signalled nor deleted here. The signal goes out before the delete, so receivers still see a live
// object.
void ComponentServer::Private::releaseInstance(QObject *object)
{
    if (busy.contains(object)) {
        releaseWhenIdle.insert(object);
        return;
    }
    if (!instances.remove(object))
        return;
    Q_EMIT q->instanceReleased(object);
    delete object;
}

bool ComponentServer::Private::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Anything but a method call is left to the connection's default handling.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString sender = message.service();
    const uint uid = uidOf(sender);
    // Returning true after sending the error tells QtDBus the message was handled, so no second
    // reply is sent.
    if (uid != allowedUid) {
        connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                 QStringLiteral("Only the workstation's user may call it")));
        qCWarning(lcComponents) << "Refused a call from" << sender << "running as uid" << uid;
        Q_EMIT q->callRefused(sender, uid);
        return true;
    }
    const QDBusMessage reply = answer(message);
    // A caller that asked for no reply still has the call carried out; only the answer is dropped.
    if (message.isReplyRequired())
        connection.send(reply);
    return true;
}

QDBusMessage ComponentServer::Private::answer(const QDBusMessage &message)
{
    const QString path = message.path();
    const QString interface = message.interface();
    // Introspection is tried first so that every path, including the root and the factory
    // directories, can be described.
    if (interface == latin1(kIntrospectableInterface) && message.member() == QLatin1String("Introspect")) {
        const QString xml = introspect(path);
        if (xml.isEmpty())
            return message.createErrorReply(QDBusError::UnknownObject,
                                            QStringLiteral("No object at ") + path);
        return message.createReply(
            QString(kDoctype + QStringLiteral("<node>\n") + xml + QStringLiteral("</node>\n")));
    }
    // The class name is what follows the factory prefix: "/org/quorcorva/factory/CORVA" gives
    // "CORVA", and createInstance reports an unknown class as UnknownObject.
    if (path.startsWith(latin1(kFactoryPath)))
        return createInstance(message, path.mid(qsizetype(sizeof(kFactoryPath)) - 1));
    QObject *object = byPath.value(path);
    if (!object)
        return message.createErrorReply(QDBusError::UnknownObject, QStringLiteral("No object at ") + path);
    if (interface == latin1(kObjectInterface)) {
        if (message.member() != QLatin1String("Release"))
            return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
        // Only the client an object was made for lets it go; a reference stays while it lives.
        if (instances.value(object) == message.service())
            releaseInstance(object);
        return message.createReply();
    }
    // The count handles nesting. If a call runs a nested event loop in which a second call on the
    // same object arrives, busy goes 1, 2, 1, 0, and a Release received meanwhile takes effect
    // only at 0.
    ++busy[object];
    // The member may destroy the object. forget has then already removed its busy entry, and the
    // QPointer stops the decrement on a dangling key.
    const QPointer<QObject> alive(object);
    const QDBusMessage reply =
        interface == latin1(kPropertiesInterface) ? properties(message, object) : callMethod(message, object);
    if (alive && --busy[object] == 0) {
        busy.remove(object);
        if (releaseWhenIdle.remove(object))
            releaseInstance(object);
    }
    return reply;
}

QDBusMessage ComponentServer::Private::createInstance(const QDBusMessage &message, const QString &className)
{
    const auto make = classes.constFind(className);
    if (make == classes.constEnd())
        return message.createErrorReply(QDBusError::UnknownObject, QStringLiteral("No class ") + className);
    // The class is checked before the member, so a wrong path reports a missing class. A call
    // without an interface is accepted for CreateInstance.
    if (message.member() != QLatin1String("CreateInstance") ||
        (!message.interface().isEmpty() && message.interface() != latin1(kFactoryInterface)))
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
    QObject *object = (*make)();
    if (!object)
        return message.createErrorReply(
            errorName(kCannotCreate), QStringLiteral("The class %1 could not make an object").arg(className));
    // Exported first so the object has a path; then it is recorded as owned by the calling client,
    // which clientLeft and Release rely on.
    const QString path = q->exportObject(object);
    instances.insert(object, message.service());
    Q_EMIT q->instanceCreated(object);
    return message.createReply(QVariant::fromValue(QDBusObjectPath(path)));
}

// Gives the path a local object travels as in a reply. A remote object of another peer, or an
// ObjectProxy, has no path here. toDBus then fails, which callMethod and Get turn into
// kMemberFailed and GetAll into a skipped property.
std::optional<QString> ComponentServer::Private::pathOf(QObject *object, const QString &caller)
{
    if (const auto *remote = qobject_cast<const RemoteObject *>(object)) {
        // The caller's own object goes back to it by its path.
        if (remote->service() == caller)
            return remote->path();
        return std::nullopt;
    }
    if (qobject_cast<const ObjectProxy *>(object))
        return std::nullopt;
    // A local object is exported as a reference only. It is not entered in instances, so it stays
    // until it is destroyed and no client's Release can delete it.
    return q->exportObject(object);
}

QObject *ComponentServer::Private::objectAt(const QString &path, const QString &caller, QObject *holder)
{
    // A path this server handed out resolves back to its own object rather than to a proxy of
    // itself.
    if (QObject *own = byPath.value(path))
        return own;
    // An object of the caller, kept until the object it was given to goes.
    return new RemoteObject(bus, caller, path, QString(), false, holder);
}

QDBusMessage ComponentServer::Private::callMethod(const QDBusMessage &message, QObject *object)
{
    const QString caller = message.service();
    const QVariantList received = message.arguments();
    QVariantList args;
    args.reserve(received.size());
    for (const QVariant &value : received)
        args << DBusValues::fromDBus(value,
                                     [&](const QString &path) { return objectAt(path, caller, object); });
    const QString member = message.member();
    const CallResult result = MetaCall::invoke(object, member, args);
    if (!result.ok())
        return message.createErrorReply(errorName(result.error), result.errorString);
    // An invalid value is taken as a member with no result, answered by an empty reply.
    if (!result.value.isValid())
        return message.createReply();
    const std::optional<QVariant> value =
        DBusValues::toDBus(result.value, [&](QObject *o) { return pathOf(o, caller); });
    if (!value)
        return message.createErrorReply(errorName(kMemberFailed),
                                        QStringLiteral("The result of %1 cannot be passed on").arg(member));
    return message.createReply(*value);
}

QDBusMessage ComponentServer::Private::properties(const QDBusMessage &message, QObject *object)
{
    const QString caller = message.service();
    const QVariantList args = message.arguments();
    const QString member = message.member();
    const auto pathOfObject = [&](QObject *o) { return pathOf(o, caller); };
    const auto badArguments = [&] {
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("Wrong arguments for ") + member);
    };
    // Get carries (interface, property). The interface argument is not consulted, and the value is
    // wrapped in QDBusVariant to match the "v" out signature.
    if (member == QLatin1String("Get")) {
        if (args.size() != 2)
            return badArguments();
        const QString name = args.at(1).toString();
        const CallResult result = MetaCall::readProperty(object, name);
        if (!result.ok())
            return message.createErrorReply(errorName(result.error), result.errorString);
        const std::optional<QVariant> value = DBusValues::toDBus(result.value, pathOfObject);
        if (!value)
            return message.createErrorReply(errorName(kMemberFailed),
                                            QStringLiteral("The value of %1 cannot be passed on").arg(name));
        return message.createReply(QVariant::fromValue(QDBusVariant(*value)));
    }
    // Set carries (interface, property, value); object paths in the value become objects as in
    // callMethod.
    if (member == QLatin1String("Set")) {
        if (args.size() != 3)
            return badArguments();
        const QVariant value = DBusValues::fromDBus(
            args.at(2), [&](const QString &path) { return objectAt(path, caller, object); });
        const CallResult result = MetaCall::writeProperty(object, args.at(1).toString(), value);
        if (!result.ok())
            return message.createErrorReply(errorName(result.error), result.errorString);
        return message.createReply();
    }
    // The interface argument is ignored. Properties of QObject itself are skipped, as in the
    // introspection data, and a value that cannot travel is silently omitted rather than failing
    // the whole reply.
    if (member == QLatin1String("GetAll")) {
        QVariantMap all;
        const QMetaObject *meta = object->metaObject();
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (!p.isReadable())
                continue;
            if (const std::optional<QVariant> value = DBusValues::toDBus(p.read(object), pathOfObject))
                all.insert(latin1(p.name()), *value);
        }
        return message.createReply(QVariant::fromValue(all));
    }
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + member);
}

QString ComponentServer::Private::introspect(const QString &path) const
{
    const QString root = latin1(kRootPath);
    // The prefixes end in '/', so chopping one character gives the directory nodes themselves,
    // such as "/org/quorcorva/factory".
    const QString factories = latin1(kFactoryPath).chopped(1);
    const QString objects = latin1(kObjectsPath).chopped(1);
    if (path == root)
        return kIntrospectableXml +
               childNodes(QStringList{QStringLiteral("factory"), QStringLiteral("objects")} + named);
    if (path == factories)
        return kIntrospectableXml + childNodes(classes.keys());
    if (path == objects) {
        QStringList names;
        for (const QString &p : byPath.keys())
            names << p.mid(objects.size() + 1);
        names.sort();
        return kIntrospectableXml + childNodes(names);
    }
    if (path.startsWith(latin1(kFactoryPath)) && classes.contains(path.mid(factories.size() + 1)))
        return kIntrospectableXml + kFactoryXml;
    if (const QObject *object = byPath.value(path))
        return kIntrospectableXml + kObjectXml + interfaceXml(object->metaObject());
    // An empty document is what answer turns into UnknownObject.
    return {};
}

ComponentServer::ComponentServer(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this, bus))
{
    // SubPath makes this one virtual object receive calls for every path below the root. Only a
    // server that got the tree is entered in the process table.
    d->registered = d->bus.registerVirtualObject(latin1(kRootPath), d.get(), QDBusConnection::SubPath);
    if (d->registered)
        servers().insert(d->bus.name(), this);
    else
        qCWarning(lcComponents) << "Cannot serve objects on the bus" << d->bus.name()
                                << d->bus.lastError().message();
}

ComponentServer::~ComponentServer()
{
    if (d->registered) {
        d->bus.unregisterObject(latin1(kRootPath), QDBusConnection::UnregisterTree);
        // Another server may have replaced this one under the same connection name, so only its
        // own entry is removed.
        if (servers().value(d->bus.name()) == this)
            servers().remove(d->bus.name());
    }
    // The clients' objects end with the server that made them.
    const QList<QObject *> owned = d->instances.keys();
    d->instances.clear();
    qDeleteAll(owned);
}

QString ComponentServer::factoryPath(const QString &className)
{
    return latin1(kFactoryPath) + className;
}

QString ComponentServer::interfaceName(const QMetaObject *meta)
{
    // With no class info, the namespace is dropped: "qc::Workstation" becomes the prefix plus
    // "Workstation". When there is no ':', lastIndexOf gives -1 and mid(0) keeps the whole name.
    const int info = meta->indexOfClassInfo("D-Bus Interface");
    if (info >= 0)
        return latin1(meta->classInfo(info).value());
    const QString name = latin1(meta->className());
    return latin1(kInterfacePrefix) + name.mid(name.lastIndexOf(u':') + 1);
}

QString ComponentServer::introspectionXml(const QMetaObject *meta)
{
    return kDoctype + QStringLiteral("<node>\n") + interfaceXml(meta) + QStringLiteral("</node>\n");
}

void ComponentServer::addClass(const QString &className, std::function<QObject *()> make)
{
    d->classes.insert(className, std::move(make));
}

QString ComponentServer::exportObject(QObject *object)
{
    // A null object travels as the path that stands for no object.
    if (!object)
        return latin1(kNoObjectPath);
    const auto known = d->paths.constFind(object);
    // Exporting twice gives the same path, so one object has exactly one path.
    if (known != d->paths.constEnd())
        return *known;
    const QString path = newObjectPath();
    d->paths.insert(object, path);
    d->byPath.insert(path, object);
    // The context object is Private, so the connection goes away with the server and the lambda
    // cannot reach a deleted d.
    connect(object, &QObject::destroyed, d.get(), [this, object] { d->forget(object); });
    return path;
}

QString ComponentServer::exportObject(QObject *object, const QString &name)
{
    static const QRegularExpression element(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString path = latin1(kRootPath) + u'/' + name;
    // The name must be one path element ("session" is accepted, "a/b" is not). It must not shadow
    // the two fixed directories, must not already be taken, and the object must have no path yet,
    // since paths holds one path per object.
    if (!object || !element.match(name).hasMatch() || name == QLatin1String("factory") ||
        name == QLatin1String("objects") || d->byPath.contains(path) || d->paths.contains(object))
        return QString();
    d->paths.insert(object, path);
    d->byPath.insert(path, object);
    d->named << name;
    connect(object, &QObject::destroyed, d.get(), [this, object, name] {
        d->named.removeAll(name);
        d->forget(object);
    });
    return path;
}

QObject *ComponentServer::exportedObject(const QString &path) const
{
    return d->byPath.value(path);
}

bool ComponentServer::registerService(const QString &name)
{
    return d->bus.registerService(name);
}

void ComponentServer::setAllowedUid(uint uid)
{
    d->allowedUid = uid;
}

QDBusConnection ComponentServer::bus() const
{
    return d->bus;
}

ComponentServer &ComponentServer::forProcess()
{
    return forBus(QDBusConnection::sessionBus());
}

ComponentServer &ComponentServer::forBus(const QDBusConnection &bus)
{
    if (ComponentServer *server = serving(bus))
        return *server;
    // Lives as long as the application; a later server on the same bus cannot take the tree.
    auto *server = new ComponentServer(bus, QCoreApplication::instance());
    servers().insert(bus.name(), server);
    return *server;
}

ComponentServer *ComponentServer::serving(const QDBusConnection &bus)
{
    // A name may be reused by a new connection after the old one closed.
    ComponentServer *server = servers().value(bus.name()).data();
    // Connection names can be reused, so the unique base name must match too. Otherwise the caller
    // would be handed a server registered on a connection that is gone.
    return server && server->d->bus.baseService() == bus.baseService() ? server : nullptr;
}

} // namespace qc
