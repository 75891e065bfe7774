#pragma once

#include <QObject>
#include <QStringList>
#include <QtPlugin>

namespace qc {

// What an in-process component library exports: a Qt plugin whose instance
// makes the objects of the ProgIDs it serves. The objects are plain QObjects;
// their Q_INVOKABLE methods and Q_PROPERTYs are their automation members.
class ComponentPlugin
{
public:
    virtual ~ComponentPlugin() = default;
    virtual QStringList progIds() const = 0;
    // A new object for progId (the caller owns it), or nullptr for a ProgID it does not serve.
    virtual QObject *createInstance(const QString &progId) = 0;
};

} // namespace qc

#define QcComponentPlugin_iid "org.quorcorva.ComponentPlugin/1"
Q_DECLARE_INTERFACE(qc::ComponentPlugin, QcComponentPlugin_iid)
