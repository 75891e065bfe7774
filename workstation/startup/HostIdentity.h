#pragma once

#include <QString>

// The local host name and its first IPv4 address, sent to the host with the
// client state. Failures give empty text and a message for the operator.
struct HostIdentity
{
    QString name;
    QString address;
    QString nameError;    // message when the name could not be read
    QString addressError; // message when no address was found

    static HostIdentity lookup();
};
