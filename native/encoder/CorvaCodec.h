#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zek {

// The text-safe file format of CorvaEncode/CorvaDecode.
//
// Layout (bytes, no line breaks):
//   offset  0, 10 bytes: "BASE64" and 4 spaces
//   offset 10, 33 bytes: the source file's name, padded with spaces (cut to 33 bytes)
//   offset 43,  5 bytes: "BEGIN"
//   offset 48: groups of 4 characters, each from "0" (48) to "o" (111)
// A group holds 3 data bytes b0 b1 b2 as v = b0 + 256*b1 + 65536*b2, written as
// 48 + the four 6-bit digits of v, lowest first. Data whose length is not a
// multiple of 3 are padded with one or two "=" bytes; the decoder drops up to
// two "=" bytes from the end, so data that end in "=" themselves lose them (the
// format keeps no length). A trailing partial group is ignored and digits are
// masked to 6 bits; the header text is not checked.
class CorvaCodec
{
public:
    static constexpr qsizetype kHeaderSize = 48;
    static constexpr qsizetype kNameSize = 33;

    // Whole buffers. Both throw std::bad_alloc when memory runs out.
    // Header and groups.
    static QByteArray encode(QByteArrayView data, const QString &fileName);
    // The data after the header, padding removed; empty for a file shorter than
    // the header.
    static QByteArray decode(QByteArrayView encoded);
    // The name field of the header without its trailing spaces.
    static QString storedName(QByteArrayView encoded);

    // Pieces for streaming.
    static QByteArray header(const QString &fileName);
    // groups * 3 bytes of in -> groups * 4 characters at out.
    static void encodeGroups(const char *in, qsizetype groups, char *out);
    // The last 1 or 2 bytes of the data, padded, as one group of 4 characters.
    static void encodeLastGroup(QByteArrayView rest, char *out);
    // groups * 4 characters of in -> groups * 3 bytes at out.
    static void decodeGroups(const char *in, qsizetype groups, char *out);
    // How many bytes the end of the decoded data loses as padding (0 to 2).
    static qsizetype paddingAtEnd(QByteArrayView decoded);
};

} // namespace zek
