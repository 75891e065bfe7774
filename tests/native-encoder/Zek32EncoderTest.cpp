// CorvaEncode/CorvaDecode as a program that loads libZEK32.so sees them.
#include "zek32.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(Zek32EncoderTest, DefaultOutputPathIsHandedBack)
{
    QTemporaryDir dir;
    const QByteArray input = dir.filePath(QStringLiteral("note.txt")).toUtf8();
    QFile f(QString::fromUtf8(input));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();

    char *output = nullptr;
    // error starts at -1 so the later check proves CorvaEncode wrote 0 on success.
    int32_t error = -1;
    ASSERT_EQ(CorvaEncode(input.constData(), &output, 0, &error), 1);
    EXPECT_EQ(error, 0);
    ASSERT_NE(output, nullptr);
    // With a zero third argument, the output path is the input path with its extension replaced by
    // .B64: note.txt becomes note.B64.
    EXPECT_EQ(QString::fromUtf8(output), dir.filePath(QStringLiteral("note.B64")));

    // The original is removed before decoding, and the default decoded path handed back must still
    // equal it.
    QFile::remove(QString::fromUtf8(input));
    char *decoded = static_cast<char *>(std::calloc(1, 1)); // "" asks for the default too
    ASSERT_EQ(CorvaDecode(output, &decoded, 0, &error), 1);
    EXPECT_STREQ(decoded, input.constData());
    ZekFreeText(output);
    ZekFreeText(decoded);
}

TEST(Zek32EncoderTest, FailureSetsTheCodeAndKeepsTheOutputText)
{
    char *output = nullptr;
    int32_t error = 0;
    // A missing input fails with 0, sets the code to 1 and leaves the output pointer null.
    EXPECT_EQ(CorvaDecode("/nonexistent/file.B64", &output, 0, &error), 0);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(output, nullptr);
    // Null input and null out-pointers just return 0.
    EXPECT_EQ(CorvaEncode(nullptr, nullptr, 0, nullptr), 0);
}
