#pragma once

#include <QAbstractSocket>

// Socket errors carry the numbers the host library groups them by.
namespace SocketErrors {

inline constexpr int kAccessDenied = 10013;
inline constexpr int kNotSocket = 10038;
inline constexpr int kUnsupportedOperation = 10043;
inline constexpr int kAddressInUse = 10048;
inline constexpr int kAddressNotAvailable = 10049;
inline constexpr int kNetworkDown = 10050;
inline constexpr int kNetworkReset = 10052;
inline constexpr int kConnectionAborted = 10053;
inline constexpr int kConnectionReset = 10054;
inline constexpr int kNoBufferSpace = 10055;
inline constexpr int kNotConnected = 10057;
inline constexpr int kShutDown = 10058;
inline constexpr int kTimedOut = 10060;
inline constexpr int kRefused = 10061;
inline constexpr int kHostNotFound = 11001;
inline constexpr int kTryAgain = 11002;
// A peer whose TLS certificate failed verification.
inline constexpr int kSecureChannelFailed = 10071;

int number(QAbstractSocket::SocketError error);
// The host library's event for an error number: QCCOMM_EVENT_ERROR, _NOT_CONNECTED or _OTHER_ERROR.
int hookEvent(int number);

} // namespace SocketErrors
