// The record cache wrapper: its codes and texts, the ".move" rule, the size
// limit, and labels and records of every shape over the real library.
#include "cache/qccache.h"

#include "../recordcache/CacheFileEdit.h"
#include "qccachelib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using qc::qccache;

namespace {

class qccacheTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

// Each call on a wrapper that was never opened sets code 1 and its text; ClearError resets the
// code, so every case starts fresh.
TEST_F(qccacheTest, EveryOperationBeforeOpeningGivesCodeOne)
{
    const struct
    {
        const char *name;
        std::function<void(qccache &)> call;
    } cases[] = {
        {"Exists", [](qccache &c) { EXPECT_FALSE(c.Exists("a")); }},
        {"Read",
         [](qccache &c) {
             QString r = "old";
             c.Read("a", r);
             // Read empties the output string even when it fails.
             EXPECT_EQ(r, "");
         }},
        {"Add", [](qccache &c) { c.Add("r", "a"); }},
        {"Update", [](qccache &c) { c.Update("r", "a"); }},
        {"AddOrUpdate", [](qccache &c) { c.AddOrUpdate("r", "a"); }},
        {"Delete", [](qccache &c) { c.Delete("a"); }},
        {"CloseFile", [](qccache &c) { c.CloseFile(); }},
        {"RecordCount", [](qccache &c) { EXPECT_EQ(c.RecordCount(), 0); }},
        {"Fragmentation", [](qccache &c) { EXPECT_EQ(c.Fragmentation(), 0); }},
        {"ResetLabel", [](qccache &c) { c.ResetLabel(); }},
        {"GetNextLabel",
         [](qccache &c) {
             QString l;
             c.GetNextLabel(l);
         }},
        {"LockFile", [](qccache &c) { c.LockFile(); }},
        {"UnlockFile", [](qccache &c) { c.UnlockFile(); }},
        {"UsersAttached", [](qccache &c) { EXPECT_FALSE(c.UsersAttached().isValid()); }},
        {"LabelsChanged", [](qccache &c) { EXPECT_EQ(c.LabelsChanged(), 0); }},
        {"Touch", [](qccache &c) { c.Touch("a"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qccache cache;
        c.call(cache);
        EXPECT_EQ(cache.errorCode(), 1);
        EXPECT_TRUE(cache.Error());
        EXPECT_EQ(cache.ErrorMessage(), "Can't access the cache file");
        cache.ClearError();
        EXPECT_FALSE(cache.Error());
    }
}

// Codes 0 to 7 have fixed texts; any other code, negative ones too, gives "Undefined error #" and
// the number.
TEST_F(qccacheTest, ErrorTextsFollowTheCode)
{
    const struct
    {
        int code;
        const char *text;
    } cases[] = {
        {0, ""},
        {1, "Can't access the cache file"},
        {2, "Cache file access attempted with wrong parameter"},
        {3, "Disk problem (I/O)"},
        {4, "Out of allocated storage"},
        {5, "Out of memory"},
        {6, "Internal error"},
        {7, "Job list full (too many processes)"},
        {8, "Undefined error #8"},
        {-3, "Undefined error #-3"},
        {12345, "Undefined error #12345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(qccache::messageFor(c.code), QString::fromUtf8(c.text));
    }
}

// ".move" is appended unless the name ends in it, in any case: "x.mov", "move" and "a.move.txt"
// all get it.
TEST_F(qccacheTest, LoadOrInitAppendsMoveUnlessTheNameEndsInItInAnyCase)
{
    const struct
    {
        const char *given, *file;
    } cases[] = {
        {"rules", "rules.move"}, {"rules.MOVE", "rules.MOVE"}, {"r.Move", "r.Move"},
        {"x.mov", "x.mov.move"}, {"move", "move.move"},        {"a.move.txt", "a.move.txt.move"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(qccache::cacheFileName(c.given), QString::fromUtf8(c.file));
        qccache cache;
        cache.LoadOrInit(path(c.given));
        EXPECT_TRUE(cache.isOpen());
        EXPECT_TRUE(QFileInfo::exists(path(c.file)));
        cache.Add("r", "k");
        cache.CloseFile();
        // The second time the file exists and is loaded, records and all.
        cache.LoadOrInit(path(c.given));
        EXPECT_EQ(cache.RecordCount(), 1);
        EXPECT_FALSE(cache.Error());
    }
}

// Load or Init on a wrapper that is already open gives code 1, and Init then creates no file.
TEST_F(qccacheTest, OpeningAnOpenWrapperGivesCodeOne)
{
    qccache cache;
    cache.Init(path("a.move"));
    ASSERT_TRUE(cache.isOpen());
    cache.Load(path("a.move"));
    EXPECT_EQ(cache.errorCode(), 1);
    cache.ClearError();
    cache.Init(path("b.move"));
    EXPECT_EQ(cache.errorCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(path("b.move")));
}

TEST_F(qccacheTest, EmptyAndNulLabelsAreWrongParametersButExistsOnlyAnswersFalse)
{
    qccache cache;
    cache.Init(path("a.move"));
    // Three characters with a NUL in the middle.
    const QString nulLabel = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    for (const QString &label : {QString(), nulLabel}) {
        SCOPED_TRACE(label.size());
        const struct
        {
            const char *name;
            std::function<void()> call;
        } cases[] = {
            {"Read",
             [&] {
                 QString r = "old";
                 cache.Read(label, r);
                 EXPECT_EQ(r, "");
             }},
            {"Add", [&] { cache.Add("r", label); }},
            {"Update", [&] { cache.Update("r", label); }},
            {"AddOrUpdate", [&] { cache.AddOrUpdate("r", label); }},
            {"Delete", [&] { cache.Delete(label); }},
            {"Touch", [&] { cache.Touch(label); }},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            cache.ClearError();
            c.call();
            // Each call with such a label gives code 2, while Exists only answers false and sets
            // no error.
            EXPECT_EQ(cache.errorCode(), 2);
        }
        cache.ClearError();
        EXPECT_FALSE(cache.Exists(label));
        EXPECT_FALSE(cache.Error());
    }
    // No call with a bad label added a record.
    EXPECT_EQ(cache.RecordCount(), 0);
    // "a" is not what the NUL label meant.
    EXPECT_FALSE(cache.Exists("a"));
}

TEST_F(qccacheTest, LabelsOfAnyLengthAndCharacterComeBackWhole)
{
    qccache cache;
    cache.Init(path("a.move"));
    const QStringList labels = {
        QStringLiteral("with\u0081separator\u0081"),
        QString(10000, QChar(u'w')),
        QString(60, QChar(u'\u00e9')),
        QStringLiteral("plain"),
    };
    for (const QString &label : labels)
        cache.Add(QStringLiteral("record of ") + label.left(20), label);
    ASSERT_FALSE(cache.Error()) << cache.ErrorMessage().toStdString();

    QStringList seen;
    cache.ResetLabel();
    for (;;) {
        QString label;
        cache.GetNextLabel(label);
        ASSERT_FALSE(cache.Error());
        if (label.isEmpty())
            break;
        seen << label;
    }
    // The labels come back in the order of their UTF-8 bytes: "plain" ('p') comes before "with…"
    // ('w', then 'i'), which comes before the run of 'w', and the 'é' label, which starts with
    // byte 0xC3, comes last.
    QStringList expected = labels;
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    EXPECT_EQ(seen, expected);

    for (const QString &label : labels) {
        QString record;
        cache.Read(label, record);
        EXPECT_EQ(record, QStringLiteral("record of ") + label.left(20));
    }
    // After the last label: "" and no error, as long as the caller goes on.
    QString after = "x";
    cache.GetNextLabel(after);
    EXPECT_EQ(after, "");
    EXPECT_FALSE(cache.Error());
}

TEST_F(qccacheTest, RecordsOverTheLimitAreRefusedAndTheFileStaysLoadable)
{
    qccache cache;
    cache.Init(path("a.move"));
    cache.Add("small", "k");
    // A record of exactly MaxRecordSize characters is accepted and reads back whole after
    // reopening.
    const QString atLimit(qccache::MaxRecordSize, QChar(u'a'));
    cache.Add(atLimit, "limit");
    ASSERT_FALSE(cache.Error());
    EXPECT_EQ(cache.maxRecordSize(), qccache::MaxRecordSize);

    const QString twoMillion(2000000, QChar(u'b'));
    // Half a million two-byte characters are a million and two bytes.
    const QString wide(500001, QChar(u'\u00e9'));
    for (const QString &big : {twoMillion, wide}) {
        SCOPED_TRACE(big.size());
        // Both sizes give code 4 for an existing label ("k") and for a new one ("new"), and the
        // count stays 2, so nothing was added or replaced.
        for (const char *label : {"k", "new"}) {
            cache.ClearError();
            cache.AddOrUpdate(big, label);
            EXPECT_EQ(cache.errorCode(), 4);
        }
    }
    EXPECT_EQ(cache.RecordCount(), 2);
    cache.CloseFile();

    qccache again;
    again.Load(path("a.move"));
    ASSERT_TRUE(again.isOpen());
    QString record;
    again.Read("k", record);
    EXPECT_EQ(record, "small");
    again.Read("limit", record);
    EXPECT_EQ(record, atLimit);
}

TEST_F(qccacheTest, LoadRefusesAMaximumOverTheLimitAndGivesItsSlotBack)
{
    const std::string file = path("a.move").toStdString();
    {
        // The file is built through the library directly, because the wrapper refuses a
        // 2,000,000-byte record.
        int32_t handle = 0, slot = 0;
        ASSERT_EQ(InitBigFile(&handle, &slot, file.c_str()), 0);
        const std::string big(2000000, 'x');
        ASSERT_EQ(AddBigFile(&handle, &slot, big.data(), "big", int32_t(big.size()), 1), 0);
        ASSERT_EQ(CloseBigFile(&handle, &slot), 0);
    }
    // Only one process slot is left, so the OpenBigFile call at the end can succeed only if the
    // failed Load gave its slot back.
    ASSERT_TRUE(qctest::runSql(file, "UPDATE cache_info SET value = 1 WHERE key = 'max_processes'"));
    qccache cache;
    cache.Load(path("a.move"));
    EXPECT_EQ(cache.errorCode(), 6);
    EXPECT_EQ(cache.ErrorMessage(), "Internal error");
    EXPECT_FALSE(cache.isOpen());
    cache.ClearError();
    // After the refused load the wrapper is closed, so further calls give code 1.
    cache.Add("r", "k");
    EXPECT_EQ(cache.errorCode(), 1);

    // The only slot is free again.
    int32_t handle = 0, slot = 0;
    EXPECT_EQ(OpenBigFile(&handle, &slot, file.c_str()), 0);
    CloseBigFile(&handle, &slot);
}

// Reading or updating a missing label, adding a label twice and deleting one that is gone all give
// code 2.
TEST_F(qccacheTest, AddUpdateReadAndDeleteGiveTheLibrarysCodes)
{
    qccache cache;
    cache.Init(path("a.move"));
    QString record;
    cache.Read("missing", record);
    EXPECT_EQ(record, "");
    EXPECT_EQ(cache.errorCode(), 2);

    cache.ClearError();
    cache.Update("r", "missing");
    EXPECT_EQ(cache.errorCode(), 2);
    cache.ClearError();
    cache.Add("first", "k");
    EXPECT_FALSE(cache.Error());
    cache.Add("second", "k");
    EXPECT_EQ(cache.errorCode(), 2);
    cache.ClearError();
    EXPECT_TRUE(cache.Exists("k"));
    cache.Update("second", "k");
    cache.Read("k", record);
    EXPECT_EQ(record, "second");
    cache.AddOrUpdate("third", "k");
    cache.AddOrUpdate("other", "k2");
    cache.Read("k", record);
    EXPECT_EQ(record, "third");
    EXPECT_EQ(cache.RecordCount(), 2);
    EXPECT_FALSE(cache.Error());

    cache.Delete("k");
    EXPECT_FALSE(cache.Exists("k"));
    EXPECT_FALSE(cache.Error());
    cache.Delete("k");
    EXPECT_EQ(cache.errorCode(), 2);
}

TEST_F(qccacheTest, LockTwiceAndUnlockWithoutLockGiveCodeTwo)
{
    qccache cache, other;
    cache.Init(path("a.move"));
    // A second wrapper on the same file, so the effect of the lock can be seen from outside it.
    other.Load(path("a.move"));
    cache.UnlockFile();
    EXPECT_EQ(cache.errorCode(), 2);
    cache.ClearError();
    cache.LockFile();
    EXPECT_FALSE(cache.Error());
    EXPECT_TRUE(cache.isLocked());
    // A second lock gives code 2 but keeps the lock held.
    cache.LockFile();
    EXPECT_EQ(cache.errorCode(), 2);
    EXPECT_TRUE(cache.isLocked());
    cache.ClearError();

    // Changes under the lock reach other readers when the file is closed,
    // which unlocks first.
    cache.Add("locked", "k");
    EXPECT_FALSE(other.Exists("k"));
    cache.CloseFile();
    EXPECT_FALSE(cache.Error());
    EXPECT_FALSE(cache.isLocked());
    EXPECT_TRUE(other.Exists("k"));
}

TEST_F(qccacheTest, DescriptorMemoAndTimeStampTravelWithTheRecord)
{
    qccache writer, reader;
    writer.Init(path("a.move"));
    reader.Load(path("a.move"));
    // The time stamp of the write must fall between these two readings.
    const std::int32_t before = writer.TimeStampNow();
    // The descriptor and memo set before Add are stored with that record, and the reader sees them
    // through the Last… calls after its Read.
    writer.MyDescriptor(7);
    writer.MyMemo(QStringLiteral("memo ") + QString(40, QChar(u'\u00e9')));
    writer.Add("r", "k");
    writer.MyDescriptor(9);
    writer.Add("r2", "k2");
    const std::int32_t after = writer.TimeStampNow();

    QString record;
    reader.Read("k", record);
    EXPECT_EQ(reader.LastDescriptor(), 7);
    // 32 bytes at most, cut between characters: "memo " and 13 two-byte ones.
    EXPECT_EQ(reader.LastMemo(), QStringLiteral("memo ") + QString(13, QChar(u'\u00e9')));
    EXPECT_GE(reader.LastTimeStamp(), before);
    EXPECT_LE(reader.LastTimeStamp(), after);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(reader.LastTimeStampString())
                    .hasMatch())
        << reader.LastTimeStampString().toStdString();
    reader.Read("k2", record);
    EXPECT_EQ(reader.LastDescriptor(), 9);
    reader.Touch("k2");
    EXPECT_FALSE(reader.Error());
    reader.Touch("missing");
    EXPECT_EQ(reader.errorCode(), 2);
    // Each wrapper gets its own ID, even in one process.
    EXPECT_NE(writer.UniqueID(), reader.UniqueID());
}

TEST_F(qccacheTest, LabelsChangedSeesAddsAndDeletesOnce)
{
    qccache writer, watcher;
    writer.Init(path("a.move"));
    watcher.Load(path("a.move"));
    EXPECT_EQ(watcher.LabelsChanged(), 0);
    writer.Add("r", "k");
    // A change is reported once: the next call gives 0. Replacing a record does not count, and
    // deleting one does.
    EXPECT_NE(watcher.LabelsChanged(), 0);
    EXPECT_EQ(watcher.LabelsChanged(), 0);
    writer.Update("r2", "k");
    EXPECT_EQ(watcher.LabelsChanged(), 0);
    writer.Delete("k");
    EXPECT_NE(watcher.LabelsChanged(), 0);
    // Two wrappers in one process count here as one attached user.
    EXPECT_EQ(watcher.UsersAttached(), QVariant(1));

    // Changes under the lock show when it ends, and a failed add shows nothing.
    writer.Add("r", "kept");
    EXPECT_NE(watcher.LabelsChanged(), 0);
    writer.LockFile();
    // "kept" already exists, so this add fails with code 2, and the unlock that follows reports no
    // change.
    writer.Add("again", "kept");
    EXPECT_EQ(writer.errorCode(), 2);
    writer.ClearError();
    writer.UnlockFile();
    EXPECT_EQ(watcher.LabelsChanged(), 0);
    writer.LockFile();
    writer.Add("r", "k1");
    writer.Add("r", "k2");
    // Adds made under the lock are not reported until UnlockFile.
    EXPECT_EQ(watcher.LabelsChanged(), 0);
    writer.UnlockFile();
    EXPECT_NE(watcher.LabelsChanged(), 0);
    EXPECT_FALSE(writer.Error());
}

TEST_F(qccacheTest, FragmentationGrowsWhenRecordsAreDeleted)
{
    qccache cache;
    cache.Init(path("a.move"));
    // 200 records of 4000 characters are added under one lock; deleting 150 of them must raise the
    // fragmentation, which stays at 100 or below.
    const QString record(4000, QChar(u'f'));
    cache.LockFile();
    for (int i = 0; i < 200; ++i)
        cache.Add(record, QString::number(i));
    cache.UnlockFile();
    const std::int16_t before = cache.Fragmentation();
    for (int i = 0; i < 150; ++i)
        cache.Delete(QString::number(i));
    const std::int16_t after = cache.Fragmentation();
    EXPECT_FALSE(cache.Error());
    EXPECT_GT(after, before);
    EXPECT_LE(after, 100);
}

TEST_F(qccacheTest, BadFilesLeaveTheWrapperClosedWithACode)
{
    QFile text(path("text.move"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A text file with a ".move" name and a file whose user_version was changed to 9 both leave
    // the wrapper closed with code 1.
    text.write("^udd^attribute^value^\r\n");
    text.close();
    const std::string newer = path("newer.move").toStdString();
    {
        qccache c;
        c.Init(path("newer.move"));
    }
    ASSERT_TRUE(qctest::runSql(newer, "PRAGMA user_version = 9"));
    for (const char *name : {"text.move", "newer.move"}) {
        SCOPED_TRACE(name);
        qccache cache;
        cache.LoadOrInit(path(name));
        EXPECT_EQ(cache.errorCode(), 1);
        EXPECT_FALSE(cache.isOpen());
    }
}

TEST_F(qccacheTest, FileAsStringReadsWholeFilesAndGivesTwoForMissingOnes)
{
    QFile f(path("page.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    static const char bytes[] = "line 1\r\nline \xc3\xa9\0tail";
    // sizeof − 1 leaves out the array's final NUL but keeps the one in the middle.
    f.write(bytes, sizeof bytes - 1);
    f.close();
    qccache cache;
    QString contents;
    cache.FileAsString(path("page.htm"), contents);
    EXPECT_FALSE(cache.Error());
    // The bytes are read as UTF-8 (C3 A9 becomes é) and the NUL stays in the string; this works on
    // a wrapper that has no cache file open.
    EXPECT_EQ(contents, QStringLiteral("line 1\r\nline \u00e9") + QChar(u'\0') + QStringLiteral("tail"));
    cache.FileAsString(path("missing.htm"), contents);
    // A missing file gives code 2 and empties the output string.
    EXPECT_EQ(cache.errorCode(), 2);
    EXPECT_EQ(contents, "");
}

} // namespace
