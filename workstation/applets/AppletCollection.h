#pragma once

#include "components/Component.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The applets one session started: `theApplets` by name, names compared
// without case, and `theAppletKeys`, each name as its caller gave it, in the
// order the applets were stored (closing goes from the last to the first).
class AppletCollection
{
public:
    // The applet stored under the name, or a null handle.
    qc::Component find(const QString &name) const { return theApplets.value(name.toUpper()); }
    // Any applet under the name goes first; the new one is the last stored.
    void store(const qc::Component &applet, const QString &name);
    // Out of both collections; the handle, or null when none was stored.
    qc::Component take(const QString &name);
    const QStringList &keys() const { return theAppletKeys; }
    bool isEmpty() const { return theAppletKeys.isEmpty(); }

private:
    QHash<QString, qc::Component> theApplets; // by upper-case name
    QStringList theAppletKeys;
};
