/*
 * Tests TableFileReader::parse, which splits a table file's bytes into an optional version line, a
 * header line and records. It also records the layout: CRLF endings, a byte order mark, and
 * whether the bytes were decoded as Windows-1252. The rows helper splits each record into fields,
 * so the expectations compare field lists rather than raw text.
 */
#include "stores/TableFileReader.h"
#include "stores/DelimitedList.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace qcws;

namespace {

// Each record's text comes from content.record(i), and splitDelimitedList splits it at its first
// character or, if that is a letter, at bars.
QList<QStringList> rows(const TableFileContent &content)
{
    QList<QStringList> out;
    for (qsizetype i = 0; i < content.records.size(); ++i)
        out.append(splitDelimitedList(content.record(i)));
    return out;
}

TEST(TableFileReaderTest, VersionLineHeaderAndRecords)
{
    const auto r =
        TableFileReader::parse("#DataServer Version: 1.1\r\n^A^B^\r\n\r\n\xC2\x81k\xC2\x81v\xC2\x81\r\n");
    ASSERT_EQ(r.status, TableReadStatus::Ok);
    EXPECT_TRUE(r.content.hasVersionLine);
    EXPECT_EQ(r.content.header, QStringLiteral("^A^B^"));
    EXPECT_EQ(rows(r.content), QList<QStringList>{QStringList({"k", "v"})});
    EXPECT_TRUE(r.content.layout.crlf);
}

TEST(TableFileReaderTest, WithoutHeaderThereIsNoTable)
{
    // None of these has a header line: empty input, blank lines only, a version line only, bare
    // CRs, and a version line followed by runs of CRs. All give NoHeader. readFile reports an
    // unopenable path separately, as CannotOpen.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\n\n\r\n"), QByteArray("#version only\n"),
                                    QByteArray("\r\r"), QByteArray("#v\r\r\n\r\r\r\n\r")})
        EXPECT_EQ(TableFileReader::parse(bytes).status, TableReadStatus::NoHeader) << bytes.toStdString();
    EXPECT_EQ(TableFileReader::readFile(QStringLiteral("/nonexistent/table.txt")).status,
              TableReadStatus::CannotOpen);
}

// CRs before a line end are all part of it, as the sequential reader has them.
TEST(TableFileReaderTest, EveryCrBeforeALineEndBelongsToIt)
{
    // Both CRs before the header's newline are dropped. So are the trailing CRs after the last
    // record, which has no newline. The CR inside that record stays as a character of its field.
    const auto r = TableFileReader::parse("^A^B^\r\r\n\xC2\x81k\xC2\x81v\xC2\x81\r\r\r\n^x\ry^\r\r");
    ASSERT_EQ(r.status, TableReadStatus::Ok);
    EXPECT_EQ(r.content.header, QStringLiteral("^A^B^"));
    EXPECT_EQ(rows(r.content), QList<QStringList>({QStringList({"k", "v"}), QStringList({"x\ry"})}));
}

TEST(TableFileReaderTest, RaggedAndForeignLinesAreTakenAsTheyAre)
{
    // Records with fewer or more fields than the header are kept as written. A lone "^" gives no
    // fields, and "plain|text", starting with a letter, splits at the bar.
    const auto r = TableFileReader::parse("^K^V^T^\n^a^\n|b|c|d|e|f|\nplain|text\n^\n^x^y\n");
    ASSERT_EQ(r.status, TableReadStatus::Ok);
    EXPECT_FALSE(r.content.hasVersionLine);
    const QList<QStringList> expected = {{"a"}, {"b", "c", "d", "e", "f"}, {"plain", "text"}, {"x", "y"}};
    EXPECT_EQ(rows(r.content), expected);
}

TEST(TableFileReaderTest, BytesThatAreNotUtf8ReadAsWindows1252)
{
    // The literal is broken in two so that the escape \x81 is not read together with the following
    // C as one longer hex escape. The lone high bytes are not valid UTF-8, so the whole file is
    // decoded as Windows-1252. The high bytes then act as separators, and the last byte becomes
    // the é in Café.
    const auto r = TableFileReader::parse("\x81K\x81V\x81\n\x81k\x81"
                                          "Caf\xE9\x81\n");
    ASSERT_EQ(r.status, TableReadStatus::Ok);
    EXPECT_TRUE(r.content.layout.legacy);
    EXPECT_EQ(rows(r.content), QList<QStringList>{QStringList({"k", QStringLiteral("Caf\u00E9")})});
}

} // namespace

namespace {

// The reader keeps valid UTF-8 as it is and decodes anything else as
// Windows-1252: its check must agree with the decoder on every edge.
TEST(TableFileReaderTest, Utf8CheckAgreesWithTheDecoder)
{
    // The values sit on either side of the UTF-8 validity limits, including truncated sequences
    // and a multibyte sequence placed after eight ASCII bytes.
    const QList<QByteArray> values = {"plain",
                                      "\xC2\x80",
                                      "\xDF\xBF",
                                      "\xE0\xA0\x80",
                                      "\xEF\xBF\xBF", // U+FFFF
                                      "\xF0\x90\x80\x80",
                                      "\xF4\x8F\xBF\xBF",
                                      "\xC0\x80",
                                      "\xC1\xBF",
                                      "\xE0\x9F\xBF", // overlong
                                      "\xED\xA0\x80",
                                      "\xED\x9F\xBF",
                                      "\xF0\x8F\xBF\xBF",
                                      "\xF4\x90\x80\x80",
                                      "\xF5\x80\x80\x80",
                                      "\x80",
                                      "\xC2",
                                      "\xE2\x82",
                                      "\xF0\x9F\x98",
                                      "\xC2\x41",
                                      "\xFF",
                                      "12345678\xC3\xA9"};
    for (const QByteArray &value : values) {
        const QByteArray file = "#v\n^K^V^\n\xC2\x81k\xC2\x81" + value + "\xC2\x81\n";
        // A stateless decoder handles the whole file in one call, and its hasError flag is the
        // reference for whether the reader should have fallen back to Windows-1252.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(file);
        const auto r = TableFileReader::parse(file);
        ASSERT_EQ(r.status, TableReadStatus::Ok) << value.toHex().toStdString();
        EXPECT_EQ(r.content.layout.legacy, decoder.hasError()) << value.toHex().toStdString();
        const QString expected = decoder.hasError() ? zek::decodeWindows1252(file) : decoded;
        EXPECT_EQ(r.content.record(0), expected.split(u'\n').at(2)) << value.toHex().toStdString();
    }
}

TEST(TableFileReaderTest, ByteOrderMarksAreSkippedAsTheDecoderSkipsThem)
{
    // Both one and two leading marks must be skipped before the version line, and either sets
    // layout.utf8Bom.
    for (const QByteArray &bom : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF")}) {
        const auto r = TableFileReader::parse(bom + "#v\n^A^B^\n\xC2\x81k\xC2\x81v\xC2\x81\n");
        ASSERT_EQ(r.status, TableReadStatus::Ok);
        EXPECT_TRUE(r.content.layout.utf8Bom);
        EXPECT_TRUE(r.content.hasVersionLine);
        EXPECT_EQ(r.content.header, QStringLiteral("^A^B^"));
        EXPECT_EQ(rows(r.content), QList<QStringList>{QStringList({"k", "v"})});
    }
}

} // namespace
