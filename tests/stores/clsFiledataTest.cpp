/*
 * Tests clsFiledata, a reader that moves forward through the records of a text file. Openfile
 * places it on the first record after any version and header lines. getfield reads fields of the
 * current record by header name, and MoveNext advances until isEOF. The reader must end at its end
 * after the last record, after Closefile, and for files that have no records.
 */
#include "stores/clsFiledata.h"
#include "StoreTestFiles.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

// Collects the field starting at the current record, so a record already read with getfield is
// read again. The guard of 1000 stops the loop if isEOF never turns true.
QStringList readAll(clsFiledata &reader, const QString &field)
{
    QStringList values;
    for (int guard = 0; !reader.isEOF() && guard < 1000; ++guard) {
        values.append(reader.getfield(field));
        reader.MoveNext();
    }
    return values;
}

TEST(clsFiledataTest, ReadsRecordsOneByOneAfterVersionAndHeader)
{
    clsFiledata reader;
    reader.Openfile(QStringLiteral(QC_TEST_DATA_DIR "/unsorted_versioned.txt"));
    ASSERT_FALSE(reader.isEOF());
    EXPECT_EQ(reader.getfield(QStringLiteral("udd")), QStringLiteral("ZETA"));
    EXPECT_EQ(readAll(reader, QStringLiteral("Value")), QStringList({"z", "a", "m", "A2"}));
    EXPECT_TRUE(reader.isEOF());
    EXPECT_EQ(reader.getfield(QStringLiteral("Value")), QString());
    reader.MoveNext(); // past the end stays at the end
    EXPECT_TRUE(reader.isEOF());
}

TEST(clsFiledataTest, LegacyFilesAndCrlfLineEnds)
{
    clsFiledata reader;
    // The expected "Café" shows that the legacy file's non-ASCII byte is decoded to é. The exact
    // "46000.5" shows that no carriage return is left from the CRLF line ends.
    reader.Openfile(QStringLiteral(QC_TEST_DATA_DIR "/legacy_1252.txt"));
    ASSERT_FALSE(reader.isEOF());
    EXPECT_EQ(reader.getfield(QStringLiteral("RecordKey")), QStringLiteral("F|1"));
    EXPECT_EQ(reader.getfield(QStringLiteral("Description")), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(reader.getfield(QStringLiteral("LastTouched")), QStringLiteral("46000.5"));
    reader.Closefile();
    EXPECT_TRUE(reader.isEOF());
}

TEST(clsFiledataTest, BadFilesLeaveTheReaderAtItsEnd)
{
    StoreTestDir files;
    // The header line names the fields K and V. The first record's V holds 10 MiB, so a long line
    // must come through whole and the next record must still be found after it.
    const QString huge = files.write(QStringLiteral("huge.txt"),
                                     "^K^V^\n^a^" + QByteArray(10 * 1024 * 1024, 'y') + "^\n^b^short^\n");
    // Empty, version-only, header-only and missing files each leave the reader at its end straight
    // after Openfile.
    for (const QString &path :
         {QStringLiteral(QC_TEST_DATA_DIR "/empty.txt"), QStringLiteral(QC_TEST_DATA_DIR "/version_only.txt"),
          QStringLiteral(QC_TEST_DATA_DIR "/header_only.txt"), files.path(QStringLiteral("missing.txt"))}) {
        clsFiledata reader;
        reader.Openfile(path);
        EXPECT_TRUE(reader.isEOF()) << path.toStdString();
    }
    clsFiledata reader;
    reader.Openfile(huge);
    ASSERT_FALSE(reader.isEOF());
    EXPECT_EQ(reader.getfield(QStringLiteral("V")).size(), 10 * 1024 * 1024);
    reader.MoveNext();
    EXPECT_EQ(reader.getfield(QStringLiteral("V")), QStringLiteral("short"));
    // An empty path changes nothing; another file starts over.
    reader.Openfile(QString());
    EXPECT_EQ(reader.getfield(QStringLiteral("V")), QStringLiteral("short"));
    // Opening another file drops the old position. In ragged.txt, records without a Prm1 value
    // read as empty strings.
    reader.Openfile(QStringLiteral(QC_TEST_DATA_DIR "/ragged.txt"));
    EXPECT_EQ(readAll(reader, QStringLiteral("Prm1")), QStringList({"", "b", "", "y"}));
}

} // namespace
