// The C routines of libqccache: buffers are never overrun, bad files give a
// status, and the attached-process table holds only live processes.
#include "CacheFileEdit.h"
#include "qccachelib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Holds the handle and slot pair of one attachment to a cache file. The destructor closes it only
// when handle is nonzero, so a failed open, which leaves handle at 0, is never closed. A test that
// closes by hand sets handle to 0 so the destructor does not close a second time.
struct Attached
{
    int32_t handle = 0;
    int32_t slot = 0;
    ~Attached()
    {
        if (handle)
            CloseBigFile(&handle, &slot);
    }
};

class RecordCacheLibrary : public ::testing::Test
{
protected:
    // Each file lives in the fixture's temporary directory, so every test starts from no files.
    std::string path(const char *name) const { return QDir(m_dir.path()).filePath(name).toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(RecordCacheLibrary, FixedBuffersGetAtMostTheirSizeAndLongTextsComeWhole)
{
    Attached a;
    ASSERT_EQ(InitBigFile(&a.handle, &a.slot, path("c.move").c_str()), QCCACHE_OK);
    const std::string shortRecord = "abc";
    ASSERT_EQ(AddBigFile(&a.handle, &a.slot, shortRecord.data(), "short", 3, 1), QCCACHE_OK);
    // At this point the largest record is the 3-byte one, and a's fixed buffer size follows from
    // it before b adds a longer record.
    ASSERT_EQ(GetMaxRecordSize(&a.handle, &a.slot), 3);

    // Another writer raises the maximum after this handle sized its buffer.
    Attached b;
    ASSERT_EQ(OpenBigFile(&b.handle, &b.slot, path("c.move").c_str()), QCCACHE_OK);
    const std::string longRecord(5000, 'x');
    ASSERT_EQ(AddBigFile(&b.handle, &b.slot, longRecord.data(), "long", 5000, 1), QCCACHE_OK);
    std::string buffer(3, '\0');
    // The 5000-byte record gives QCCACHE_OUT_OF_STORAGE instead of being written into the 3-byte
    // buffer. The 3-byte record still fits exactly.
    EXPECT_EQ(ReadBigFile(&a.handle, &a.slot, buffer.data(), "long"), QCCACHE_OUT_OF_STORAGE);
    EXPECT_EQ(ReadBigFile(&a.handle, &a.slot, buffer.data(), "short"), QCCACHE_OK);
    EXPECT_EQ(buffer, "abc");

    char *text = nullptr;
    int32_t length = 0;
    // The Alloc variant returns a library-allocated buffer and its length. The buffer must be
    // released with QcCacheFreeText.
    ASSERT_EQ(ReadBigFileAlloc(&a.handle, &a.slot, "long", &text, &length), QCCACHE_OK);
    EXPECT_EQ(std::string(text, std::size_t(length)), longRecord);
    QcCacheFreeText(text);

    // A 60-byte label does not fit the 50-byte buffer; the enumeration waits.
    const std::string longLabel(60, 'L');
    ASSERT_EQ(AddBigFile(&a.handle, &a.slot, "r", longLabel.c_str(), 1, 1), QCCACHE_OK);
    char label[QCCACHE_LABEL_BUFFER];
    ASSERT_EQ(ResetLabelProc(&a.handle, &a.slot), QCCACHE_OK);
    // The test expects the 60-byte label first and "long" after it. The refused fixed-buffer call
    // leaves the long label in place, so the Alloc call returns it and the next fixed call moves
    // on to "long".
    EXPECT_EQ(GetNextLabelProc(&a.handle, &a.slot, label), QCCACHE_OUT_OF_STORAGE);
    ASSERT_EQ(GetNextLabelAlloc(&a.handle, &a.slot, &text, &length), QCCACHE_OK);
    EXPECT_EQ(std::string(text, std::size_t(length)), longLabel);
    QcCacheFreeText(text);
    EXPECT_EQ(GetNextLabelProc(&a.handle, &a.slot, label), QCCACHE_OK);
    EXPECT_STREQ(label, "long");
}

TEST_F(RecordCacheLibrary, RecordsKeepTheirNulBytes)
{
    Attached a;
    ASSERT_EQ(InitBigFile(&a.handle, &a.slot, path("c.move").c_str()), QCCACHE_OK);
    // The length is given explicitly because the record holds NUL bytes. Reading it back by length
    // shows the record is not cut at its first NUL.
    const std::string record("a\0b\0", 4);
    ASSERT_EQ(AddBigFile(&a.handle, &a.slot, record.data(), "k", 4, 1), QCCACHE_OK);
    char *text = nullptr;
    int32_t length = 0;
    ASSERT_EQ(ReadBigFileAlloc(&a.handle, &a.slot, "k", &text, &length), QCCACHE_OK);
    EXPECT_EQ(std::string(text, std::size_t(length)), record);
    QcCacheFreeText(text);
}

TEST_F(RecordCacheLibrary, HandlesThatDoNotBelongTogetherAreWrongParameters)
{
    Attached a;
    ASSERT_EQ(InitBigFile(&a.handle, &a.slot, path("c.move").c_str()), QCCACHE_OK);
    // The slot is off by one and the handle by five. A pair that does not match what InitBigFile
    // returned is refused as QCCACHE_NOT_FOUND, and so are null pointers.
    int32_t wrongSlot = a.slot + 1, wrongHandle = a.handle + 5;
    EXPECT_EQ(RecordExists(&a.handle, &wrongSlot, "x"), QCCACHE_NOT_FOUND);
    EXPECT_EQ(RecordExists(&wrongHandle, &a.slot, "x"), QCCACHE_NOT_FOUND);
    // GetNumberOfRecords reports a mismatched pair as -1 instead of a status.
    EXPECT_EQ(GetNumberOfRecords(&wrongHandle, &a.slot), -1);
    EXPECT_EQ(RecordExists(nullptr, nullptr, "x"), QCCACHE_NOT_FOUND);
    // A null record and an empty label are refused as well, so none of these calls adds a record
    // and the count stays 0.
    EXPECT_EQ(AddBigFile(&a.handle, &a.slot, nullptr, "x", 5, 1), QCCACHE_NOT_FOUND);
    EXPECT_EQ(AddBigFile(&a.handle, &a.slot, "x", "", 1, 1), QCCACHE_NOT_FOUND);
    EXPECT_EQ(GetNumberOfRecords(&a.handle, &a.slot), 0);
}

TEST_F(RecordCacheLibrary, FilesThatAreNoCacheOfOursAreRefused)
{
    const std::string text = path("text.move");
    QFile f(QString::fromStdString(text));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'z'));
    f.close();

    const std::string otherDb = path("other.move");
    // A valid SQLite database, but without any of the cache's tables.
    ASSERT_TRUE(qctest::runSql(otherDb, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"));

    const std::string newer = path("newer.move");
    {
        Attached a;
        ASSERT_EQ(InitBigFile(&a.handle, &a.slot, newer.c_str()), QCCACHE_OK);
    }
    // Raising user_version to 2 gives the cache a layout number that the library refuses on open.
    ASSERT_TRUE(qctest::runSql(newer, "PRAGMA user_version = 2"));

    const std::string empty = path("empty.move");
    QFile e(QString::fromStdString(empty));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();

    const struct
    {
        const char *name;
        std::string path;
        bool create;
        int16_t status;
    } cases[] = {
        {"text file", text, false, QCCACHE_CANNOT_ACCESS},
        {"text file, create", text, true, QCCACHE_CANNOT_ACCESS},
        {"another program's database", otherDb, false, QCCACHE_CANNOT_ACCESS},
        {"another program's database, create", otherDb, true, QCCACHE_CANNOT_ACCESS},
        {"newer layout", newer, false, QCCACHE_CANNOT_ACCESS},
        {"empty file", empty, false, QCCACHE_CANNOT_ACCESS},
        {"missing file", path("missing.move"), false, QCCACHE_CANNOT_ACCESS},
        {"folder that does not exist", path("no/such/dir.move"), true, QCCACHE_CANNOT_ACCESS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Attached a;
        // Every refusal must leave handle at 0, so Attached's destructor does not close anything.
        const int16_t status = c.create ? InitBigFile(&a.handle, &a.slot, c.path.c_str())
                                        : OpenBigFile(&a.handle, &a.slot, c.path.c_str());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(a.handle, 0);
    }
    // Creating over an empty file makes it a cache.
    Attached a;
    EXPECT_EQ(InitBigFile(&a.handle, &a.slot, empty.c_str()), QCCACHE_OK);
}

TEST_F(RecordCacheLibrary, InitKeepsTheRecordsOfAnExistingCache)
{
    const std::string file = path("c.move");
    {
        Attached a;
        ASSERT_EQ(InitBigFile(&a.handle, &a.slot, file.c_str()), QCCACHE_OK);
        ASSERT_EQ(AddBigFile(&a.handle, &a.slot, "r", "k", 1, 1), QCCACHE_OK);
    }
    Attached b;
    ASSERT_EQ(InitBigFile(&b.handle, &b.slot, file.c_str()), QCCACHE_OK);
    EXPECT_EQ(GetNumberOfRecords(&b.handle, &b.slot), 1);
}

TEST_F(RecordCacheLibrary, TruncatedFileGivesAStatusNeverACrash)
{
    const std::string file = path("c.move");
    {
        Attached a;
        ASSERT_EQ(InitBigFile(&a.handle, &a.slot, file.c_str()), QCCACHE_OK);
        const std::string record(3000, 'r');
        // 300 records of 3000 bytes make at least 900,000 bytes of record data. Cuts at half size
        // and at 4096 bytes short of the end therefore fall inside record data, not only in the
        // header.
        for (int i = 0; i < 300; ++i) {
            const std::string label = "label" + std::to_string(i);
            ASSERT_EQ(AddBigFile(&a.handle, &a.slot, record.data(), label.c_str(), 3000, 1), QCCACHE_OK);
        }
    }
    const qint64 full = QFileInfo(QString::fromStdString(file)).size();
    for (const qint64 size : {qint64(50), qint64(4096), full / 2, full - 4096}) {
        SCOPED_TRACE(size);
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.resize(size));
        Attached a;
        const int16_t opened = OpenBigFile(&a.handle, &a.slot, file.c_str());
        // A refused open must give a status within the library's range of 1 to 7, whatever the
        // cut.
        if (opened != QCCACHE_OK) {
            EXPECT_GE(opened, 1);
            EXPECT_LE(opened, 7);
            continue;
        }
        // Whatever opens reads each record whole or gives a status.
        for (int i = 0; i < 300; ++i) {
            const std::string label = "label" + std::to_string(i);
            char *text = nullptr;
            int32_t length = 0;
            const int16_t status = ReadBigFileAlloc(&a.handle, &a.slot, label.c_str(), &text, &length);
            // A record that reads successfully must come back at its full 3000 bytes. Any other
            // status is accepted, as long as the call returns.
            if (status == QCCACHE_OK) {
                EXPECT_EQ(length, 3000);
                QcCacheFreeText(text);
            }
        }
    }
}

TEST_F(RecordCacheLibrary, FullTableOfProcessesGivesSeven)
{
    const std::string file = path("c.move");
    Attached a, b, c;
    ASSERT_EQ(InitBigFile(&a.handle, &a.slot, file.c_str()), QCCACHE_OK);
    // Lowering max_processes to 2 in cache_info, behind the library's back, makes a third
    // attachment overflow the process table.
    ASSERT_TRUE(qctest::runSql(file, "UPDATE cache_info SET value = 2 WHERE key = 'max_processes'"));
    ASSERT_EQ(OpenBigFile(&b.handle, &b.slot, file.c_str()), QCCACHE_OK);
    EXPECT_NE(a.slot, b.slot);
    EXPECT_EQ(OpenBigFile(&c.handle, &c.slot, file.c_str()), QCCACHE_JOB_LIST_FULL);
    // Closing b frees its row, so c can attach. b.handle is reset by hand so the destructor does
    // not close b again.
    ASSERT_EQ(CloseBigFile(&b.handle, &b.slot), QCCACHE_OK);
    b.handle = 0;
    EXPECT_EQ(OpenBigFile(&c.handle, &c.slot, file.c_str()), QCCACHE_OK);
}

TEST_F(RecordCacheLibrary, RowsOfEndedProcessesAreClearedOnAttach)
{
    const std::string file = path("c.move");
    Attached a;
    ASSERT_EQ(InitBigFile(&a.handle, &a.slot, file.c_str()), QCCACHE_OK);
    // The zeroed buffer, filled to at most its size minus one, keeps a terminating NUL even if the
    // host name is cut short. The inserted rows carry this machine's name, as rows of local
    // processes would.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // A process that ended without closing (pid 0 never runs a program), and
    // one whose pid was reused by a later process (start time differs).
    ASSERT_TRUE(qctest::runSql(file, "UPDATE cache_info SET value = 3 WHERE key = 'max_processes';"
                                     "INSERT INTO processes VALUES(2, 0, 0, '" +
                                         std::string(host) +
                                         "', x'', 0);"
                                         "INSERT INTO processes VALUES(3, 1, -5, '" +
                                         std::string(host) + "', x'', 0);"));
    // The two inserted rows are not counted as live, so only one attachment is reported.
    EXPECT_EQ(ExternalUsersAttached(&a.handle, &a.slot), 1);
    Attached b, c;
    // With max_processes at 3 and slots 2 and 3 held by the inserted rows, b and c can attach only
    // because those rows were cleared.
    EXPECT_EQ(OpenBigFile(&b.handle, &b.slot, file.c_str()), QCCACHE_OK);
    EXPECT_EQ(OpenBigFile(&c.handle, &c.slot, file.c_str()), QCCACHE_OK);
}

} // namespace
