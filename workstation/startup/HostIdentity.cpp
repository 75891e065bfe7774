/*
 * Reads the local host name, then the first IPv4 address of an interface that is up, from the
 * interfaces themselves. A failed name read stops early with both messages set and name and
 * address empty.
 */
#include "HostIdentity.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <cerrno>
#include <climits>
#include <unistd.h>

HostIdentity HostIdentity::lookup()
{
    HostIdentity id;
    // Zeroed and given one byte less than its size, so the name stays terminated even when
    // gethostname truncates it.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        const int err = errno;
        id.nameError =
            QStringLiteral("Windows Sockets error %1 has occurred.  Unable to successfully get Host Name.")
                .arg(err);
        id.addressError =
            QStringLiteral("Windows Sockets error %1 has occurred. Unable to successfully get Host Name.")
                .arg(err);
        return id;
    }
    id.name = QString::fromLocal8Bit(buffer);

    // The interfaces' own addresses, so no name service is asked: an address
    // of an interface that is up comes first, loopback last.
    QString loopback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &itf : interfaces) {
        // Interfaces that are down are skipped, as are IPv6 addresses below.
        if (!(itf.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : itf.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // Only the first loopback address is kept, as a fallback used when no other address
            // turns up.
            if (a.isLoopback()) {
                if (loopback.isEmpty())
                    loopback = a.toString();
                continue;
            }
            // The first non-loopback IPv4 address found wins and ends the search.
            id.address = a.toString();
            return id;
        }
    }
    id.address = loopback;
    // With no IPv4 address at all the address stays empty and the operator gets a message.
    if (id.address.isEmpty())
        id.addressError =
            QStringLiteral("Windows Sockets are not responding. Unable to successfully get Host Name.");
    return id;
}
