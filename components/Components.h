#pragma once

#include "Component.h"
#include "ComponentRegistry.h"

#include <QDBusConnection>
#include <QHash>
#include <functional>

namespace qc {

// Creates automation objects by ProgID: classes this program makes itself
// first, then the registry's in-process plugins (loaded from the program
// directory only, by canonical path) and out-of-process servers (asked on the
// bus, started by D-Bus activation when none runs). A ProgID that is not
// registered, a plugin file that is missing, outside the program directory or
// no component plugin, and a server that cannot start or does not make the
// object all fail with kCannotCreate (429) and a text saying which.
class Components
{
public:
    explicit Components(const QString &programDir,
                        const QString &userRegistry = ComponentRegistry::userRegistryFile());

    Component create(const QString &progId, CallResult *failure = nullptr) const;

    // A class this program makes itself, ahead of the registry.
    void addLocalClass(const QString &progId, std::function<QObject *()> make);
    // The bus for out-of-process servers (default: the session bus).
    void setBus(const QDBusConnection &bus) { m_bus = bus; }
    const ComponentRegistry &registry() const { return m_registry; }

private:
    Component createInProcess(const ComponentEntry &entry, CallResult *failure) const;
    Component createOutOfProcess(const ComponentEntry &entry, CallResult *failure) const;

    ComponentRegistry m_registry;
    QHash<QString, std::function<QObject *()>> m_local; // by upper-case ProgID
    QDBusConnection m_bus;
};

} // namespace qc
