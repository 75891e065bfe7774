#pragma once

#include <QMetaType>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

// Values between QVariants as our members take them and the types D-Bus
// carries. Object references become object paths and back through the
// functions given: who owns a path depends on the direction of the message.
namespace qc::DBusValues {

// The path that stands for an object, or nullopt when it cannot be passed.
using PathOf = std::function<std::optional<QString>(QObject *object)>;
// The object a path stands for.
using ObjectAt = std::function<QObject *(const QString &path)>;

// nullopt when the value cannot travel (an object of a third process, a type
// D-Bus has no form for). An empty value travels as an empty text.
std::optional<QVariant> toDBus(const QVariant &value, const PathOf &pathOf);
QVariant fromDBus(const QVariant &value, const ObjectAt &objectAt);

// The D-Bus signature a parameter of this type is described with.
QString signature(QMetaType type);

} // namespace qc::DBusValues
