// The report list driven through its real report retrieval object, against a
// scripted workstation session: the request it sends, the rows the session
// hands out, the host's file delivery, Submit's retries and the widths kept in
// the session's table store.
#include "GquaReportSource.h"
#include "ReportListModel.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "quorlist.h"

#include "../support/ScriptedSession.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every command sent through the scripted session starts with this task text.
const QString kTask = ScriptedSession::kTask;

// The session's table store: one table, records by key.
class ScriptedDataServer : public QObject
{
    Q_OBJECT
public:
    // Only "gridconfig" has a handle, "T_1"; any other table name gives an empty handle.
    Q_INVOKABLE QString GetTable(const QString &TableName) const
    {
        return TableName == QLatin1String("gridconfig") ? QStringLiteral("T_1") : QString();
    }
    // Answers with one value only for a stored ColWidths record of the known table, otherwise an
    // empty list.
    Q_INVOKABLE QStringList dbGetValues(const QString &hTable, const QString &theKey,
                                        const QString &theField) const
    {
        if (hTable != QLatin1String("T_1") || theField != QLatin1String("ColWidths") ||
            !records.contains(theKey))
            return {};
        return {records.value(theKey)};
    }
    // Accepts only a single ColWidths value; inserting again replaces the earlier record for that
    // key.
    Q_INVOKABLE bool dbAddRecord(const QString &hTable, const QString &newKey, const QStringList &fieldNames,
                                 const QStringList &values)
    {
        if (hTable != QLatin1String("T_1") || fieldNames != QStringList{"ColWidths"} || values.size() != 1)
            return false;
        records.insert(newKey, values.first());
        return true;
    }

    // Tests seed and inspect the stored width strings here directly.
    QHash<QString, QString> records;
};

// A whole report of three rows; the third column is hidden.
QString report()
{
    // The field specs give widths 60, 40 and 10, which later reappear as the default widths
    // "^60^40^10".
    return QStringLiteral(
        "\nAC\"GQUA\",\"SALES/OPEN\",\"EAST\",\"2026\",\"\"\n"
        "PR\"Region\",\"Year\",\"Kind\"\nPV\"\",\"\",\"\"\n"
        "SP\"a\",\"b\",\"Open sales\",\"By region\",\"e\",\"f\",\"g\",\"....\"\n"
        "FD\"CUST|Customer|60|L|N|X\",\"AMT|Amount|40|R|N|9.99\",\"NOTE|Note|10|L|N|X|<HIDE>\"\n"
        "01\"C1\",\"10\",\"n1\"\n01\"C2\",\"20\",\"n2\"\n01\"C3\",\"30\",\"<b>n3</b>\"\n"
        "SK\"\"\n");
}

// One chunk of a longer report: rows first..first+count-1, then the next start key ("" for the last).
QString chunk(int first, int count, const QString &nextKey)
{
    // Same header as report() but with two columns and no hidden one.
    QString text = QStringLiteral("\nAC\"GQUA\",\"SALES/OPEN\",\"EAST\",\"2026\",\"\"\n"
                                  "PR\"Region\",\"Year\",\"Kind\"\nPV\"\",\"\",\"\"\n"
                                  "SP\"a\",\"b\",\"Open sales\",\"By region\",\"e\",\"f\",\"g\",\"....\"\n"
                                  "FD\"CUST|Customer|60|L|N|X\",\"AMT|Amount|40|R|N|9.99\"\n");
    for (int i = first; i < first + count; ++i)
        text += QStringLiteral("01\"C%1\",\"%2\"\n").arg(i).arg(i * 10);
    // The SK line carries the key the next request must start from.
    return text + QStringLiteral("SK\"") + nextKey + QStringLiteral("\"\n");
}

class GquaReportSourceTest : public ::testing::Test
{
protected:
    // Component paths point nowhere, so only the local class registered below can be created.
    GquaReportSourceTest()
        : components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"))
    {
        // The session's temp folder, where the host's delivered files are read from.
        QDir(dir.path()).mkdir("tmp");
        session.dataServer = &tableStore;
        session.answers = {{"SessionName", "DEMO"},
                           {"SessionID", "QS1"},
                           {"SessionDirectory", dir.path() + u'/'},
                           {"TempDirectory", dir.path() + QStringLiteral("/tmp/")},
                           {"Offline", "False"},
                           {"SessionDate", "12/13/2026"}};
        // Creating the workstation automation object yields the scripted one bound to this
        // session.
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                                 [this] { return new ScriptedCorva(&session); });
        list.resize(1000, 300);
        // Waits are recorded instead of slept, so retry delays can be checked without time
        // passing.
        list.setWait([this](int ms) { waits << ms; });
        // With caching off, each Refresh goes to the session.
        list.setProperty("QuorCachingEnabled", false);
        list.setProperty("QuorBrowse_UserView", "SALES");
        // The view "SALES" and these report parts combine into the request, as "SALES/OPEN"
        // followed by EAST and the rest.
        list.setProperty("QuorBrowse_Report", "OPEN|EAST|2026|");
        list.setReportSource(std::make_unique<qc::GquaReportSource>(components));
    }

    QStringList column(int c) const
    {
        QStringList values;
        // Reads displayed values row by row through the model.
        for (int r = 0; r < list.model()->rowCount(); ++r)
            values << list.model()->shownValue(r, c);
        return values;
    }

    QTemporaryDir dir;
    ScriptedDataServer tableStore;
    ScriptedSession session;
    qc::Components components;
    QList<int> waits;
    quorlist list;
};

} // namespace

TEST_F(GquaReportSourceTest, ARefreshSendsTheReportCommandAndThePolledRowsFillTheList)
{
    QSignalSpy loaded(&list, &quorlist::DataLoaded);
    list.Refresh();
    ASSERT_FALSE(session.gexts.isEmpty());
    EXPECT_EQ(session.gexts.last(), kTask + QStringLiteral("|OFFSTACK:GQUA|SALES/OPEN|EAST|2026||"));
    // Polls are queued after Refresh: the rows first, then the status record that ends the load.
    session.polls << taskRecord("GQUALIST", report()) << taskRecord("ZFHSTATUS", "Report complete");
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(loaded.first().first().toString(), "GQUA|SALES/OPEN|EAST|2026||");
    // The hidden NOTE column is not counted.
    ASSERT_EQ(list.model()->columnCount(), 2);
    EXPECT_EQ(column(0), QStringList({"C1", "C2", "C3"}));
    EXPECT_EQ(list.picture(), quorlist::Picture::Hidden);
    EXPECT_FALSE(list.timerActive());

    // Widths go to the session's grid table when the list is cleared.
    list.view()->horizontalHeader()->resizeSection(1, 300);
    list.ClearList();
    EXPECT_EQ(tableStore.records.value("PLquorlistSALESOPEN"), "^60^30");
    EXPECT_EQ(tableStore.records.value("PLquorlistdefwidthsSALESOPEN"), "^60^40^10");
}

TEST_F(GquaReportSourceTest, RowsWantedAreFetchedInChunksWhileTheNoticeCountsUp)
{
    // With 250 records wanted, rows come in chunks of 100, 100 and 50.
    list.setProperty("RecordCount", 250);
    QStringList notices;
    QList<int> shown;
    QObject::connect(list.reportSource(), &qc::ListReportSource::GQUALIST, &list, [&] {
        notices << list.notice();
        // Captures the notice and visible count each time a chunk arrives.
        shown << list.GetListCount();
    });
    QSignalSpy loaded(&list, &quorlist::DataLoaded);
    list.Refresh();
    session.polls << taskRecord("GQUALIST", chunk(1, 100, "K101"))
                  << taskRecord("GQUALIST", chunk(101, 100, "K201"))
                  << taskRecord("GQUALIST", chunk(201, 50, "")) << taskRecord("ZFHSTATUS", "");
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(notices, QStringList({"100 records received.  Double click hourglass to cancel.",
                                    "200 records received.  Double click hourglass to cancel.", ""}));
    // Rows stay hidden until the last chunk, then all 250 appear at once.
    EXPECT_EQ(shown, QList<int>({0, 0, 250}));
    EXPECT_EQ(list.model()->shownValue(249, 0), "C250");
    // Each follow-up request carries the previous chunk's start key.
    const QStringList more = session.gexts.filter(QStringLiteral("|GQUAMESSAGE:ZRWR|"));
    ASSERT_EQ(more.size(), 2);
    EXPECT_TRUE(more.at(0).contains("K101"));
    EXPECT_TRUE(more.at(1).contains("K201"));
}

TEST_F(GquaReportSourceTest, SavedWidthsComeBackFromTheSessionsTable)
{
    // Saved widths override the defaults: 25 and 50 become 250 and 500 pixels.
    tableStore.records = {{"PLquorlistdefwidthsSALESOPEN", "^60^40^10"}, {"PLquorlistSALESOPEN", "^25^50"}};
    QSignalSpy loaded(&list, &quorlist::DataLoaded);
    list.Refresh();
    session.polls << taskRecord("GQUALIST", report()) << taskRecord("ZFHSTATUS", "");
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(list.view()->horizontalHeader()->sectionSize(0), 250);
    EXPECT_EQ(list.view()->horizontalHeader()->sectionSize(1), 500);
}

TEST_F(GquaReportSourceTest, SubmitSendsThroughTheTaskAndRetriesARefusal)
{
    QSignalSpy loaded(&list, &quorlist::DataLoaded);
    list.Refresh();
    session.polls << taskRecord("GQUALIST", report()) << taskRecord("ZFHSTATUS", "");
    ASSERT_TRUE(loaded.wait(5000));
    // Item 3 is the third row, C3, so item numbers start at 1.
    list.SelectItem(3);
    session.gexts.clear();
    // The first send is refused with "0"; the retry after one wait of 1000 ms succeeds with "1".
    session.gextAnswers = {"0", "1"};
    QSignalSpy done(&list, &quorlist::SubmitDone);
    // Bracketed names are replaced by the selected row's raw values, markup included.
    list.Submit("ITEM|[CUST]|[NOTE]");
    EXPECT_EQ(session.gexts,
              QStringList({kTask + "|OFFSTACK:ITEM|C3|<b>n3</b>", kTask + "|OFFSTACK:ITEM|C3|<b>n3</b>"}));
    EXPECT_EQ(waits, QList<int>({1000}));
    EXPECT_EQ(done.size(), 1);
    // A successful submit clears the selection.
    EXPECT_FALSE(list.IsSelected(3));
}

TEST_F(GquaReportSourceTest, TheHostsFileDeliveryIsReadFromTheSessionsTempFolder)
{
    // A fatal assertion here returns only from the lambda.
    const auto write = [this](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath("tmp/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Display N marks the key column, which is not shown but feeds the row tag.
    write("metadat2.txt", "|Name|Width|Display\n|Title|10|Y\n|key|5|N\n");
    write("rows2.txt", "|First|K1\n|Second|K2\n");
    list.Refresh();
    // The GQUA record names the delivered file; rows are read from the temp folder rather than
    // polled.
    session.polls << taskRecord("GQUA", "rows2", "R9");
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(inserted.wait(5000));
    EXPECT_EQ(column(0), QStringList({"First", "Second"}));
    // The row's tag is built from the hidden key column: second row K2 gives "KEY:K2".
    EXPECT_EQ(list.model()->tag(1), "KEY:K2");
}

#include "GquaReportSourceTest.moc"
