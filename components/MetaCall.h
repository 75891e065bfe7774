#pragma once

#include "CallResult.h"

#include <QMetaMethod>
#include <QObject>
#include <QVariantList>

namespace qc {

// Calls a local object's members by name through its meta-object: the
// Q_INVOKABLE methods and public slots, and its Q_PROPERTYs. Names compare
// without regard to case (an exact match wins); among overloads the one with
// as many parameters as arguments is taken. Each argument is converted to its
// parameter's type; a QObject pointer passes where the parameter is a QObject
// pointer the object inherits from. Methods run in the caller's thread.
namespace MetaCall {

CallResult invoke(QObject *object, const QString &member, const QVariantList &args);
CallResult readProperty(QObject *object, const QString &name);
CallResult writeProperty(QObject *object, const QString &name, const QVariant &value);

// Whether a method is one of the members invoke() calls (QObject's own are not).
bool isMember(const QMetaMethod &method);

// The method invoke() would run, or an invalid one; for servers that describe members.
QMetaMethod findMethod(const QMetaObject *meta, const QString &member, qsizetype argumentCount);

} // namespace MetaCall
} // namespace qc
