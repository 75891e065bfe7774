/*
 * Translates a Qt socket error into the host library's error number, then that number into one of
 * the library's three error events. The two steps chain: number() gives what hookEvent() takes.
 */
#include "SocketErrors.h"

#include "qccomm.h"

namespace SocketErrors {

int number(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return kRefused;
    // A peer closing the link counts as an aborted connection: 10053, which hookEvent() turns into
    // QCCOMM_EVENT_ERROR.
    case QAbstractSocket::RemoteHostClosedError:
        return kConnectionAborted;
    case QAbstractSocket::HostNotFoundError:
        return kHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return kTimedOut;
    case QAbstractSocket::NetworkError:
        return kNetworkReset;
    case QAbstractSocket::SocketAccessError:
        return kAccessDenied;
    case QAbstractSocket::SocketResourceError:
        return kNoBufferSpace;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return kUnsupportedOperation;
    case QAbstractSocket::AddressInUseError:
        return kAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return kAddressNotAvailable;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return kSecureChannelFailed;
    // Any error not listed, UnknownSocketError among them, falls to kNetworkDown, which
    // hookEvent() files as QCCOMM_EVENT_OTHER_ERROR.
    default:
        return kNetworkDown;
    }
}

int hookEvent(int number)
{
    switch (number) {
    case kUnsupportedOperation:
    case kNetworkReset:
    case kConnectionAborted:
    case kRefused:
    case kHostNotFound:
    case kTryAgain:
        return QCCOMM_EVENT_ERROR;
    // Timeouts join the not-connected group: SocketTimeoutError gives 10060, then
    // QCCOMM_EVENT_NOT_CONNECTED.
    case kNotConnected:
    case kShutDown:
    case kTimedOut:
        return QCCOMM_EVENT_NOT_CONNECTED;
    // Every other number, such as kAccessDenied or kConnectionReset, gives
    // QCCOMM_EVENT_OTHER_ERROR.
    default:
        return QCCOMM_EVENT_OTHER_ERROR;
    }
}

} // namespace SocketErrors
