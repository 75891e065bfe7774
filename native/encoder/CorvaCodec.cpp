/*
 * Converts bytes to and from the format described in the header: each 3 data bytes become 4
 * characters, looked up 12 bits at a time in a table of character pairs built at compile time.
 * encode writes the 48-byte header, runs encodeGroups over the whole groups and encodeLastGroup
 * over a padded tail. decode runs decodeGroups and strips trailing padding with paddingAtEnd. The
 * pieces are public so a stream can apply the same steps chunk by chunk.
 */
#include "encoder/CorvaCodec.h"

#include "text/FileText.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zek {

namespace {

constexpr char kPadding = '=';
constexpr qsizetype kNameOffset = 10;
constexpr qsizetype kBeginOffset = 43;

// The two characters of every 12-bit half of a group, lowest digit first, as
// they lie in memory (little-endian).
static_assert(std::endian::native == std::endian::little, "the pair table is laid out little-endian");
// For v = 255 the low digit is 255 & 63 = 63, giving 'o' (111), and the high digit is 255 >> 6 =
// 3, giving '3' (51). The entry 111 | 51 << 8 lies in memory as 'o' then '3'.
constexpr std::array<std::uint16_t, 4096> kPairs = [] {
    std::array<std::uint16_t, 4096> pairs{};
    for (unsigned v = 0; v < 4096; ++v)
        pairs[v] = std::uint16_t((48 + (v & 63)) | ((48 + (v >> 6)) << 8));
    return pairs;
}();

inline std::uint32_t digit(unsigned char c)
{
    // Subtracting 48 and masking folds any byte into a 6-bit digit, so a character outside
    // '0'..'o' decodes to some value instead of failing; 'A' (65), for example, gives 17.
    return (c - 48u) & 63u;
}

} // namespace

QByteArray CorvaCodec::header(const QString &fileName)
{
    QByteArray out(kHeaderSize, ' ');
    std::memcpy(out.data(), "BASE64", 6);
    const QByteArray name = utf8Prefix(fileName, kNameSize);
    std::memcpy(out.data() + kNameOffset, name.constData(), size_t(name.size()));
    std::memcpy(out.data() + kBeginOffset, "BEGIN", 5);
    return out;
}

void CorvaCodec::encodeGroups(const char *in, qsizetype groups, char *out)
{
    const auto *b = reinterpret_cast<const unsigned char *>(in);
    qsizetype g = 0;
    // Two groups per step from one 8-byte load, while 8 bytes are there to load.
    for (; g + 2 < groups; g += 2, b += 6, out += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, b, 8);
        // Bits 0-23 are the first group and bits 24-47 the second. Each 12-bit slice gives two
        // characters, so four slices fill 8 characters; bits 48-63 are ignored.
        const std::uint64_t chars = std::uint64_t(kPairs[bytes & 0xFFF]) |
                                    std::uint64_t(kPairs[(bytes >> 12) & 0xFFF]) << 16 |
                                    std::uint64_t(kPairs[(bytes >> 24) & 0xFFF]) << 32 |
                                    std::uint64_t(kPairs[(bytes >> 36) & 0xFFF]) << 48;
        std::memcpy(out, &chars, 8);
    }
    for (; g < groups; ++g, b += 3, out += 4) {
        const std::uint32_t v = b[0] | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16);
        const std::uint32_t chars = kPairs[v & 0xFFF] | (std::uint32_t(kPairs[v >> 12]) << 16);
        std::memcpy(out, &chars, 4);
    }
}

void CorvaCodec::encodeLastGroup(QByteArrayView rest, char *out)
{
    // Filling the missing bytes with '=' lets the ordinary group path encode the tail, and the
    // decoder strips these same bytes. At most 2 bytes are copied, so a longer view adds only its
    // first two.
    char last[3] = {kPadding, kPadding, kPadding};
    std::memcpy(last, rest.data(), size_t(std::min<qsizetype>(rest.size(), 2)));
    encodeGroups(last, 1, out);
}

void CorvaCodec::decodeGroups(const char *in, qsizetype groups, char *out)
{
    const auto *c = reinterpret_cast<const unsigned char *>(in);
    for (qsizetype g = 0; g < groups; ++g, c += 4, out += 3) {
        // This is the inverse of encoding: '1', '0', '0', '0' gives v = 1, that is, the bytes 1,
        // 0, 0.
        const std::uint32_t v = digit(c[0]) | (digit(c[1]) << 6) | (digit(c[2]) << 12) | (digit(c[3]) << 18);
        out[0] = char(v & 0xFF);
        out[1] = char((v >> 8) & 0xFF);
        out[2] = char(v >> 16);
    }
}

qsizetype CorvaCodec::paddingAtEnd(QByteArrayView decoded)
{
    qsizetype n = 0;
    // This stops at 2 because a tail never gains more than two pad bytes, so data ending in "==="
    // lose only two of them.
    while (n < 2 && n < decoded.size() && decoded.at(decoded.size() - 1 - n) == kPadding)
        ++n;
    return n;
}

QByteArray CorvaCodec::encode(QByteArrayView data, const QString &fileName)
{
    const qsizetype whole = data.size() / 3;
    // groups rounds up: 4 data bytes give whole = 1 and groups = 2, so the output is 48 + 8 bytes.
    const qsizetype groups = (data.size() + 2) / 3;
    QByteArray out = header(fileName);
    out.resize(kHeaderSize + 4 * groups);
    encodeGroups(data.data(), whole, out.data() + kHeaderSize);
    if (whole < groups)
        encodeLastGroup(data.sliced(3 * whole), out.data() + kHeaderSize + 4 * whole);
    return out;
}

QByteArray CorvaCodec::decode(QByteArrayView encoded)
{
    if (encoded.size() < kHeaderSize)
        return {};
    // Integer division drops a trailing partial group: 48 + 9 characters give 2 groups, and 6
    // bytes before padding is removed.
    const qsizetype groups = (encoded.size() - kHeaderSize) / 4;
    QByteArray out(3 * groups, Qt::Uninitialized);
    decodeGroups(encoded.data() + kHeaderSize, groups, out.data());
    out.chop(paddingAtEnd(out));
    return out;
}

QString CorvaCodec::storedName(QByteArrayView encoded)
{
    if (encoded.size() <= kNameOffset)
        return {};
    // The length is cut to what follows offset 10, so an input shorter than the full header still
    // yields a partial name.
    QByteArray field =
        encoded.sliced(kNameOffset, std::min(kNameSize, encoded.size() - kNameOffset)).toByteArray();
    while (field.endsWith(' '))
        field.chop(1);
    return decodeFileText(field);
}

} // namespace zek
