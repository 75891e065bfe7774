#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

namespace qc {

// Serves local objects to other processes on a D-Bus connection.
//
// - A creatable class answers CreateInstance() on factoryPath(className)
//   (interface org.quorcorva.ClassFactory) with the path of a new object. The
//   object belongs to the client that asked: it is deleted when that client
//   calls Release() on it (interface org.quorcorva.Object) or leaves the bus.
// - An object handed out as a reference (a session) is exported under a path
//   of its own for as long as it lives; the same object keeps its path.
// - Each object's Q_INVOKABLE methods and Q_PROPERTYs are its D-Bus methods and
//   properties (org.freedesktop.DBus.Properties), in an interface named
//   "org.quorcorva." + its class name, described by Introspect. Members are
//   found as MetaCall finds them. Object references travel as object paths:
//   a path in a call names an object of the caller, a path in a reply an
//   object of the server; either side may hand back a path the other gave
//   it. Paths name their process ("/org/quorcorva/objects/<pid>_<n>"), so a
//   path of one side is never taken for one of the other.
// - Only callers running as the allowed uid (by default this process's) get
//   an answer; any other gets org.freedesktop.DBus.Error.AccessDenied. The
//   bus's own policy is not relied upon.
class ComponentServer : public QObject
{
    Q_OBJECT
public:
    explicit ComponentServer(const QDBusConnection &bus, QObject *parent = nullptr);
    ~ComponentServer() override;

    static QString factoryPath(const QString &className); // "/org/quorcorva/factory/<className>"
    // The D-Bus interface of a class: its Q_CLASSINFO("D-Bus Interface", ...)
    // or "org.quorcorva." + its class name.
    static QString interfaceName(const QMetaObject *meta);
    // The introspection document of a class's interface, as clients are given it.
    static QString introspectionXml(const QMetaObject *meta);

    void addClass(const QString &className, std::function<QObject *()> make);
    QString exportObject(QObject *object);
    // A standing object under a name of its own ("/org/quorcorva/<name>"), so
    // clients that hold no references (a shell's one-off calls) find it; ""
    // when the name is taken or not one path element.
    QString exportObject(QObject *object, const QString &name);
    // The object exported under path, or null.
    QObject *exportedObject(const QString &path) const;
    // Takes the well-known name; false when another process holds it.
    bool registerService(const QString &name);
    void setAllowedUid(uint uid);
    QDBusConnection bus() const;

    // The server a process uses to export the local objects it passes to
    // remote calls (made on first use, on the session bus).
    static ComponentServer &forProcess();
    // The same for another bus: the server made on that connection, else a new one.
    static ComponentServer &forBus(const QDBusConnection &bus);
    // The server made on that connection, or null.
    static ComponentServer *serving(const QDBusConnection &bus);

Q_SIGNALS:
    // A client's CreateInstance made object; it is deleted after released().
    void instanceCreated(QObject *object);
    void instanceReleased(QObject *object);
    // A caller of another uid was turned away.
    void callRefused(const QString &sender, uint uid);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace qc
