#include "TableFileReader.h"
#include "DelimitedList.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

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
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\n\n\r\n"), QByteArray("#version only\n")})
        EXPECT_EQ(TableFileReader::parse(bytes).status, TableReadStatus::NoHeader) << bytes.toStdString();
    EXPECT_EQ(TableFileReader::readFile(QStringLiteral("/nonexistent/table.txt")).status,
              TableReadStatus::CannotOpen);
}

TEST(TableFileReaderTest, RaggedAndForeignLinesAreTakenAsTheyAre)
{
    const auto r = TableFileReader::parse("^K^V^T^\n^a^\n|b|c|d|e|f|\nplain|text\n^\n^x^y\n");
    ASSERT_EQ(r.status, TableReadStatus::Ok);
    EXPECT_FALSE(r.content.hasVersionLine);
    const QList<QStringList> expected = {{"a"}, {"b", "c", "d", "e", "f"}, {"plain", "text"}, {"x", "y"}};
    EXPECT_EQ(rows(r.content), expected);
}

TEST(TableFileReaderTest, BytesThatAreNotUtf8ReadAsWindows1252)
{
    const auto r = TableFileReader::parse("\x81K\x81V\x81\n\x81k\x81"
                                          "Caf\xE9\x81\n");
    ASSERT_EQ(r.status, TableReadStatus::Ok);
    EXPECT_TRUE(r.content.layout.legacy);
    EXPECT_EQ(rows(r.content), QList<QStringList>{QStringList({"k", QStringLiteral("Caf\u00E9")})});
}

} // namespace
