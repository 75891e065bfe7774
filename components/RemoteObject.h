#pragma once

#include "ObjectProxy.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <optional>

namespace qc {

class ComponentServer;

// An object of another process, reached on the bus by its owner's unique name
// and its path (so a restarted server is never mistaken for the old one).
// Calls block for at most the call timeout while this thread's events run,
// so the other side may call back in. A server that has gone answers kServerGone.
class RemoteObject : public ObjectProxy
{
    Q_OBJECT
public:
    // owned: the object was created for us and is released with release().
    RemoteObject(const QDBusConnection &bus, const QString &service, const QString &path,
                 const QString &interface, bool owned, QObject *parent = nullptr);
    ~RemoteObject() override;

    CallResult callMember(const QString &member, const QVariantList &args) override;
    CallResult readProperty(const QString &name) override;
    CallResult writeProperty(const QString &name, const QVariant &value) override;
    void release() override;
    bool sameRemote(const ObjectProxy &other) const override;

    const QString &service() const { return m_service; }
    const QString &path() const { return m_path; }
    // How long a call waits for its answer (default 25 s).
    static void setCallTimeout(int milliseconds);
    static int callTimeout();
    // One call on bus, answered within the call timeout while this thread's events run.
    static QDBusMessage waitForReply(const QDBusConnection &bus, const QDBusMessage &message);

private:
    CallResult send(const QDBusMessage &message) const;
    std::optional<QString> pathOf(QObject *object) const;

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
    bool m_owned;
};

} // namespace qc
