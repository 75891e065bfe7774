/*
 * Translates between the component layer's error numbers and D-Bus error names in both directions,
 * through one shared table, so a number sent as a name by errorName comes back as the same number
 * through errorNumber. Bus-level failures with no entry in the table are grouped by meaning
 * instead.
 */
#include "DBusNames.h"

#include <array>

namespace qc::DBusNames {
namespace {

struct NamedError
{
    int error;
    const char *name;
};

// Each number and each name appears once, so a lookup in either direction finds at most one entry.
constexpr std::array kOwnErrors{
    NamedError{kPermissionDenied, "org.freedesktop.DBus.Error.AccessDenied"},
    NamedError{kCannotCreate, "org.quorcorva.Error.CannotCreate"},
    NamedError{kNoSuchMember, "org.quorcorva.Error.NoSuchMember"},
    NamedError{kMemberFailed, "org.quorcorva.Error.MemberFailed"},
    NamedError{kBadArguments, "org.quorcorva.Error.BadArguments"},
    NamedError{kServerGone, "org.quorcorva.Error.ServerGone"},
};

} // namespace

QString errorName(int error)
{
    for (const NamedError &e : kOwnErrors) {
        if (e.error == error)
            return QString::fromLatin1(e.name);
    }
    // A number missing from the table travels as the generic member-failure name.
    return QStringLiteral("org.quorcorva.Error.MemberFailed");
}

int errorNumber(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Disconnected:
    case QDBusError::UnknownObject:
    case QDBusError::NoServer:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return kServerGone;
    case QDBusError::AccessDenied:
        return kPermissionDenied;
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownProperty:
    case QDBusError::PropertyReadOnly:
        return kNoSuchMember;
    case QDBusError::InvalidArgs:
    case QDBusError::InvalidSignature:
        return kBadArguments;
    default:
        break;
    }
    // Errors Qt has no specific type for are matched by name: the bus's own NameHasNoOwner first,
    // then this table, else kMemberFailed.
    const QString name = error.name();
    if (name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return kServerGone;
    for (const NamedError &e : kOwnErrors) {
        if (name == QLatin1String(e.name))
            return e.error;
    }
    return kMemberFailed;
}

} // namespace qc::DBusNames
