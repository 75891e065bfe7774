#pragma once

#include <QByteArrayView>
#include <cstdint>

// Constants of the host wire protocol (docs/host-protocol.md).
//
//   frame   := length:u16le type:u8 flags:u8 payload
//   length  counts the whole frame, its own two bytes included (4 .. 65535)
//   flags   bit 0 "more": the message continues in the next frame, which has the
//           same type; every other bit is 0
//   message payload := field*      (the payloads of its frames, concatenated)
//   field   := size:u32le bytes
namespace qcproto {

inline constexpr quint16 kProtocolVersion = 1;
inline constexpr int kLengthSize = 2;
inline constexpr int kHeaderSize = 4;
inline constexpr int kMaxFrameSize = 65535;
inline constexpr int kMaxFramePayload = kMaxFrameSize - kHeaderSize;
// A message bigger than this is refused, so a lying peer cannot make us buffer
// without end.
inline constexpr qsizetype kMaxMessageSize = 32 * 1024 * 1024;
inline constexpr quint8 kFlagMore = 0x01;

// Field separator inside command, submit and screen texts (U+0081 in UTF-8).
inline constexpr char16_t kFieldSeparator = u'\u0081';
inline constexpr QByteArrayView kFieldSeparatorUtf8{"\xC2\x81", 2};

enum class MessageType : quint8
{
    // workstation to host
    Hello = 0x01,        // version, client name, task id
    ClientState = 0x02,  // name, value, name, value ...
    Command = 0x03,      // service name, command text, forced ("0" or "1")
    SignOn = 0x04,       // user, password
    SignOnCancel = 0x05, // (none)
    Close = 0x06,        // (none)
    RuleFromFile = 0x07, // session id, rule file, rule key, file content

    // host to workstation
    Welcome = 0x81,       // version, host name
    Error = 0x82,         // code, text
    SessionId = 0x83,     // session id
    OutputRecord = 0x84,  // record text
    File = 0x85,          // file name, content
    Value = 0x86,         // name, value
    SignOnRequest = 0x87, // (none)
    WindowEnd = 0x88,     // code ("1" all, "2" the top one)
    RuleRecord = 0x89,    // content
};

// Codes of the Error message.
inline constexpr int kErrorVersion = 1;
inline constexpr int kErrorProtocol = 2;
inline constexpr int kErrorSignOn = 3;

bool isKnownType(quint8 type);
bool isClientType(MessageType type);
const char *typeName(MessageType type);

} // namespace qcproto
