// The scratch pad over a real table store in a temporary program directory.
#include "stores/ScratchPad.h"
#include "stores/clsDataServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests ScratchPad over a real clsDataServer whose path policy admits only the fixture's temporary
// directory. SetUp replaces the store's clock with one that moves a whole day forward on each
// call, so newest-first ordering and the one-week pruning in close() never depend on timing; tests
// jump further by adding to ticks. records() reads the table back through the store for a fixed
// list of keys. The command-mapping test gives every case its own directory and store, so each
// record count starts from an empty table.
class ScratchPadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each record a day apart, so "newest" never depends on the machine's speed.
        data.setClock([this] { return QDateTime(QDate(2026, 1, 1).addDays(++ticks), QTime(9, 0)); });
    }
    // The trailing slash matters: the pad's path is this directory with the file name appended
    // directly, as the check on pad.path() shows.
    QString programDir() const { return dir.path() + u'/'; }
    // Every record of the table: "UDD=value", oldest first within a key.
    QStringList records(qcws::ScratchPad &pad)
    {
        // open() yields the table's handle, or an empty one when the table cannot be opened; an
        // unknown handle makes table() return null and the list stays empty.
        const QString handle = pad.open();
        QStringList out;
        const qcws::dbTableDef *table = data.table(handle);
        if (!table)
            return out;
        // Only these keys are read back, in this order, so a record under any other key would not
        // show up in records().
        for (const QString &key :
             {QStringLiteral("@YFMSPEC"), QStringLiteral("@KEY-RULEFILE"), QStringLiteral("@KEY-A B"),
              QStringLiteral("@NAME-GDOO"), QStringLiteral("@NAME-HELP"), QStringLiteral("@KEY-GRSPECIF"),
              QStringLiteral("URL"), QStringLiteral("CMND"), QStringLiteral("ABCD"), QStringLiteral("GUTL"),
              QStringLiteral("@PASSWORD"), QStringLiteral("F6P1")}) {
            if (const qcws::dbKeyCollectionPtr c = data.dbGet(handle, QString(), key)) {
                for (const qcws::dbRecordPtr &r : std::as_const(c->Records))
                    out << key + u'=' + r->getfield(QStringLiteral("Value"));
            }
        }
        return out;
    }

    QTemporaryDir dir;
    // dir must stay declared before data, because members initialise in declaration order and the
    // policy needs dir's path; a pad in any other directory is outside this policy.
    qcws::clsDataServer data{qcws::TablePathPolicy({dir.path()})};
    int ticks = 0;
};

TEST_F(ScratchPadTest, MissingTableIsCreatedWithItsHeader)
{
    qcws::ScratchPad pad(data, programDir());
    EXPECT_EQ(pad.path(), programDir() + QStringLiteral("qcScratch.txt"));
    pad.scratch_add_udd_value(QStringLiteral("@cust"), QStringLiteral("  Smith  "));
    QFile file(pad.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first line of a new table is its header of three field names between carets.
    EXPECT_EQ(file.readLine(), QByteArray("^Udd^Value^LastTouched^\n"));
    // The value is trimmed, the UDD upper-cased; the value keeps its case.
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@CUST"), 5), QStringList({QStringLiteral("Smith")}));
}

TEST_F(ScratchPadTest, ValuesComeNewestFirstOnceEachAtMostMaxCount)
{
    qcws::ScratchPad pad(data, programDir());
    for (const char *v : {"one", "two", "three", "four", "five"})
        pad.scratch_add_udd_value(QStringLiteral("@F"), QString::fromLatin1(v));
    // The UDD is matched without regard to case: "@f" finds values added as "@F", and a maximum of
    // 2 returns only the two newest.
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@f"), 2), QStringList({"five", "four"}));

    // The same value again (any case) leaves one record, the newer, in its new spelling.
    pad.scratch_add_udd_value(QStringLiteral("@F"), QStringLiteral("TWO"));
    // Re-adding "two" as "TWO" removed the older record, so five values remain, and the newer
    // spelling comes first.
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@F"), 10),
              QStringList({"TWO", "five", "four", "three", "one"}));
    // A maximum count of zero returns nothing, even though values exist.
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@F"), 0), QStringList());
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@NONE"), 3), QStringList());
    // A blank value is not remembered, and the others stay.
    pad.scratch_add_udd_value(QStringLiteral("@F"), QStringLiteral("   "));
    // Still five: the blank value added nothing and removed nothing.
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@F"), 10).size(), 5);
}

TEST_F(ScratchPadTest, SecretAndNamelessFieldsAreNeverStored)
{
    qcws::ScratchPad pad(data, programDir());
    // The empty UDD is rejected along with both spellings of the two secret fields.
    for (const char *udd : {"@PASSWORD", "@password", "f6p1", "F6P1", ""}) {
        SCOPED_TRACE(udd);
        pad.scratch_add_udd_value(QString::fromLatin1(udd), QStringLiteral("hunter2"));
    }
    pad.scratch_add_command(QStringLiteral("@Password"), QStringLiteral("hunter2"), {}, {}, {});
    // The command code is stored upper-cased as CMND, but its first parameter would go under the
    // code itself, a secret field, so only the CMND record exists.
    EXPECT_EQ(records(pad), QStringList({QStringLiteral("CMND=@PASSWORD")}));
    // Closing every table first makes the file check below see what the store wrote to disk.
    data.closeAll();
    QFile file(pad.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("hunter2"));
}

TEST_F(ScratchPadTest, CommandsAreRememberedUnderTheNamesTheirCodeImplies)
{
    struct Case
    {
        const char *name;
        QStringList command; // code, p1 .. p4
        QStringList remembered;
    };
    // Each case is the code with four parameters, and the "KEY=VALUE" records expected afterwards;
    // most stored values come back upper-cased, URL keeps its case.
    const QList<Case> cases = {
        {"RULE: p2 as file, p3 under its key",
         {"RULE", "x", "rulefile", "key1", "p4"},
         {"@YFMSPEC=RULEFILE", "@KEY-RULEFILE=KEY1"}},
        {"GFLM any case", {"gflm", "", "RuleFile", "k", ""}, {"@YFMSPEC=RULEFILE", "@KEY-RULEFILE=K"}},
        {"RULE with a blank p3", {"RULE", "", "rulefile", " ", ""}, {"@YFMSPEC=RULEFILE"}},
        {"LIST", {"LIST", "listspec", "", "", ""}, {"@YFMSPEC=LISTSPEC"}},
        {"GDOO", {"GDOO", "door", "", "", ""}, {"@NAME-GDOO=DOOR"}},
        {"HELP", {"HELP", "topic", "", "", ""}, {"@NAME-HELP=TOPIC"}},
        {"GQUA", {"GQUA", "spec", "", "", ""}, {"@KEY-GRSPECIF=SPEC"}},
        {"GQUE", {"GQUE", "spec2", "", "", ""}, {"@KEY-GRSPECIF=SPEC2"}},
        {"URL keeps its case", {"URL", "http://Host/Page", "", "", ""}, {"URL=http://Host/Page"}},
        {"GUTL stores nothing", {"GUTL", "x", "y", "z", ""}, {}},
        {"another code: the code and p1", {"abcd", "first", "", "", ""}, {"CMND=ABCD", "ABCD=FIRST"}},
        {"another code with a blank p1", {"ABCD", " ", "", "", ""}, {"CMND=ABCD"}},
        {"blank parameters store nothing", {"LIST", "  ", "", "", ""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory and store per case means GetRecordCount counts only this command's
        // records.
        QTemporaryDir own;
        qcws::clsDataServer store{qcws::TablePathPolicy({own.path()})};
        qcws::ScratchPad pad(store, own.path() + u'/');
        pad.scratch_add_command(c.command.value(0), c.command.value(1), c.command.value(2),
                                c.command.value(3), c.command.value(4));
        QStringList seen;
        const QString handle = pad.open();
        for (const QString &entry : c.remembered) {
            // The key is the text before the first '=' of the expected entry.
            const QString key = entry.section(u'=', 0, 0);
            for (const QString &value : pad.scratch_get_values(key, 10))
                seen << key + u'=' + value;
        }
        EXPECT_EQ(seen, c.remembered);
        // Matching the total count proves no record was written under a key absent from the
        // expected list.
        EXPECT_EQ(store.GetRecordCount(handle), c.remembered.size());
    }
}

TEST_F(ScratchPadTest, ClosingKeepsAWeekOfValues)
{
    qcws::ScratchPad pad(data, programDir());
    pad.scratch_add_udd_value(QStringLiteral("@F"), QStringLiteral("old"));
    ticks += 10;
    pad.scratch_add_udd_value(QStringLiteral("@F"), QStringLiteral("recent"));
    ticks += 3; // now is four days after "recent", eleven after "old"
    // close() drops records older than a week by the store's clock: "old" is eleven days back and
    // goes, "recent" is four days back and stays.
    pad.close();
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@F"), 5), QStringList({"recent"}));

    // No table is made only to be closed.
    QTemporaryDir empty;
    qcws::clsDataServer store{qcws::TablePathPolicy({empty.path()})};
    // The pad is a temporary closed at once, without ever being added to or read.
    qcws::ScratchPad(store, empty.path() + u'/').close();
    EXPECT_FALSE(QFile::exists(empty.filePath(qcws::ScratchPad::kFileName)));
}

TEST_F(ScratchPadTest, TableThatCannotBeOpenedMakesEveryOperationDoNothing)
{
    // A program directory outside what the store may open.
    QTemporaryDir elsewhere;
    // This directory lies outside the store's path policy, so the pad's table can never be opened.
    qcws::ScratchPad pad(data, elsewhere.path() + u'/');
    pad.scratch_add_udd_value(QStringLiteral("@F"), QStringLiteral("v"));
    pad.scratch_add_command(QStringLiteral("LIST"), QStringLiteral("x"), {}, {}, {});
    EXPECT_EQ(pad.scratch_get_values(QStringLiteral("@F"), 3), QStringList());
    // An empty handle confirms the table was never opened, which is why the adds above left
    // nothing to read.
    EXPECT_EQ(pad.open(), QString());
}

} // namespace
