#include "encoder/CorvaCodec.h"

#include "text/FileText.h"

#include <cstdint>
#include <cstring>

namespace zek {

namespace {

constexpr char kPadding = '=';
constexpr qsizetype kNameOffset = 10;
constexpr qsizetype kBeginOffset = 43;

inline void encodeGroup(const unsigned char *in, char *out)
{
    const std::uint32_t v = in[0] | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16);
    out[0] = char(48 + (v & 63));
    out[1] = char(48 + ((v >> 6) & 63));
    out[2] = char(48 + ((v >> 12) & 63));
    out[3] = char(48 + (v >> 18));
}

inline void decodeGroup(const unsigned char *in, char *out)
{
    const std::uint32_t v = ((in[0] - 48u) & 63) | (((in[1] - 48u) & 63) << 6) |
                            (((in[2] - 48u) & 63) << 12) | (((in[3] - 48u) & 63) << 18);
    out[0] = char(v & 0xFF);
    out[1] = char((v >> 8) & 0xFF);
    out[2] = char(v >> 16);
}

} // namespace

QByteArray CorvaCodec::encode(QByteArrayView data, const QString &fileName)
{
    const qsizetype groups = (data.size() + 2) / 3;
    QByteArray out(kHeaderSize + 4 * groups, ' ');
    char *o = out.data();
    std::memcpy(o, "BASE64", 6);
    const QByteArray name = utf8Prefix(fileName, kNameSize);
    std::memcpy(o + kNameOffset, name.constData(), size_t(name.size()));
    std::memcpy(o + kBeginOffset, "BEGIN", 5);
    o += kHeaderSize;

    const auto *in = reinterpret_cast<const unsigned char *>(data.data());
    const qsizetype whole = data.size() / 3;
    for (qsizetype g = 0; g < whole; ++g)
        encodeGroup(in + 3 * g, o + 4 * g);
    if (const qsizetype rest = data.size() - 3 * whole) {
        unsigned char last[3] = {kPadding, kPadding, kPadding};
        std::memcpy(last, in + 3 * whole, size_t(rest));
        encodeGroup(last, o + 4 * whole);
    }
    return out;
}

QByteArray CorvaCodec::decode(QByteArrayView encoded)
{
    if (encoded.size() < kHeaderSize)
        return {};
    const qsizetype groups = (encoded.size() - kHeaderSize) / 4;
    QByteArray out(3 * groups, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const unsigned char *>(encoded.data()) + kHeaderSize;
    char *o = out.data();
    for (qsizetype g = 0; g < groups; ++g)
        decodeGroup(in + 4 * g, o + 3 * g);
    for (int dropped = 0; dropped < 2 && out.endsWith(kPadding); ++dropped)
        out.chop(1);
    return out;
}

QString CorvaCodec::storedName(QByteArrayView encoded)
{
    if (encoded.size() <= kNameOffset)
        return {};
    QByteArray field =
        encoded.sliced(kNameOffset, std::min(kNameSize, encoded.size() - kNameOffset)).toByteArray();
    while (field.endsWith(' '))
        field.chop(1);
    return decodeFileText(field);
}

} // namespace zek
