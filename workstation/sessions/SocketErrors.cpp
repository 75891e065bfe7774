#include "SocketErrors.h"

namespace SocketErrors {

int number(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return kRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return kConnectionAborted;
    case QAbstractSocket::HostNotFoundError:
        return kHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return kTimedOut;
    case QAbstractSocket::NetworkError:
        return 10052;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10043;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return kSecureChannelFailed;
    default:
        return 10050;
    }
}

int hookEvent(int number)
{
    switch (number) {
    case 10043:
    case 10052:
    case 10053:
    case 10061:
    case 11001:
    case 11002:
        return 6;
    case 10057:
    case 10058:
    case 10060:
        return 11;
    default:
        return 9;
    }
}

} // namespace SocketErrors
