/*
 * Checks clsDataServer, a store of keyed tables read from text files: dbOpenTable hands out a
 * handle such as T_1 for an allowed file, dbAdd, dbGet and dbRemove change its records, and
 * dbSaveTable or dbCloseTable write it back. The fixture builds each store over one temporary
 * directory with a test clock, a short lock wait and a handler that gathers messages, so stamps,
 * cutoffs and failures can be checked exactly. Later tests hold a lock file, open a second store
 * or start two writer processes to check that a save keeps what another writer saved meanwhile.
 */
#include "stores/clsDataServer.h"
#include "StoreTestFiles.h"
#include "stores/DayNumber.h"

#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace qcws;

namespace {

// 15 January 2026, 10:00: day 46037.
const QDateTime kNow(QDate(2026, 1, 15), QTime(10, 0));

// Gives each test a fresh store over files.dir(), plus helpers that list a table's keys or one
// field in stored order, make a record for a handle and write a table file with a default header.
class DataServerTest : public ::testing::Test
{
protected:
    DataServerTest() { reset(); }

    // The old store is destroyed before the next is built, so its save of changed tables (which
    // EndingTheServerSavesChangedTables relies on) ends before the new store opens anything; the
    // clock lambda reads the member, so a test that moves clock changes every later stamp.
    void reset()
    {
        server.reset();
        server = std::make_unique<clsDataServer>(TablePathPolicy({files.dir()}));
        server->setLockWait(200); // the cases that hold a lock need not wait the full time
        server->setClock([this] { return clock; });
        server->setMessageHandler([this](const QString &text) { messages.append(text); });
    }

    // forEachRecord gives the order the store keeps records in, not the order they were added; h
    // must name an open table, as table(h) is used without a check.
    QStringList keysInOrder(const QString &h) const
    {
        QStringList keys;
        server->table(h)->forEachRecord([&](const dbRecord &r) { keys.append(r.getKey()); });
        return keys;
    }

    QStringList fieldInOrder(const QString &h, const QString &field) const
    {
        QStringList values;
        server->table(h)->forEachRecord([&](const dbRecord &r) { values.append(r.getfield(field)); });
        return values;
    }

    // The record is shaped by table h's header but is not in the table until it is passed to
    // dbAdd.
    dbRecordPtr record(const QString &h, const QString &field, const QString &value)
    {
        dbRecordPtr r = server->newRecord(h);
        r->setfield(field, value);
        return r;
    }

    // The default header has Value as its second column and LastTouched as its last, which the
    // save and cutoff tests read as each record's stamp.
    QString newTable(const QString &name, const QByteArray &header = "^Udd^Value^LastTouched^\n")
    {
        return files.write(name, header);
    }

    StoreTestDir files;
    // Starts at kNow; tests move it so that later records get later stamps.
    QDateTime clock = kNow;
    QStringList messages;
    std::unique_ptr<clsDataServer> server;
};

TEST_F(DataServerTest, SameFileGivesSameHandleUnlessTheKeyOptionDiffers)
{
    const QString path = newTable(QStringLiteral("qcScratch.txt"));
    const QString h = server->dbOpenTable(path, false);
    // Handles are numbered from T_1 in the order tables are first opened.
    EXPECT_EQ(h, QStringLiteral("T_1"));
    // Another spelling of the same path finds the same table, so tables are matched by the
    // resolved canonical path.
    EXPECT_EQ(server->dbOpenTable(files.dir() + QStringLiteral("/./qcScratch.txt"), false), h);
    EXPECT_TRUE(messages.isEmpty());
    // Asking for an open file with the other unique-key setting gives no handle and one conflict
    // message, and takes no number: the next new table is still T_2.
    EXPECT_EQ(server->dbOpenTable(path, true), QString());
    EXPECT_EQ(messages, QStringList{clsDataServer::kConflictingKeysMessage});
    EXPECT_EQ(server->dbOpenTable(newTable(QStringLiteral("other.txt")), true), QStringLiteral("T_2"));
}

TEST_F(DataServerTest, PlainFileLoadsSortedByKeyVersionedFileInFileOrder)
{
    // Without a version line every line is added as new: sorted, the last of a key wins.
    const QString plain = server->dbOpenTable(files.copyFixture(QStringLiteral("unsorted_plain.txt")), true);
    // Order ignores case, as ALPHA sorting before Mid and Mid before ZETA shows.
    EXPECT_EQ(keysInOrder(plain), QStringList({"ALPHA", "Mid", "ZETA"}));
    EXPECT_EQ(fieldInOrder(plain, QStringLiteral("Value")), QStringList({"A2", "m", "z"}));
    // With one the file order stays and the first of a key wins.
    const QString versioned =
        server->dbOpenTable(files.copyFixture(QStringLiteral("unsorted_versioned.txt")), true);
    // ZETA stays first, and lower-case alpha keeps the spelling it was read with.
    EXPECT_EQ(keysInOrder(versioned), QStringList({"ZETA", "alpha", "Mid"}));
    EXPECT_EQ(fieldInOrder(versioned, QStringLiteral("Value")), QStringList({"z", "a", "m"}));
    // Without unique keys, a key seen again later keeps every record.
    const QString many = server->dbOpenTable(
        files.write(QStringLiteral("split.txt"), "#v\n^K^V^T^\n^a^1^46000^\n^b^2^46000^\n^a^3^46001^\n"),
        false);
    // The version line makes this file load in file order; the two a lines stay as two records
    // under one key, so a lookup of upper-case A finds both.
    EXPECT_EQ(server->GetRecordCount(many), 3);
    EXPECT_EQ(server->dbGet(many, {}, QStringLiteral("A"))->Records.size(), 2);
}

TEST_F(DataServerTest, UniqueKeysReplaceOtherKeysAccumulate)
{
    const QString unique = server->dbOpenTable(newTable(QStringLiteral("u.txt")), true);
    const QString multi = server->dbOpenTable(newTable(QStringLiteral("m.txt")), false);
    for (const QString &h : {unique, multi}) {
        // The first key is padded and upper-case; keys are trimmed and compared without regard to
        // case, so in the unique table "a" replaces it while "0" is a second key.
        server->dbAdd(h, QStringLiteral(" A "), record(h, QStringLiteral("Value"), QStringLiteral("1")));
        server->dbAdd(h, QStringLiteral("a"), record(h, QStringLiteral("Value"), QStringLiteral("2")));
        server->dbAdd(h, QStringLiteral("0"), record(h, QStringLiteral("Value"), QStringLiteral("3")));
    }
    EXPECT_EQ(server->GetRecordCount(unique), 2);
    // The replacing record's own spelling, a, is the key kept, and 0 sorts before it.
    EXPECT_EQ(keysInOrder(unique), QStringList({"0", "a"}));
    // Field names match without regard to case too, and the value is the later record's 2.
    EXPECT_EQ(server->dbGet(unique, {}, QStringLiteral("A"))->Records.constFirst()->getfield("VALUE"), "2");

    EXPECT_EQ(server->GetRecordCount(multi), 3);
    const auto group = server->dbGet(multi, {}, QStringLiteral("A"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Records.size(), 2);
    EXPECT_EQ(group->Records.at(0)->getKey(), QStringLiteral("A")); // trimmed
    EXPECT_EQ(group->Records.at(1)->getfield("value"), "2");
    // The group handed out is the table's own.
    group->Records.removeFirst();
    EXPECT_EQ(server->GetRecordCount(multi), 2);

    // An unknown key or handle gives a null group, a null record and a count of 0, not an error.
    EXPECT_FALSE(server->dbGet(unique, {}, QStringLiteral("missing")));
    EXPECT_FALSE(server->dbGet(multi, {}, QStringLiteral("missing")));
    EXPECT_FALSE(server->dbGet(QStringLiteral("T_99"), {}, QStringLiteral("A")));
    EXPECT_FALSE(server->newRecord(QStringLiteral("T_99")));
    EXPECT_EQ(server->GetRecordCount(QStringLiteral("T_99")), 0);
}

TEST_F(DataServerTest, UniqueInsertsKeepKeysAscendingWithoutRegardToCase)
{
    const QString h = server->dbOpenTable(newTable(QStringLiteral("u.txt")), true);
    for (const char *key : {"m", "B", "z", "a", "Y", "c", "M"})
        server->dbAdd(h, QString::fromLatin1(key), server->newRecord(h));
    // M takes m's place instead of adding a key; the sort ignores case, so B falls between a and c
    // rather than upper-case keys coming first.
    EXPECT_EQ(keysInOrder(h), QStringList({"a", "B", "c", "M", "Y", "z"}));
}

TEST_F(DataServerTest, KeptStampsInsertInTimeOrder)
{
    const QString h = server->dbOpenTable(newTable(QStringLiteral("m.txt")), false);
    for (const char *stamp : {"46003", "46001", "46002", "46000.5", "46004"}) {
        dbRecordPtr r = record(h, QStringLiteral("Value"), QString::fromLatin1(stamp));
        r->TimeString(QString::fromLatin1(stamp));
        // The fourth argument keeps the stamp set on the record, and such records go into the
        // key's group by stamp, so 46000.5 lands first though it was added fourth.
        server->dbAdd(h, QStringLiteral("K"), r, true);
    }
    EXPECT_EQ(fieldInOrder(h, QStringLiteral("Value")),
              QStringList({"46000.5", "46001", "46002", "46003", "46004"}));
    // Without KeepTimestamp the record is stamped now and goes last.
    server->dbAdd(h, QStringLiteral("K"), record(h, QStringLiteral("Value"), QStringLiteral("now")));
    EXPECT_EQ(fieldInOrder(h, QStringLiteral("Value")).constLast(), QStringLiteral("now"));
    // A stamp that is not kept comes from the store's clock.
    EXPECT_EQ(server->dbGet(h, {}, QStringLiteral("K"))->Records.constLast()->getTimestamp(), kNow);
}

TEST_F(DataServerTest, RemoveDupsReplacesARecordThatDiffersOnlyInItsStamp)
{
    const QString h = server->dbOpenTable(newTable(QStringLiteral("qcScratch.txt")), false);
    server->dbAdd(h, QStringLiteral("@NAME"), record(h, QStringLiteral("Value"), QStringLiteral("Smith")));
    server->dbAdd(h, QStringLiteral("@NAME"), record(h, QStringLiteral("Value"), QStringLiteral("Jones")));
    // Moving the clock a minute gives the replacing record a stamp that tells it apart from the
    // ones before it.
    clock = kNow.addSecs(60);
    // Only the fifth argument is set: the new record matches Smith in all but its stamp, case
    // ignored, so Smith is taken out and SMITH goes to the end with the later time; Jones, whose
    // Value differs, stays first.
    server->dbAdd(h, QStringLiteral("@NAME"), record(h, QStringLiteral("Value"), QStringLiteral("SMITH")),
                  false, true);
    const auto group = server->dbGet(h, {}, QStringLiteral("@name"));
    ASSERT_EQ(group->Records.size(), 2);
    EXPECT_EQ(group->Records.at(0)->getfield("Value"), "Jones");
    EXPECT_EQ(group->Records.at(1)->getfield("Value"), "SMITH");
    EXPECT_EQ(group->Records.at(1)->getTimestamp(), kNow.addSecs(60));
}

TEST_F(DataServerTest, RemoveByKeyOrByFieldValue)
{
    const QString unique = server->dbOpenTable(newTable(QStringLiteral("u.txt")), true);
    server->dbAdd(unique, QStringLiteral("A"), server->newRecord(unique));
    // Saving first clears the dirty flag, so the next check shows that a remove which finds
    // nothing leaves the table unchanged.
    server->dbSaveTable(unique);
    server->dbRemove(unique, QStringLiteral("missing"));
    EXPECT_FALSE(server->table(unique)->bDirty());
    server->dbRemove(unique, QStringLiteral("a"));
    EXPECT_EQ(server->GetRecordCount(unique), 0);
    EXPECT_TRUE(server->table(unique)->bDirty());

    const QString multi = server->dbOpenTable(newTable(QStringLiteral("m.txt")), false);
    for (const char *v : {"x", "y", "X"})
        server->dbAdd(multi, QStringLiteral("K"),
                      record(multi, QStringLiteral("Value"), QString::fromLatin1(v)));
    server->dbAdd(multi, QStringLiteral("L"), record(multi, QStringLiteral("Value"), QStringLiteral("x")));
    // Value and field name are trimmed and compared without regard to case: under K both x and X
    // go and y stays, while L's x is untouched, which leaves two records.
    server->dbRemove(multi, QStringLiteral("K"), QStringLiteral(" x "), QStringLiteral(" value "));
    EXPECT_EQ(server->GetRecordCount(multi), 2);
    server->dbRemove(multi, QStringLiteral("K"), QStringLiteral("y"), QStringLiteral("Value"));
    EXPECT_FALSE(server->dbGet(multi, {}, QStringLiteral("K"))); // the emptied key is gone
    server->dbRemove(multi, QStringLiteral("L"), QString(), QStringLiteral("Value")); // whole key
    EXPECT_EQ(server->GetRecordCount(multi), 0);
}

TEST_F(DataServerTest, SaveWritesVersionUpperCasedHeaderAndSeparatedRecords)
{
    // The header is written in lower case to show that a save upper-cases field names.
    const QString path = newTable(QStringLiteral("qcScratch.txt"), "^udd^value^lasttouched^\n");
    const QString h = server->dbOpenTable(path, false);
    server->dbAdd(h, QStringLiteral("U"), record(h, QStringLiteral("value"), QStringLiteral("v")));
    ASSERT_TRUE(server->dbSaveTable(h));
    // A save puts the version line first, then each record as separator, key, values and stamp,
    // each followed by the separator. The stamp is the day number plus the time as a fraction:
    // 10:00 is 10/24 = 0.41666..., giving 46037.416666666664.
    EXPECT_EQ(StoreTestDir::read(path), QByteArray("#DataServer Version: 1.1\n^UDD^VALUE^LASTTOUCHED^\n"
                                                   "\xC2\x81U\xC2\x81v\xC2\x81"
                                                   "46037.416666666664\xC2\x81\n"));
    EXPECT_FALSE(server->table(h)->bDirty());
}

TEST_F(DataServerTest, AnUnchangedTableIsNotRewritten)
{
    const QString path = files.copyFixture(QStringLiteral("unsorted_plain.txt"));
    const QByteArray before = StoreTestDir::read(path);
    const QString h = server->dbOpenTable(path, true);
    // The fixture has no version line, so any real save would add one; the bytes staying equal
    // show that a table with no changes is not written by either save or close.
    EXPECT_TRUE(server->dbSaveTable(h));
    EXPECT_TRUE(server->dbCloseTable(h, 100));
    EXPECT_EQ(StoreTestDir::read(path), before);
}

TEST_F(DataServerTest, CutoffDropsRecordsOfThatAgeOrOlder)
{
    const QString path = files.write(QStringLiteral("qchistory.txt"),
                                     "^Key^Cmnd^LastTouched^\n"
                                     "^Key^old^46007.9^\n"  // 15 Dec 2025: 30 days
                                     "^Key^kept^46008.1^\n" // 16 Dec 2025: 29 days
                                     "^Key^undated^soon^\n" // no date: kept, never lost
                                     "^Key^today^46037.99^\n");
    const QString h = server->dbOpenTable(path, false);
    // dbCloseTable saves with a cutoff in days before it drops the handle. 46007.9 is only 29.5
    // days before 10:00 on day 46037, yet it is dropped, so age counts whole days: 46037 - 46007 =
    // 30, which meets the cutoff.
    ASSERT_TRUE(server->dbCloseTable(h, 30));
    const QString reopened = server->dbOpenTable(path, false);
    // After the save, the undated record comes first in its key's group, ahead of the dated ones.
    EXPECT_EQ(fieldInOrder(reopened, QStringLiteral("Cmnd")), QStringList({"undated", "kept", "today"}));

    // With a cutoff of 0 no record is left, the undated one included, and the file holds only the
    // version line and the upper-cased header.
    ASSERT_TRUE(server->dbCloseTable(reopened, 0));
    EXPECT_EQ(StoreTestDir::read(path), QByteArray("#DataServer Version: 1.1\n^KEY^CMND^LASTTOUCHED^\n"));
    EXPECT_EQ(server->GetRecordCount(reopened), 0); // the handle is gone
}

TEST_F(DataServerTest, TouchStampsLastTouchedWithTodayAndMarksDirty)
{
    const QString path = files.write(QStringLiteral("descrip.txt"),
                                     "#DataServer Version: 1.1\n^RecordKey^Description^LastTouched^\n"
                                     "^F|1^Coffee^46000.5^\n");
    const QString h = server->dbOpenTable(path, true);
    // The key is found in any case, and a versioned file keeps its stamp text as read.
    EXPECT_EQ(server->dbGet(h, {}, QStringLiteral("f|1"))->Records.at(0)->getTimeString(), "46000.5");
    EXPECT_FALSE(server->table(h)->bDirty());
    // The fourth argument touches the records found: LastTouched becomes today's whole day number,
    // 46037 for kNow, and the table turns dirty so the next save writes it.
    const auto touched = server->dbGet(h, {}, QStringLiteral("F|1"), true);
    EXPECT_EQ(touched->Records.at(0)->getfield(QStringLiteral("LastTouched")), QStringLiteral("46037"));
    EXPECT_TRUE(server->table(h)->bDirty());
}

TEST_F(DataServerTest, StampsSurviveSaveAndReopenUnchangedInAnyLocale)
{
    const QLocale saved;
    // German number formatting uses a decimal comma, so this shows that stamp text is written with
    // a point whatever the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString path = newTable(QStringLiteral("qcScratch.txt"));
    clock = QDateTime(QDate(2026, 3, 29), QTime(2, 30, 17));
    QString h = server->dbOpenTable(path, false);
    server->dbAdd(h, QStringLiteral("U"), record(h, QStringLiteral("Value"), QStringLiteral("v")));
    const QString written = server->dbGet(h, {}, QStringLiteral("U"))->Records.at(0)->getTimeString();
    EXPECT_FALSE(written.contains(u','));
    // Three save-and-reopen cycles must give back the same time to the second and the same stamp
    // text, so no rounding or reformatting builds up.
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(server->dbCloseTable(h, 99));
        h = server->dbOpenTable(path, false);
        const dbRecordPtr r = server->dbGet(h, {}, QStringLiteral("U"))->Records.at(0);
        EXPECT_EQ(r->getTimestamp(), clock);
        EXPECT_EQ(r->getTimeString(), written);
    }
    QLocale::setDefault(saved);
}

TEST_F(DataServerTest, StampsInAnyDateFormReadAndInvalidOnesAreKept)
{
    const QString path = files.copyFixture(QStringLiteral("stamps.txt"));
    const QString h = server->dbOpenTable(path, false);
    const auto records = server->dbGet(h, {}, QStringLiteral("K"))->Records;
    ASSERT_EQ(records.size(), 6);
    // The fixture's six stamps are in different date forms; the last two name no valid date and
    // read as an invalid QDateTime.
    const QDateTime expected[] = {QDateTime(QDate(2025, 12, 9), QTime(12, 0)),
                                  QDateTime(QDate(2026, 1, 15), QTime(13, 30)),
                                  QDateTime(QDate(2026, 1, 15), QTime(13, 30)),
                                  QDateTime(QDate(2025, 12, 9), QTime(18, 0)),
                                  QDateTime(),
                                  QDateTime()};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(records.at(i)->getTimestamp(), expected[i]) << i;
    // A save that drops old records keeps those whose stamp names no date.
    ASSERT_TRUE(server->dbCloseTable(h, 10));
    const QString again = server->dbOpenTable(path, false);
    EXPECT_EQ(fieldInOrder(again, QStringLiteral("Value")), QStringList({"2", "3", "5", "6"}));
}

TEST_F(DataServerTest, BadFilesGiveNoTableOrLoadWhatTheyHold)
{
    // A file needs at least a header line to open; a header alone gives a table with no records.
    EXPECT_EQ(server->dbOpenTable(QString(), true), QString());
    EXPECT_EQ(server->dbOpenTable(files.path(QStringLiteral("missing.txt")), true), QString());
    EXPECT_EQ(server->dbOpenTable(files.copyFixture(QStringLiteral("empty.txt")), true), QString());
    EXPECT_EQ(server->dbOpenTable(files.copyFixture(QStringLiteral("version_only.txt")), true), QString());

    const QString headerOnly =
        server->dbOpenTable(files.copyFixture(QStringLiteral("header_only.txt")), true);
    ASSERT_FALSE(headerOnly.isEmpty());
    EXPECT_EQ(server->GetRecordCount(headerOnly), 0);

    const QString ragged = server->dbOpenTable(files.copyFixture(QStringLiteral("ragged.txt")), false);
    ASSERT_FALSE(ragged.isEmpty());
    EXPECT_EQ(server->GetRecordCount(ragged), 4);
    // A row shorter than the header reads its missing fields as empty strings, and a longer row
    // keeps all seven of its values.
    const dbRecordPtr shortRow = server->dbGet(ragged, {}, QStringLiteral("K1"))->Records.at(0);
    EXPECT_EQ(shortRow->getfield(QStringLiteral("Prm1")), QString());
    EXPECT_EQ(shortRow->getfield(QStringLiteral("LastTouched")), QString());
    const dbRecordPtr longRow = server->dbGet(ragged, {}, QStringLiteral("K2"))->Records.at(0);
    EXPECT_EQ(longRow->getValues().size(), 7);
    // Saved and read back, every row is still there as it was.
    ASSERT_TRUE(server->dbCloseTable(ragged, 99));
    const QString again = server->dbOpenTable(files.path(QStringLiteral("ragged.txt")), false);
    EXPECT_EQ(server->GetRecordCount(again), 4);
    EXPECT_EQ(server->dbGet(again, {}, QStringLiteral("K2"))->Records.at(0)->getValues(),
              longRow->getValues());
    EXPECT_TRUE(server->dbGet(again, {}, QStringLiteral("K3")));
}

// Whatever a file held, the table the store writes from it opens again with
// the same header and records.
// Whatever a file held, the table the store writes from it opens again with
// the same header and the same records in the same order.
TEST_F(DataServerTest, ASavedTableOpensAgainAsItWas)
{
    // The inputs mix lone CR, CRLF and CR CR LF line ends, pipe, caret and separator rows, a line
    // break inside a header field, and UTF-8 byte-order marks at the start of lines and keys.
    const QList<QByteArray> inputs = {"\r\r",
                                      "\r\n\r\r\n^K^V^\r\r",
                                      "X\r\r\n|a|b|\r\r\n",
                                      "#v\n^K^V^T^\r\r\n\xC2\x81k\xC2\x81v\r\r\n^k2^v2^\r",
                                      "^K\rV^\n^a\r^b^\n",
                                      "^K^V^\n^^a^\n^\xEF\xBB\xBF^b^\n^\xEF\xBB\xBF\xEF\xBB\xBF^c^\n",
                                      "#v\n^K^V^\n\xC2\x81\xEF\xBB\xBFk\xC2\x81\xEF\xBB\xBF"
                                      "46000\xC2\x81\n^k^1^\n",
                                      "^K^V^\n^^a^\n\xEF\xBB\xBF^\nBB",
                                      "\r\r\n\xEF\xBB\xBF\r"};
    // Every stamp is younger than this: a save drops nothing.
    clock = QDateTime(QDate(100, 1, 1), QTime(0, 0));
    const auto records = [&](const QString &h) {
        QList<QStringList> out;
        server->table(h)->forEachRecord([&](const dbRecord &r) { out.append(r.getValues()); });
        return out;
    };
    for (const QByteArray &bytes : inputs) {
        // Both key settings are tried because unique and non-unique tables load the same bytes
        // differently.
        for (const bool unique : {true, false}) {
            SCOPED_TRACE(bytes.toHex().toStdString() + (unique ? " unique" : " not unique"));
            const QString path = files.write(QStringLiteral("trip.txt"), bytes);
            const QString h = server->dbOpenTable(path, unique);
            // Input that gives no table is skipped; the check only needs every table that does
            // open to come back the same.
            if (h.isEmpty())
                continue;
            const QList<QStringList> before = records(h);
            const QStringList keys = keysInOrder(h);
            const QString header = server->table(h)->FieldsString();
            ASSERT_TRUE(server->dbCloseTable(h, 99));
            const QString again = server->dbOpenTable(path, unique);
            ASSERT_FALSE(again.isEmpty()) << StoreTestDir::read(path).toHex().toStdString();
            EXPECT_EQ(server->table(again)->FieldsString(), header);
            EXPECT_EQ(keysInOrder(again), keys);
            EXPECT_EQ(records(again), before);
            // The handle is closed before the next input because every input reuses trip.txt, and
            // a table still open for that path would be returned instead of being read again.
            ASSERT_TRUE(server->dbCloseTable(again, 9999));
        }
    }
}

TEST_F(DataServerTest, LegacyAndBinaryBytesAreReadAndWrittenBackAsUtf8)
{
    const QString legacyPath = files.copyFixture(QStringLiteral("legacy_1252.txt"));
    const QString legacy = server->dbOpenTable(legacyPath, true);
    const auto found = server->dbGet(legacy, {}, QStringLiteral("F|1"));
    ASSERT_TRUE(found);
    // The fixture holds legacy single-byte text, not UTF-8, yet Description must still read as
    // Café.
    EXPECT_EQ(found->Records.at(0)->getfield(QStringLiteral("Description")), QStringLiteral("Caf\u00E9"));
    // Adding a record makes the table dirty, so the close really rewrites the file.
    server->dbAdd(legacy, QStringLiteral("F|2"), server->newRecord(legacy));
    ASSERT_TRUE(server->dbCloseTable(legacy, 99));
    const QByteArray saved = StoreTestDir::read(legacyPath);
    // The save writes é as the UTF-8 bytes C3 A9 between separators.
    EXPECT_TRUE(saved.contains("\xC2\x81"
                               "Caf\xC3\xA9\xC2\x81"));
    EXPECT_TRUE(saved.contains("\r\n")); // the file's line ends are kept

    const QString binaryPath = files.copyFixture(QStringLiteral("binary_bytes.txt"));
    const QString binary = server->dbOpenTable(binaryPath, true);
    ASSERT_FALSE(binary.isEmpty());
    const QStringList before = server->dbGet(binary, {}, QStringLiteral("A"))->Records.at(0)->getValues();
    // As above, the added record forces a write, so the reopen reads back what the store wrote,
    // not the original bytes.
    server->dbAdd(binary, QStringLiteral("C"), server->newRecord(binary));
    ASSERT_TRUE(server->dbCloseTable(binary, 99));
    const QString reopened = server->dbOpenTable(binaryPath, true);
    EXPECT_EQ(server->GetRecordCount(reopened), 3);
    EXPECT_EQ(server->dbGet(reopened, {}, QStringLiteral("A"))->Records.at(0)->getValues(), before);
}

TEST_F(DataServerTest, HugeLinesAndBreakingValuesRoundTrip)
{
    const QString path = newTable(QStringLiteral("big.txt"));
    QString h = server->dbOpenTable(path, true);
    // A value of 10 Mi characters must come back whole after a save and a reload.
    const QString huge(10 * 1024 * 1024, u'x');
    server->dbAdd(h, QStringLiteral("BIG"), record(h, QStringLiteral("Value"), huge));
    server->dbAdd(h, QStringLiteral("EVIL"),
                  record(h, QStringLiteral("Value"), QStringLiteral("a\u0081b\nnew^line")));
    ASSERT_TRUE(server->dbCloseTable(h, 99));
    h = server->dbOpenTable(path, true);
    EXPECT_EQ(server->GetRecordCount(h), 2);
    EXPECT_EQ(server->dbGet(h, {}, QStringLiteral("BIG"))->Records.at(0)->getfield("Value"), huge);
    const dbRecordPtr evil = server->dbGet(h, {}, QStringLiteral("EVIL"))->Records.at(0);
    // The separator character and the newline in the value each become a space when written, since
    // either would split the record; the caret stays, and the record still has three values.
    EXPECT_EQ(evil->getfield("Value"), QStringLiteral("a b new^line"));
    EXPECT_EQ(evil->getValues().size(), 3);
}

TEST_F(DataServerTest, OnlyTableFilesInsideTheAllowedDirectories)
{
    StoreTestDir elsewhere;
    const QString outside = elsewhere.write(QStringLiteral("qcScratch.txt"), "^Udd^Value^LastTouched^\n");
    EXPECT_EQ(server->dbOpenTable(outside, false), QString());
    const QString ini = files.write(QStringLiteral("Corva.ini"), "[QuorCORVA]\nTimeout=0\n");
    // A file in the allowed directory that is not a .txt table is refused too, and opening it must
    // leave its bytes as they were.
    EXPECT_EQ(server->dbOpenTable(ini, false), QString());
    EXPECT_EQ(StoreTestDir::read(ini), QByteArray("[QuorCORVA]\nTimeout=0\n"));
}

TEST_F(DataServerTest, AFailedSaveLeavesTheOldFileAndTheTableDirty)
{
    const QString path = newTable(QStringLiteral("shared.txt"));
    const QString h = server->dbOpenTable(path, false);
    server->dbAdd(h, QStringLiteral("U"), server->newRecord(h));
    // Holding the store's lock file, the path plus .lock, from outside makes the save wait the 200
    // ms set in reset and then give up.
    QLockFile other(path + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock());
    EXPECT_FALSE(server->dbSaveTable(h));
    // The file keeps its old bytes and the change stays in memory, marked dirty, so a later save
    // can still write it.
    EXPECT_EQ(StoreTestDir::read(path), QByteArray("^Udd^Value^LastTouched^\n"));
    EXPECT_TRUE(server->table(h)->bDirty());
    other.unlock();
    EXPECT_TRUE(server->dbSaveTable(h));
    EXPECT_TRUE(StoreTestDir::read(path).startsWith("#DataServer Version: 1.1\n"));
}

TEST_F(DataServerTest, AClosedTableThatCannotBeSavedStaysOpenWithItsChanges)
{
    const QString path = newTable(QStringLiteral("qchistory.txt"), "^Key^Cmnd^LastTouched^\n");
    const QString h = server->dbOpenTable(path, false);
    server->dbAdd(h, QStringLiteral("Key"), record(h, QStringLiteral("Cmnd"), QStringLiteral("kept")));
    QLockFile other(path + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock());
    // A close whose save fails returns false and does not drop the table or its records.
    EXPECT_FALSE(server->dbCloseTable(h, 7));
    EXPECT_EQ(server->GetRecordCount(h), 1);
    ASSERT_TRUE(server->table(h));
    EXPECT_TRUE(server->table(h)->bDirty());
    EXPECT_EQ(server->dbOpenTable(path, false), h); // opening the file again finds it
    other.unlock();
    EXPECT_TRUE(server->dbCloseTable(h, 7));
    // Once the save succeeds, the close releases the handle.
    EXPECT_FALSE(server->table(h));
    const QString again = server->dbOpenTable(path, false);
    EXPECT_EQ(fieldInOrder(again, QStringLiteral("Cmnd")), QStringList{QStringLiteral("kept")});
}

TEST_F(DataServerTest, EndingTheServerSavesChangedTables)
{
    const QString path = newTable(QStringLiteral("qcScratch.txt"));
    const QString h = server->dbOpenTable(path, false);
    server->dbAdd(h, QStringLiteral("U"), record(h, QStringLiteral("Value"), QStringLiteral("kept")));
    // reset destroys the store, so the change reaches the file only if destroying the store saves
    // it, which the reopen below checks.
    reset();
    // The new store knows nothing of the old store's handle.
    EXPECT_EQ(server->GetRecordCount(h), 0);
    const QString again = server->dbOpenTable(path, false);
    EXPECT_EQ(server->dbGet(again, {}, QStringLiteral("U"))->Records.at(0)->getfield("Value"), "kept");
}

TEST_F(DataServerTest, GridConfigurationTableByName)
{
    const QString h =
        server->dbOpenTable(newTable(QStringLiteral("gridconf.txt"), "^Key^ColWidths^Stamp^\n"), true);
    // The grid table is found by name only after setGridTable sets it; the name matches without
    // regard to case, and other names give no handle.
    EXPECT_EQ(server->GetTable(QStringLiteral("gridconfig")), QString());
    server->setGridTable(h);
    EXPECT_EQ(server->GetTable(QStringLiteral("GridConfig")), h);
    EXPECT_EQ(server->GetTable(QStringLiteral("history")), QString());
}

} // namespace

namespace {

// Lines nobody asked for go back out as they were read (completed with their
// last separator); a changed record and a line in another form are written anew.
TEST_F(DataServerTest, UntouchedLinesAreSavedAsRead)
{
    for (const bool unique : {true, false}) {
        // Line a lacks its last separator and has a padded key and a two-byte é; line c uses
        // pipes. Only b is changed.
        const QString path =
            files.write(QStringLiteral("asread.txt"), "#DataServer Version: 1.1\r\n^K^V^T^\r\n"
                                                      "\xC2\x81 a \xC2\x81\xC3\xA9\xC2\x81"
                                                      "46000.25\r\n"
                                                      "\xC2\x81"
                                                      "b\xC2\x81 x \xC2\x81"
                                                      "46000\xC2\x81\r\n"
                                                      "|c|2|46000|\r\n");
        const QString h = server->dbOpenTable(path, unique);
        const auto found = server->dbGet(h, {}, QStringLiteral("B"));
        ASSERT_TRUE(found && found->Records.size() == 1);
        const dbRecordPtr b = found->Records.constFirst();
        b->setfield(QStringLiteral("V"), QStringLiteral("y"));
        // In a non-unique table the group found is the table's own, so clearing it takes out the
        // old b before the changed one is added back; a unique table replaces it on add.
        if (!unique)
            found->Records.clear();
        // The stamp is kept, so the rewritten b line still ends in 46000.
        server->dbAdd(h, QStringLiteral("b"), b, true);
        ASSERT_TRUE(server->dbCloseTable(h, 9999));
        // a goes out byte for byte with only the separator added at its end, b is written from its
        // record, and c is rewritten in separator form.
        EXPECT_EQ(StoreTestDir::read(path), QByteArray("#DataServer Version: 1.1\r\n^K^V^T^\r\n"
                                                       "\xC2\x81 a \xC2\x81\xC3\xA9\xC2\x81"
                                                       "46000.25\xC2\x81\r\n"
                                                       "\xC2\x81"
                                                       "b\xC2\x81y\xC2\x81"
                                                       "46000\xC2\x81\r\n"
                                                       "\xC2\x81"
                                                       "c\xC2\x81"
                                                       "2\xC2\x81"
                                                       "46000\xC2\x81\r\n"))
            << unique;
    }
}

} // namespace

namespace {

// Two programs (here two stores) have one table open; each saves what it
// changed. Neither save may lose the other's changes.
class TwoWritersTest : public DataServerTest
{
protected:
    // other is a second store over the same directory and stands for another program; its clock
    // stays at kNow while this store's runs a minute later, so where both change one key, ours is
    // the newer change.
    TwoWritersTest()
    {
        other = std::make_unique<clsDataServer>(TablePathPolicy({files.dir()}));
        other->setClock([] { return kNow; });
        clock = kNow.addSecs(60); // this store's changes come after the other's
    }

    // Adds a record with field V under key, stamped by that store's clock.
    static void add(clsDataServer &store, const QString &h, const QString &key, const QString &value)
    {
        dbRecordPtr r = store.newRecord(h);
        r->setfield(QStringLiteral("V"), value);
        store.dbAdd(h, key, r);
    }

    // Each record of the file as "key=value", in file order.
    QStringList saved(const QString &path, bool unique) const
    {
        // A fresh store reads the file, so the result shows what is on disk rather than what
        // either writer holds in memory.
        clsDataServer reader(TablePathPolicy({files.dir()}));
        const QString h = reader.dbOpenTable(path, unique);
        QStringList out;
        if (!h.isEmpty())
            reader.table(h)->forEachRecord(
                [&](const dbRecord &r) { out.append(r.getKey() + u'=' + r.getfield(QStringLiteral("V"))); });
        return out;
    }

    std::unique_ptr<clsDataServer> other;
};

using Change = std::function<void(clsDataServer &store, const QString &h, const QString &path)>;

// One scenario: whether keys are unique, what each store changes, and the records the file must
// hold after both saves.
struct TwoWritersCase
{
    const char *name;
    bool unique;
    Change theirs; // saved first
    Change mine;   // saved after, written even when unchanged
    QStringList expected;
};

TEST_F(TwoWritersTest, ASaveTakesInWhatAnotherProgramSavedMeanwhile)
{
    // These builders turn short key and value text into Change callbacks, so each case fits on a
    // few lines.
    const auto add = [](const char *key, const char *value) {
        return [=](clsDataServer &s, const QString &h, const QString &) {
            TwoWritersTest::add(s, h, QString::fromLatin1(key), QString::fromLatin1(value));
        };
    };
    // With no value the whole key is removed; with a value, only the records whose V matches it.
    const auto remove = [](const char *key, const char *value = "") {
        return [=](clsDataServer &s, const QString &h, const QString &) {
            s.dbRemove(h, QString::fromLatin1(key), QString::fromLatin1(value),
                       *value ? QStringLiteral("V") : QString());
        };
    };
    const auto both = [](Change first, Change second) {
        return [=](clsDataServer &s, const QString &h, const QString &path) {
            first(s, h, path);
            second(s, h, path);
        };
    };
    const Change nothing = [](clsDataServer &, const QString &, const QString &) {};
    // Stands for another program that rewrites the file with a different header and its own record
    // q.
    const Change rewriteHeader = [](clsDataServer &, const QString &, const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#DataServer Version: 1.1\n^K^OTHER^T^\n\xC2\x81q\xC2\x81r\xC2\x81"
                "46000\xC2\x81\n");
    };
    // For a unique key changed by both stores, this store's later save decides; in keyed tables
    // each side's new records survive and each side's removals take out only records it had read;
    // when the header has changed, this store's table is written as it holds it.
    const TwoWritersCase cases[] = {
        {"unique: each changes another key",
         true,
         add("a", "they"),
         add("b", "we"),
         {"a=they", "b=we", "c=1"}},
        {"unique: both change one key, ours stays",
         true,
         add("a", "they"),
         add("a", "we"),
         {"a=we", "b=1", "c=1"}},
        {"unique: they remove, we add", true, remove("a"), add("d", "we"), {"b=1", "c=1", "d=we"}},
        {"unique: they add, we remove", true, add("e", "they"), remove("c"), {"a=1", "b=1", "e=they"}},
        {"unique: they change what we removed", true, add("a", "they"), remove("a"), {"b=1", "c=1"}},
        {"unique: they remove what we changed", true, remove("b"), add("b", "we"), {"a=1", "b=we", "c=1"}},
        {"unique: only they changed", true, both(add("a", "they"), remove("c")), nothing, {"a=they", "b=1"}},
        {"keyed: both add to one key",
         false,
         add("a", "they"),
         add("a", "we"),
         {"a=1", "a=2", "a=they", "a=we", "b=1", "c=1"}},
        {"keyed: they remove a record, we add",
         false,
         remove("a", "1"),
         add("b", "we"),
         {"a=2", "b=1", "b=we", "c=1"}},
        {"keyed: we remove a key, they add to it",
         false,
         add("b", "they"),
         remove("b"),
         {"a=1", "a=2", "c=1", "b=they"}},
        {"keyed: they remove a key, we add to it",
         false,
         remove("a"),
         add("a", "we"),
         {"a=we", "b=1", "c=1"}},
        {"keyed: only they changed",
         false,
         both(remove("c"), add("d", "they")),
         nothing,
         {"a=1", "a=2", "b=1", "d=they"}},
        {"another header: ours is written",
         false,
         rewriteHeader,
         add("b", "we"),
         {"a=1", "a=2", "b=1", "b=we", "c=1"}},
    };
    for (const TwoWritersCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The file starts with a=1, a=2, b=1 and c=1 in separator form; unique cases leave out
        // a=2, since such a table holds one record per key.
        QByteArray initial = "#DataServer Version: 1.1\n^K^V^T^\n";
        for (const char *line : {"a\xC2\x81"
                                 "1",
                                 "a\xC2\x81"
                                 "2",
                                 "b\xC2\x81"
                                 "1",
                                 "c\xC2\x81"
                                 "1"}) {
            if (c.unique && QByteArray(line) == "a\xC2\x81"
                                                "2")
                continue;
            initial += QByteArray("\xC2\x81") + line +
                       "\xC2\x81"
                       "46000\xC2\x81\n";
        }
        const QString path = files.write(QStringLiteral("shared.txt"), initial);
        // Both stores load the same starting file before either one saves.
        const QString mine = server->dbOpenTable(path, c.unique);
        const QString theirs = other->dbOpenTable(path, c.unique);
        ASSERT_FALSE(mine.isEmpty() || theirs.isEmpty());
        c.theirs(*other, theirs, path);
        // Neither cutoff, 9999 or 99 days, drops anything, since the stamps of 46000 are 37 days
        // before kNow.
        ASSERT_TRUE(other->dbCloseTable(theirs, 9999));
        c.mine(*server, mine, path);
        ASSERT_TRUE(server->dbCloseTable(mine, 99));
        EXPECT_EQ(saved(path, c.unique), c.expected);
    }
}

// Saves that take turns take in each other's records once, however often.
TEST_F(TwoWritersTest, TakingTurnsEachRecordIsSavedOnce)
{
    // The file has no version line at first, so the first save also adds one.
    const QString path = newTable(QStringLiteral("qchistory.txt"), "^K^V^T^\n");
    const QString mine = server->dbOpenTable(path, false);
    const QString theirs = other->dbOpenTable(path, false);
    QStringList expected;
    // Each round the other store adds and saves, then this one does the same, so every save must
    // take in what the other wrote since its own last save without adding again what it took in
    // before.
    for (int round = 0; round < 3; ++round) {
        const QString n = QString::number(round);
        add(*other, theirs, QStringLiteral("K"), QStringLiteral("they") + n);
        ASSERT_TRUE(other->dbSaveTable(theirs));
        add(*server, mine, QStringLiteral("K"), QStringLiteral("we") + n);
        ASSERT_TRUE(server->dbSaveTable(mine));
        expected << QStringLiteral("K=they") + n << QStringLiteral("K=we") + n;
    }
    expected.sort();
    QStringList got = saved(path, false);
    got.sort();
    EXPECT_EQ(got, expected);
    // Each store now holds what the file holds, once.
    ASSERT_TRUE(other->dbSaveTable(theirs));
    ASSERT_TRUE(other->dbCloseTable(theirs, 99));
    // This store's last save took in all six records, so it holds exactly what the file holds.
    EXPECT_EQ(server->GetRecordCount(mine), expected.size());
    got = saved(path, false);
    got.sort();
    EXPECT_EQ(got, expected);
}

// Two real programs add to one history table at once, each saving after every
// record: the table ends with every record of both.
TEST_F(DataServerTest, TwoProgramsAddingToOneHistoryLoseNothing)
{
    // Forty records from each writer, each saved on its own, give the two processes many chances
    // to interleave their saves.
    constexpr int kEach = 40;
    const QString path =
        newTable(QStringLiteral("qchistory.txt"), "^Key^Cmnd^Prm1^Prm2^Prm3^Prm4^LastTouched^\n");
    QProcess writers[2];
    const QString prefixes[2] = {QStringLiteral("A"), QStringLiteral("B")};
    QStringList expected;
    for (int i = 0; i < 2; ++i) {
        // QC_HISTORY_WRITER is a macro holding the helper program's path; the helper takes the
        // table path, a prefix for its commands and a count.
        writers[i].start(QStringLiteral(QC_HISTORY_WRITER), {path, prefixes[i], QString::number(kEach)});
        ASSERT_TRUE(writers[i].waitForStarted(30000));
        for (int n = 0; n < kEach; ++n)
            expected.append(prefixes[i] + QString::number(n));
    }
    // Both have the table open before either adds anything.
    for (QProcess &w : writers) {
        // The handshake line is read here, and a writer's standard error is shown if it exits
        // before writing it.
        while (!w.canReadLine())
            ASSERT_TRUE(w.waitForReadyRead(30000)) << w.readAllStandardError().toStdString();
        ASSERT_EQ(w.readLine().trimmed(), QByteArray("ready"));
    }
    for (QProcess &w : writers) {
        // go releases both writers as close together as the test can manage.
        w.write("go\n");
        ASSERT_TRUE(w.waitForBytesWritten(30000));
    }
    for (QProcess &w : writers) {
        ASSERT_TRUE(w.waitForFinished(120000));
        EXPECT_EQ(w.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w.exitCode(), 0);
    }
    // A new open reads the file as both writers left it; every Cmnd value from A0 to A39 and from
    // B0 to B39 must appear once, in any order.
    const QString h = server->dbOpenTable(path, false);
    QStringList commands = fieldInOrder(h, QStringLiteral("Cmnd"));
    commands.sort();
    expected.sort();
    EXPECT_EQ(commands, expected);
}

} // namespace
