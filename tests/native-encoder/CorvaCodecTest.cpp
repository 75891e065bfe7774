#include "encoder/CorvaCodec.h"

#include <gtest/gtest.h>

using zek::CorvaCodec;

namespace {

QByteArray header(const QByteArray &name)
{
    return "BASE64    " + name.leftJustified(33, ' ', true) + "BEGIN";
}

} // namespace

TEST(CorvaCodecTest, GroupsPaddingAndHeaderBuiltByHand)
{
    // "Man": v = 77 + 256*97 + 65536*110 = 7233869 -> digits 13, 5, 38, 27.
    // "A==": v = 65 + 256*61 + 65536*61 -> digits 1, 53, 19, 15.
    const QByteArray data("Man\xff\xff\xff\0\0\0A", 10);
    EXPECT_EQ(CorvaCodec::encode(data, QStringLiteral("data.bin")), header("data.bin") + "=5VKoooo00001eC?");
    EXPECT_EQ(CorvaCodec::encode({}, QStringLiteral("empty")), header("empty"));
}

TEST(CorvaCodecTest, RoundTripsOfLengthsZeroToSeven)
{
    const QByteArray source("\x01\xfe\x7f\x80\x00\x3e\xc3\xa9", 8);
    for (int n = 0; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const QByteArray data = source.left(n);
        const QByteArray encoded = CorvaCodec::encode(data, QStringLiteral("f"));
        EXPECT_EQ(encoded.size(), CorvaCodec::kHeaderSize + 4 * ((n + 2) / 3));
        for (const char c : encoded.mid(CorvaCodec::kHeaderSize)) {
            EXPECT_GE(c, '0');
            EXPECT_LE(c, 'o');
        }
        EXPECT_EQ(CorvaCodec::decode(encoded), data);
    }
}

TEST(CorvaCodecTest, TrailingEqualsBytesAreTakenForPadding)
{
    // The format keeps no length: data ending in "=" lose up to two of them.
    struct Case
    {
        QByteArray data;
        QByteArray decoded;
    };
    const Case cases[] = {{"ab=", "ab"}, {"a==", "a"}, {"===", "="}, {"abc=", "abc="}, {"x=y=", "x=y="}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        EXPECT_EQ(CorvaCodec::decode(CorvaCodec::encode(c.data, QStringLiteral("f"))), c.decoded);
    }
}

TEST(CorvaCodecTest, BadInputDecodesByTheFormatRules)
{
    // Characters outside "0".."o" are masked to 6 bits: "~" is 14, so v = 14 * 266305 = 0x38E38E.
    EXPECT_EQ(CorvaCodec::decode(header("x").append("~~~~")), QByteArray("\x8e\xe3\x38"));
    // A trailing partial group is ignored; the header text is not checked.
    EXPECT_EQ(CorvaCodec::decode(header("x").append("=5VK12")), QByteArray("Man"));
    EXPECT_EQ(CorvaCodec::decode(QByteArray(48, 'z').append("=5VK")), QByteArray("Man"));
    EXPECT_EQ(CorvaCodec::decode(header("x").left(47)), QByteArray());
}

TEST(CorvaCodecTest, StoredNameIsCutToTheHeaderField)
{
    const QString longName = QString(40, QLatin1Char('n')) + QStringLiteral(".txt");
    const QByteArray encoded = CorvaCodec::encode("abc", longName);
    EXPECT_EQ(encoded.mid(10, 33), QByteArray(33, 'n'));
    EXPECT_EQ(CorvaCodec::storedName(encoded), QString(33, QLatin1Char('n')));
    // A UTF-8 name is never cut inside a character.
    const QString umlauts = QString(20, QChar(0xE4));
    EXPECT_EQ(CorvaCodec::storedName(CorvaCodec::encode("", umlauts)), QString(16, QChar(0xE4)));
}
