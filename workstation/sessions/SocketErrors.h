#pragma once

#include <QAbstractSocket>

// Socket errors carry the numbers the host library groups them by.
namespace SocketErrors {

inline constexpr int kConnectionAborted = 10053;
inline constexpr int kConnectionReset = 10054;
inline constexpr int kTimedOut = 10060;
inline constexpr int kRefused = 10061;
inline constexpr int kHostNotFound = 11001;
// A peer whose TLS certificate failed verification.
inline constexpr int kSecureChannelFailed = 10071;

int number(QAbstractSocket::SocketError error);
// The host library's event for an error number: 6, 11 or 9.
int hookEvent(int number);

} // namespace SocketErrors
