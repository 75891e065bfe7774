/*
 * Tests zek::CorvaFile, which writes a file's CorvaCodec encoding to disk and decodes such files
 * back. An empty output path is filled in from the input name when encoding, or from the name
 * stored in the header when decoding. The fixture gives each test its own temporary directory.
 * read returns "<missing>" for an unreadable file, so a missing output fails a comparison visibly.
 * known.B64 holds the expected encoding of a fixed 10-byte input.
 */
#include "encoder/CorvaFile.h"

#include "encoder/CorvaCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zek::CorvaError;
using zek::CorvaFile;

namespace {

class CorvaFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Creates or overwrites the file in the temporary directory and returns its path. If opening
    // fails the test is marked failed but goes on.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static QByteArray knownFile() { return read(QStringLiteral(QC_TEST_DATA_DIR "/known.B64")); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CorvaFileTest, KnownFileByteForByte)
{
    // With no output given, encode writes data.B64 next to the input.
    const QString input = write(QStringLiteral("data.bin"), QByteArray("Man\xff\xff\xff\0\0\0A", 10));
    QString output;
    ASSERT_EQ(CorvaFile::encode(input, output), CorvaError::None);
    EXPECT_EQ(output, path(QStringLiteral("data.B64")));
    EXPECT_EQ(read(output), knownFile());

    // The input is removed first, so the decoded file's bytes can only come from the copy.
    // Decoding it writes under the stored name data.bin in the copy's directory.
    QFile::remove(input);
    const QString copy = write(QStringLiteral("copy.B64"), knownFile());
    QString decoded;
    ASSERT_EQ(CorvaFile::decode(copy, decoded), CorvaError::None);
    EXPECT_EQ(decoded, input);
    EXPECT_EQ(read(decoded), QByteArray("Man\xff\xff\xff\0\0\0A", 10));
}

TEST_F(CorvaFileTest, RoundTripsWithGivenOutputs)
{
    for (int n = 0; n <= 7; ++n) {
        SCOPED_TRACE(n);
        // Lengths 0 to 7 cover the empty file and every remainder of the length modulo 3.
        const QByteArray data = QByteArray("q\x00\xff\x41\x3c\x80\x0a", 7).left(n);
        QString encoded = path(QStringLiteral("out.enc")), decoded = path(QStringLiteral("out.dec"));
        ASSERT_EQ(CorvaFile::encode(write(QStringLiteral("in"), data), encoded), CorvaError::None);
        ASSERT_EQ(CorvaFile::decode(encoded, decoded), CorvaError::None);
        EXPECT_EQ(read(decoded), data);
    }
}

TEST_F(CorvaFileTest, StreamedFilesMatchTheWholeBufferFormat)
{
    // Sizes around the streaming piece (65536 groups), ending in "=" bytes that
    // must be dropped only at the very end.
    const qsizetype piece = 3 * 65536;
    // piece is 196608 bytes, 65536 groups of three. The sizes fall just under, on and over one
    // piece, and past two pieces.
    for (const qsizetype size : {piece - 1, piece, piece + 1, 2 * piece + 2}) {
        SCOPED_TRACE(size);
        QByteArray data(size, Qt::Uninitialized);
        // A varying byte pattern, so groups from different positions differ.
        for (qsizetype i = 0; i < size; ++i)
            data[i] = char((i * 7919) >> 3);
        // An "=" just before a piece boundary must survive, because only the end of the file is
        // treated as padding.
        data[std::min(piece, size) - 2] = '=';
        data[size - 1] = '=';
        QString encoded = path(QStringLiteral("big.enc")), decoded = path(QStringLiteral("big.dec"));
        ASSERT_EQ(CorvaFile::encode(write(QStringLiteral("big.bin"), data), encoded), CorvaError::None);
        // The streamed file must equal the whole-buffer encoding, and its decoding the
        // whole-buffer decoding.
        EXPECT_EQ(read(encoded), zek::CorvaCodec::encode(data, QStringLiteral("big.bin")));
        ASSERT_EQ(CorvaFile::decode(encoded, decoded), CorvaError::None);
        EXPECT_EQ(read(decoded), zek::CorvaCodec::decode(read(encoded)));
        // The exact round trip holds only here. E.g. size 196609 ends in one data "=" plus two
        // padding bytes, and only the padding is dropped. With other remainders the final data "="
        // is read as padding.
        if (size % 3 == 1) { // both padding bytes are dropped, the data's own "=" stays
            EXPECT_EQ(read(decoded), data);
        }
    }
}

TEST_F(CorvaFileTest, DefaultOutputsFollowTheFileName)
{
    const QString input = write(QStringLiteral("report.txt"), "report body");
    QString encoded;
    ASSERT_EQ(CorvaFile::encode(input, encoded), CorvaError::None);
    // The default name replaces the extension with .B64; decoding without an output restores
    // report.txt.
    EXPECT_EQ(encoded, path(QStringLiteral("report.B64")));
    QFile::remove(input);
    QString decoded;
    ASSERT_EQ(CorvaFile::decode(encoded, decoded), CorvaError::None);
    EXPECT_EQ(decoded, input);
    EXPECT_EQ(read(input), "report body");

    QString archive;
    ASSERT_EQ(CorvaFile::encode(write(QStringLiteral("archive.tar.gz"), "x"), archive), CorvaError::None);
    // Everything from the first dot on is replaced, so archive.tar.gz becomes archive.B64.
    EXPECT_EQ(archive, path(QStringLiteral("archive.B64")));

    // A path without a directory keeps its base name (and lands in the current directory).
    const QString previous = QDir::currentPath();
    // A bare file name yields a bare output name rather than an absolute path; the working
    // directory is restored afterwards.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    QString relative;
    EXPECT_EQ(CorvaFile::encode(QStringLiteral("report.txt"), relative), CorvaError::None);
    EXPECT_EQ(relative, QStringLiteral("report.B64"));
    QDir::setCurrent(previous);
}

TEST_F(CorvaFileTest, ErrorCodes)
{
    QString out;
    // A missing input, or a directory as input, gives CannotOpenInput and leaves the output path
    // empty.
    EXPECT_EQ(CorvaFile::encode(path(QStringLiteral("missing")), out), CorvaError::CannotOpenInput);
    EXPECT_EQ(CorvaFile::decode(path(QStringLiteral("missing")), out), CorvaError::CannotOpenInput);
    EXPECT_EQ(CorvaFile::encode(m_dir.path(), out), CorvaError::CannotOpenInput);
    EXPECT_TRUE(out.isEmpty());

    QString intoMissingDir = path(QStringLiteral("no/such/dir/out.B64"));
    // An output inside a missing directory gives CannotCreateOutput.
    EXPECT_EQ(CorvaFile::encode(write(QStringLiteral("a.txt"), "a"), intoMissingDir),
              CorvaError::CannotCreateOutput);

    // Shorter than the header: not an encoded file, and nothing is written.
    QString shortOut = path(QStringLiteral("short.out"));
    // The header is 48 bytes ("BASE64", padding, a 33-byte name field and "BEGIN"). 47 bytes give
    // ReadIncomplete and no output file.
    EXPECT_EQ(CorvaFile::decode(write(QStringLiteral("short.B64"), knownFile().left(47)), shortOut),
              CorvaError::ReadIncomplete);
    EXPECT_FALSE(QFile::exists(shortOut));
}

TEST_F(CorvaFileTest, HeaderNameMustBeOnePlainFileName)
{
    // Keeps the encoded body after the 48-byte header and pairs it with header names that have
    // path parts, are "..", or are blank.
    const QByteArray body = knownFile().mid(48);
    for (const QByteArray &name :
         {QByteArray("../escaped.bin"), QByteArray("sub/dir.bin"), QByteArray(".."), QByteArray("   ")}) {
        SCOPED_TRACE(name.toStdString());
        const QString input =
            write(QStringLiteral("bad.B64"), "BASE64    " + name.leftJustified(33, ' ') + "BEGIN" + body);
        QString out;
        // Such a name cannot supply a default output: the result is CannotCreateOutput and out
        // stays empty.
        EXPECT_EQ(CorvaFile::decode(input, out), CorvaError::CannotCreateOutput);
        EXPECT_TRUE(out.isEmpty());
        // A path the caller names is still fine.
        QString given = path(QStringLiteral("given.bin"));
        EXPECT_EQ(CorvaFile::decode(input, given), CorvaError::None);
    }
    // No file was written outside the temporary directory under the escaping name.
    EXPECT_FALSE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("../escaped.bin"))));
}

TEST_F(CorvaFileTest, FailureKeepsAnEarlierOutput)
{
    const QString output = write(QStringLiteral("keep.B64"), "earlier");
    QString target = output;
    // A failed encode leaves the existing output untouched.
    EXPECT_EQ(CorvaFile::encode(path(QStringLiteral("missing")), target), CorvaError::CannotOpenInput);
    EXPECT_EQ(read(output), "earlier");
    // Hidden files are counted too, so any leftover temporary file would also show up in the
    // count.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
