// Decoding never crashes on any file, and decode(encode(x)) gives x back but
// for trailing "=" bytes, which the format cannot tell from padding.
#include "encoder/CorvaCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray decoded = zek::CorvaCodec::decode(bytes);
    if (bytes.size() >= zek::CorvaCodec::kHeaderSize &&
        decoded.size() > 3 * ((bytes.size() - zek::CorvaCodec::kHeaderSize) / 4))
        std::abort();
    zek::CorvaCodec::storedName(bytes);

    const QByteArray encoded = zek::CorvaCodec::encode(bytes, QStringLiteral("fuzz.bin"));
    QByteArray expected = bytes;
    QByteArray back = zek::CorvaCodec::decode(encoded);
    for (int i = 0; i < 2 && expected.endsWith('=') && expected.size() > back.size(); ++i)
        expected.chop(1);
    if (back != expected)
        std::abort();
    return 0;
}
