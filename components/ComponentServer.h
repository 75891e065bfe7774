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
//   object of the server.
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

    void addClass(const QString &className, std::function<QObject *()> make);
    QString exportObject(QObject *object);
    // Takes the well-known name; false when another process holds it.
    bool registerService(const QString &name);
    void setAllowedUid(uint uid);
    QDBusConnection bus() const;

    // The server a process uses to export the local objects it passes to
    // remote calls (made on first use, on the session bus).
    static ComponentServer &forProcess();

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
