#pragma once

#include "CallResult.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

namespace qc {

// A late-bound handle to one automation object: members are called and
// properties read or written by name, whether the object lives in this process
// (a QObject whose Q_INVOKABLE methods and Q_PROPERTYs are its members) or in
// another one (an ObjectProxy). Names compare without regard to case.
//
// Copies share the object. A handle made with adopt() owns it: when the last
// copy goes, a local object is deleted and a remote one released. A handle
// made with fromObject() does not: the object's owner keeps it alive, and the
// handle turns null when the object is deleted.
//
// Object references travel as QObject pointers inside the QVariants of
// arguments and results (QVariant::fromValue(component.object())); a result
// that holds one is taken with fromResult().
class Component
{
public:
    Component() = default;
    static Component fromObject(QObject *object);
    static Component adopt(QObject *object);
    // The object reference a call returned, owned by the handle when the
    // object is a proxy made for that result; null when the value is no object.
    static Component fromResult(const QVariant &value);

    bool isNull() const { return m_object.isNull(); }
    QObject *object() const { return m_object.data(); }
    bool isRemote() const;
    // The reference as an argument value.
    QVariant reference() const { return QVariant::fromValue(object()); }

    CallResult call(const QString &member, const QVariantList &args = {}) const;
    CallResult property(const QString &name) const;
    CallResult setProperty(const QString &name, const QVariant &value) const;

    // The same object (for proxies: the same remote object).
    bool operator==(const Component &other) const;
    bool operator!=(const Component &other) const { return !(*this == other); }

private:
    std::shared_ptr<QObject> m_owner;
    QPointer<QObject> m_object;
};

} // namespace qc
