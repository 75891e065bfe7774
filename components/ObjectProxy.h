#pragma once

#include "CallResult.h"

#include <QObject>
#include <QVariantList>

namespace qc {

// An object that stands for one in another process. A Component whose object
// is a proxy sends its calls through it; any other QObject is called directly.
class ObjectProxy : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual CallResult callMember(const QString &member, const QVariantList &args) = 0;
    virtual CallResult readProperty(const QString &name) = 0;
    virtual CallResult writeProperty(const QString &name, const QVariant &value) = 0;
    // Tells the object's server that this reference is let go (a created object is released).
    virtual void release() {}
    // The same remote object as other.
    virtual bool sameRemote(const ObjectProxy &other) const = 0;
};

} // namespace qc
