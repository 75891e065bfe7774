#pragma once

#include "CallResult.h"

#include <QDBusError>
#include <QString>

// The names the component layer uses on the bus, and how its error numbers
// travel as D-Bus error names.
namespace qc::DBusNames {

inline constexpr char kRootPath[] = "/org/quorcorva";
inline constexpr char kFactoryPath[] = "/org/quorcorva/factory/";
inline constexpr char kObjectsPath[] = "/org/quorcorva/objects/";
inline constexpr char kInterfacePrefix[] = "org.quorcorva.";
inline constexpr char kFactoryInterface[] = "org.quorcorva.ClassFactory";
inline constexpr char kObjectInterface[] = "org.quorcorva.Object";
inline constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
inline constexpr char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
inline constexpr char kNoObjectPath[] = "/"; // a null object reference

// "org.quorcorva.Error.NoSuchMember" and its kin for our numbers; the
// standard name for a refused caller.
QString errorName(int error);
// The number a caller sees for a D-Bus error: ours by name, the bus's own by meaning.
int errorNumber(const QDBusError &error);

} // namespace qc::DBusNames
