// The report retrieval class against a scripted session: what it sends, how it
// assembles the chunks the session hands out, and what it tells its owner.
#include "reporter/Gqua.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "reports/ReportCache.h"
#include "reports/ReportRequests.h"
#include "reports/ReportResponse.h"

#include "../support/TextPrinter.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../support/ScriptedSession.h"

#include <memory>

namespace {

// Separator placed before each value in row strings and between entries in the column-width
// string, as row() and the width check build them.
const QChar kSep(0x81);
// Task id the scripted session hands out; every message the object sends to the session starts
// with it and a bar, so expected messages are built from it.
const QString kTask = ScriptedSession::kTask;
// The request most tests run; its parts match the echo that chunk() writes by default, so chunk()
// output counts as the answer to it.
const QString kCommand = QStringLiteral("GQUA|SALES/OPEN|EAST|2026||");

// One chunk of the report: rows first..first+count-1 of three columns, ended by
// the start key of the next chunk ("" for the last).
QString chunk(int first, int count, const QString &nextKey,
              const QString &echo = QStringLiteral("\"GQUA\",\"SALES/OPEN\",\"EAST\",\"2026\",\"\""))
{
    // Header lines come first: echo, prompts, titles and three field definitions with declared
    // widths 20, 8 and 10. The third field is marked <HIDE>, and the width check expects 0 for
    // that column instead of its declared 10.
    QString text = QStringLiteral("\nAC") + echo +
                   QStringLiteral("\nPR\"Region\",\"Year\",\"Kind\"\n"
                                  "PV\"\",\"\",\"\"\n"
                                  "SP\"a\",\"b\",\"Open sales\",\"By region\","
                                  "\"e\",\"f\",\"g\",\"....\"\n"
                                  "FD\"CUST|Customer|20|L|N|X\",\"AMT|Amount|8|R|N|"
                                  "9.99\",\"NOTE|Note|10|L|N|X|<HIDE>\"\n");
    // Row i carries C<i>, i*10 and n<i>; for i = 3 that is C3, 30 and n3. row(3) builds the same
    // values as the assembled row string.
    for (int i = first; i < first + count; ++i)
        text += QStringLiteral("01\"C%1\",\"%2\",\"n%1\"\n").arg(i).arg(i * 10);
    // An empty nextKey gives SK followed by two quotes, which the tests use to mark the last chunk
    // of a report.
    return text + QStringLiteral("SK\"") + nextKey + QStringLiteral("\"\n");
}

// A temporary session directory, a scripted session that answers property queries, and a registry
// whose Corva class creates ScriptedCorva objects tied to that session.
class GquaTest : public ::testing::Test
{
protected:
    GquaTest() : components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"))
    {
        session = std::make_unique<ScriptedSession>();
        // Properties the object reads on connecting. The directories end with a slash because the
        // attach test expects them back unchanged. SessionDate and SessionStart are replaced in
        // the cache test to steer the SESSION policy.
        session->answers = {{"SessionName", "DEMO"},
                            {"SessionID", "QS1"},
                            {"SessionDirectory", dir.path() + u'/'},
                            {"TempDirectory", dir.path() + QStringLiteral("/tmp/")},
                            {"Offline", "False"},
                            {"SessionDate", "12/13/2026"},
                            {"SessionStart", "2026-12-13T08:00:00.000+00:00"}};
        // The lambda reads session.get() each time an object is created. Objects made after the
        // session is replaced or reset therefore see the current pointer.
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                                 [this] { return new ScriptedCorva(session.get()); });
    }

    // A retrieval object attached to the session, recording its events.
    std::unique_ptr<Gqua> attach()
    {
        // The object connects while it is being constructed: the attach test reads the session
        // directory straight after this call, with no other setup.
        auto g = std::make_unique<Gqua>(components);
        // Each signal becomes one line in events, so tests compare the whole signal sequence as a
        // string list. Booleans print as 0 or 1, so "GQUALIST 250 1" means 250 rows in total and
        // no more to come.
        QObject::connect(g.get(), &Gqua::GQUALIST, [this](qint32 count, bool noMore) {
            events << QStringLiteral("GQUALIST %1 %2").arg(count).arg(noMore);
        });
        QObject::connect(g.get(), &Gqua::ZFHSTATUS, [this](const QString &message, bool finished) {
            events << QStringLiteral("ZFHSTATUS %1 %2").arg(message).arg(finished);
        });
        QObject::connect(g.get(), &Gqua::GquaEvent, [this](const QString &rowfile, const QString &id) {
            events << QStringLiteral("Gqua %1 %2").arg(rowfile, id);
        });
        QObject::connect(g.get(), &Gqua::GQUAHIER,
                         [this](const QString &rowfile) { events << QStringLiteral("GQUAHIER ") + rowfile; });
        // Drops messages sent while attaching, so each test sees only what its own calls send.
        session->gexts.clear();
        return g;
    }

    // Hands the data to the object through as many polls as it takes.
    void deliver(Gqua &g, const QStringList &records)
    {
        // CheckForReport is called until the scripted queue is empty. Records queued earlier by
        // the test, and records split over several polls, are therefore all handed over before the
        // test continues.
        session->polls << records;
        while (!session->polls.isEmpty())
            g.CheckForReport();
    }

    // The more-rows message for the next chunk: report name and start parameters as the chunks carry them.
    static QString moreMessage(const QString &key)
    {
        // Parses an empty chunk only to get STARTPARMS exactly as the object parses it from real
        // chunks, so the expected message follows whatever ParseReportResponse produces.
        qc::ReportCollection parsed;
        qc::ParseReportResponse(chunk(1, 0, QString()), parsed);
        return kTask + u'|' +
               qc::BuildMoreRowsMessage(QStringLiteral("SALES/OPEN"),
                                        parsed.value(QStringLiteral("STARTPARMS")), key);
    }

    static QStringList rows(const Gqua &g)
    {
        // The collection is null before any report and after Clear; rows() turns that into an
        // empty list.
        const qc::ReportCollectionPtr report = g.GetReportCollection();
        return report ? report->rows() : QStringList();
    }

    static QString row(int n)
    {
        // Expected assembled row: a separator before each value and none after the last. row(2) is
        // separator, C2, separator, 20, separator, n2. This differs from GetRowString, which the
        // escaping test expects to end with a separator.
        return kSep + QStringLiteral("C%1").arg(n) + kSep + QString::number(n * 10) + kSep +
               QStringLiteral("n%1").arg(n);
    }

    // Declared first, so its path exists before the constructor body reads it, and it is removed
    // last.
    QTemporaryDir dir;
    // Held by pointer so a test can reset it to mimic the workstation going away.
    std::unique_ptr<ScriptedSession> session;
    qc::Components components;
    // One line per received signal, in arrival order, filled by the connections made in attach().
    QStringList events;
};

// A file-report task record raises GquaEvent with its path and id. That task then receives MORE
// requests, and when the object is destroyed it gets CLOSE before the session task is closed.
TEST_F(GquaTest, AttachesToTheActiveSessionAsAnExternalTaskAndClosesItsTasksAtTheEnd)
{
    {
        auto g = attach();
        EXPECT_EQ(g->theSessionDir, dir.path() + u'/');
        EXPECT_EQ(g->theTempDir, dir.path() + QStringLiteral("/tmp/"));
        EXPECT_EQ(g->session().task_id().toString(), kTask);
        // The host opens a report task for a file report; it is closed with the object.
        deliver(*g,
                {taskRecord(QStringLiteral("GQUA"), QStringLiteral("/tmp/rows.htm"), QStringLiteral("R7"))});
        EXPECT_EQ(events, QStringList{QStringLiteral("Gqua /tmp/rows.htm R7")});
        // With a restart key set, IsMoreData is expected to be true, and GetMoreData is addressed
        // to task R7 rather than to the session task.
        session->restartKey = QStringLiteral("K9");
        EXPECT_TRUE(g->IsMoreData());
        g->GetMoreData();
        EXPECT_EQ(session->gexts.last(), QStringLiteral("R7|MORE"));
        // Cleared so that the check after the scope sees only what destruction sends.
        session->gexts.clear();
    }
    EXPECT_EQ(session->gexts, QStringList({QStringLiteral("R7|CLOSE"),
                                           QStringLiteral("$SYSTEM|EXTERNALTASKCLOSE:") + kTask}));
}

TEST_F(GquaTest, ARunningReportBlocksAnotherUnlessOverriddenForOtherParts)
{
    // Override lets a second request through only when its parts differ from the running one. The
    // second case shows that parts compare without regard to case or surrounding spaces.
    const struct
    {
        const char *name;
        QString command;
        bool override;
        qint16 expected;
    } cases[] = {
        {"same parts, override", kCommand, true, Gqua::kOtherRunning},
        {"same parts in other case and padding, override", "gqua|sales/open|east |2026||", true,
         Gqua::kOtherRunning},
        {"same parts, no override", kCommand, false, Gqua::kOtherRunning},
        {"other parts, no override", "GQUA|SALES/OPEN|WEST|2026||", false, Gqua::kOtherRunning},
        {"other parts, override", "GQUA|SALES/OPEN|WEST|2026||", true, Gqua::kAccepted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = attach();
        ASSERT_EQ(g->RunReport(kCommand, false), Gqua::kAccepted);
        // Ready() stays 0 while a report has been accepted but has not finished.
        EXPECT_EQ(g->Ready(), 0);
        session->gexts.clear();
        EXPECT_EQ(g->RunReport(c.command, c.override), c.expected);
        // Only an accepted request is sent: an OFFSTACK message carrying the command text
        // unchanged.
        const QStringList sent = c.expected == Gqua::kAccepted
                                     ? QStringList{kTask + QStringLiteral("|OFFSTACK:") + c.command}
                                     : QStringList();
        EXPECT_EQ(session->gexts, sent);
    }
}

// Queued session output is drained before sending, so stale records cannot pass as the answer. A
// GDOO command goes out as a parameter record followed by a separator, and a send result other
// than acceptance is returned as it is.
TEST_F(GquaTest, RequestsDrainTheSessionFirstAndGoAsTheCommandAsks)
{
    auto g = attach();
    session->polls << QStringLiteral("stale one") << QStringLiteral("stale two");
    EXPECT_EQ(g->RunReport(kCommand, false), Gqua::kAccepted);
    EXPECT_TRUE(session->polls.isEmpty());
    EXPECT_EQ(session->gexts, QStringList{kTask + QStringLiteral("|OFFSTACK:") + kCommand});

    const QString gdoo = QStringLiteral("GDOO|RULEX|A|B|C|D|COLOR=RED");
    auto other = attach();
    // Queues the answer the session gives to the next send.
    session->gextAnswers << QStringLiteral("0");
    // 0 is the session's answer, passed on; the request is not running.
    EXPECT_EQ(other->RunReport(gdoo, false), 0);
    EXPECT_EQ(session->gexts, QStringList{kTask + u'|' + qc::BuildParameterRecord(gdoo, 0) + kSep});
    // The refused GDOO request never started running, so the same request is accepted afterwards
    // instead of being blocked.
    EXPECT_EQ(other->RunReport(gdoo, false), Gqua::kAccepted);
}

TEST_F(GquaTest, WithoutASessionOrWhenTheSendFailsTheResultIsFailure)
{
    {
        qc::Components none(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
        // Nothing is registered in this registry, so no session object can be created for the
        // orphan.
        Gqua orphan(none);
        EXPECT_EQ(orphan.RunReport(kCommand, false), Gqua::kFailed);
        QString empty;
        EXPECT_FALSE(orphan.EstablishConnection(empty));
    }
    {
        // A session whose host gives no task: a request could never be answered.
        session->externalTask.clear();
        auto g = attach();
        EXPECT_EQ(g->RunReport(kCommand, false), Gqua::kFailed);
        // No OFFSTACK goes out when there is no task to address it to.
        EXPECT_TRUE(session->gexts.filter(QStringLiteral("OFFSTACK")).isEmpty());
        // Restores the task id for the attach that follows.
        session->externalTask = kTask;
    }
    auto g = attach();
    // The workstation goes away between the connection and the request.
    session.reset();
    EXPECT_EQ(g->RunReport(kCommand, false), Gqua::kFailed);
    // After the scripted session is destroyed, the object's session handle is expected to read as
    // null.
    EXPECT_TRUE(g->session().objQCpro().isNull());
}

// Chunks of 100, 100 and 50 rows arrive. After each chunk that ends with a key, a more-rows
// request for that key is sent. Counts in GQUALIST are cumulative, and only the last chunk and the
// status report the end.
TEST_F(GquaTest, ThreeChunksAreAssembledInOrderWithAutomaticMoreRequests)
{
    auto g = attach();
    // Policy ALWAYS, which CacheIsFresh never treats as fresh, forces a fetch; the finished report
    // is still written to the cache, as checked at the end.
    ASSERT_EQ(g->RunReport(kCommand, false, 250, true, QStringLiteral("ALWAYS")), Gqua::kAccepted);
    session->gexts.clear();
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 100, QStringLiteral("K101")))});
    // Still running after the first chunk.
    EXPECT_EQ(g->Ready(), 0);
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(101, 100, QStringLiteral("K201")))});
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(201, 50, QString())),
                 taskRecord(QStringLiteral("ZFHSTATUS"), QStringLiteral("Report complete"))});

    EXPECT_EQ(session->gexts,
              QStringList({moreMessage(QStringLiteral("K101")), moreMessage(QStringLiteral("K201"))}));
    EXPECT_EQ(events, QStringList({"GQUALIST 100 0", "GQUALIST 200 0", "GQUALIST 250 1",
                                   "ZFHSTATUS Report complete 1"}));
    ASSERT_EQ(g->GetRowCount(), 250);
    QStringList expected;
    for (int i = 1; i <= 250; ++i)
        expected << row(i);
    EXPECT_EQ(rows(*g), expected);
    EXPECT_EQ(g->Ready(), 1);
    EXPECT_FALSE(g->IsMoreData());
    EXPECT_EQ(g->GetReportCollection()->value(QStringLiteral("NUMBEROFCOLUMNS")), QStringLiteral("3"));
    // One entry per column, each led by a separator, plus a closing separator. The hidden third
    // column reads 0.
    EXPECT_EQ(g->GetColumnWidths(),
              kSep + QStringLiteral("20") + kSep + QStringLiteral("8") + kSep + QStringLiteral("0") + kSep);

    // The whole report went to the cache, under the parts its echo names.
    const QString path =
        qc::ReportCachePath(dir.path() + u'/', QStringLiteral("SALES"), QStringLiteral("OPEN"),
                            QStringLiteral("EAST"), QStringLiteral("2026"), QString());
    // Read back from the path built from the echo's parts: SALES/OPEN splits into SALES and OPEN,
    // followed by EAST, 2026 and an empty last part.
    const qc::ReportCollectionPtr cached = qc::ReadReportCache(path);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->rows(), expected);
}

TEST_F(GquaTest, RowsWantedDecideWhetherMoreIsAskedForAndZeroMeansOne)
{
    const struct
    {
        qint32 records;
        QStringList sent;
        const char *event;
    } cases[] = {
        {0, {}, "GQUALIST 2 1"},
        {1, {}, "GQUALIST 2 1"},
        {3, {moreMessage(QStringLiteral("K3"))}, "GQUALIST 2 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.records);
        auto g = attach();
        events.clear();
        g->RunReport(kCommand, false, c.records);
        session->gexts.clear();
        deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QStringLiteral("K3")))});
        EXPECT_EQ(session->gexts, c.sent);
        EXPECT_EQ(events, QStringList{QString::fromLatin1(c.event)});
        // With rows enough the rest stays on offer.
        EXPECT_TRUE(g->IsMoreData());
    }
}

TEST_F(GquaTest, ABlockSplitOverTwoPollsRaisesOneEventAfterTheSecond)
{
    auto g = attach();
    g->RunReport(kCommand, false, 10);
    const QString whole = chunk(1, 3, QString());
    // Split at half the length, with no regard to line ends.
    const qsizetype half = whole.size() / 2;
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), whole.left(half))});
    EXPECT_TRUE(events.isEmpty());
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), whole.mid(half))});
    EXPECT_EQ(events, QStringList{QStringLiteral("GQUALIST 3 1")});
    EXPECT_EQ(rows(*g), QStringList({row(1), row(2), row(3)}));
}

TEST_F(GquaTest, AChunkOfAnotherReportIsIgnored)
{
    auto g = attach();
    g->RunReport(kCommand, false, 10);
    const QString otherEcho = QStringLiteral("\"GQUA\",\"SALES/CLOSED\",\"EAST\",\"2026\",\"\"");
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 3, QString(), otherEcho))});
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(g->GetRowCount(), 0);
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QString()))});
    EXPECT_EQ(events, QStringList{QStringLiteral("GQUALIST 2 1")});
}

TEST_F(GquaTest, AStartKeyOfOneQuoteEndsTheReport)
{
    auto g = attach();
    g->RunReport(kCommand, false, 100);
    session->gexts.clear();
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QStringLiteral("\"")))});
    EXPECT_TRUE(session->gexts.isEmpty());
    EXPECT_EQ(events, QStringList{QStringLiteral("GQUALIST 2 1")});
    EXPECT_FALSE(g->IsMoreData());
}

TEST_F(GquaTest, ARefusedMoreRequestIsRepeatedOnTheNextEmptyPoll)
{
    auto g = attach();
    g->RunReport(kCommand, false, 100);
    session->gexts.clear();
    // Only one refusal is queued, so the resend on the next empty poll is taken.
    session->gextAnswers << QStringLiteral("0");
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QStringLiteral("K3")))});
    EXPECT_EQ(session->gexts, QStringList{moreMessage(QStringLiteral("K3"))});
    g->CheckForReport(); // nothing there: ask again
    EXPECT_EQ(session->gexts, QStringList(2, moreMessage(QStringLiteral("K3"))));
    g->CheckForReport(); // taken the second time: no more repeats
    EXPECT_EQ(session->gexts.size(), 2);
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(3, 1, QString()))});
    EXPECT_EQ(rows(*g), QStringList({row(1), row(2), row(3)}));
    EXPECT_EQ(events.last(), QStringLiteral("GQUALIST 3 1"));
}

TEST_F(GquaTest, AHostThatLoopsDoesNotKeepTheFetchingGoing)
{
    const struct
    {
        const char *name;
        QStringList chunks;
        int rows;
    } cases[] = {
        {"the same key again", {chunk(1, 2, QStringLiteral("K3")), chunk(3, 2, QStringLiteral("K3"))}, 4},
        {"new keys without rows", {chunk(1, 2, QStringLiteral("K3")), chunk(3, 0, QStringLiteral("K4"))}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = attach();
        events.clear();
        g->RunReport(kCommand, false, 1000);
        session->gexts.clear();
        for (const QString &text : c.chunks)
            deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), text)});
        EXPECT_EQ(session->gexts, QStringList{moreMessage(QStringLiteral("K3"))});
        EXPECT_EQ(events.last(), QStringLiteral("GQUALIST %1 1").arg(c.rows));
        EXPECT_EQ(g->GetRowCount(), c.rows);
        EXPECT_EQ(g->Ready(), 1);
    }
}

TEST_F(GquaTest, StatusRecordsFinishTheRunningReport)
{
    auto g = attach();
    g->RunReport(kCommand, false, 10);
    deliver(*g,
            {taskRecord(QStringLiteral("ZFHSTATUS"), QStringLiteral("Possible GDOO configuration error"))});
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(g->Ready(), 0);
    // A half block is forgotten with the status; the report is over.
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QString()).left(40)),
                 taskRecord(QStringLiteral("ZFHSTATUS"), QStringLiteral("No rows"))});
    EXPECT_EQ(events, QStringList{QStringLiteral("ZFHSTATUS No rows 1")});
    EXPECT_EQ(g->Ready(), 1);
    deliver(*g, {taskRecord(QStringLiteral("ZFHSTATUS"), QStringLiteral("Later"))});
    EXPECT_EQ(events.last(), QStringLiteral("ZFHSTATUS Later 0"));
    // A status that only mentions errors does not end a report waiting for its next chunk.
    g->RunReport(kCommand, false, 10);
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QStringLiteral("K3"))),
                 taskRecord(QStringLiteral("ZFHSTATUS"), QStringLiteral("2 rows sent, 0 errors"))});
    EXPECT_EQ(events.last(), QStringLiteral("ZFHSTATUS 2 rows sent, 0 errors 0"));
    EXPECT_EQ(g->Ready(), 0);
    // An error ends a report even while a more-request is out, refused here: it is not repeated.
    g->Clear();
    // The OFFSTACK send is taken with 1, and the more-rows request is refused with 0.
    session->gextAnswers << QStringLiteral("1") << QStringLiteral("0");
    g->RunReport(kCommand, false, 10);
    deliver(*g, {taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QStringLiteral("K3"))),
                 taskRecord(QStringLiteral("ZFHSTATUS"), QStringLiteral("ERROR 12 in report"))});
    EXPECT_EQ(events.last(), QStringLiteral("ZFHSTATUS ERROR 12 in report 1"));
    EXPECT_EQ(g->Ready(), 1);
    session->gexts.clear();
    // An empty poll would normally resend a refused more-rows request; after the error nothing
    // goes out.
    g->CheckForReport();
    EXPECT_TRUE(session->gexts.isEmpty());
    events.clear();
    // A hierarchy task record raises GQUAHIER with only its file path.
    deliver(*g,
            {taskRecord(QStringLiteral("GQUAHIER"), QStringLiteral("/tmp/tree.txt"), QStringLiteral("H1"))});
    EXPECT_EQ(events, QStringList{QStringLiteral("GQUAHIER /tmp/tree.txt")});
}

TEST_F(GquaTest, RowStringsAreEscapedTextWithBlanksForEmptyValues)
{
    auto g = attach();
    const QString block = QStringLiteral("\nAC\"GQUA\",\"V/R\",\"\",\"\",\"\"\n"
                                         "FD\"A|A|5|L|N|X\",\"B|B|5|L|N|X\",\"C|C|5|L|N|X\",\"D|D|5|L|N|X\"\n"
                                         "01\"one\",\"two\",\"\",\"four\"\n"
                                         "01\"<b>bold</b>\",\"Tom & Jerry\",\"say\"hi\",\"x\"\n"
                                         "01\"a\",\"b\",\"c\",\"\"\n"
                                         "SK\"\"\n");
    // Fed directly with the GQUA tag and request parts. The cache test passes true in the last
    // place and gets a cache file; here it is false.
    g->SetData(block, QStringLiteral("GQUA"), QStringLiteral("V"), QStringLiteral("R"), QString(), QString(),
               QString(), false);
    ASSERT_EQ(g->GetRowCount(), 3);
    const QString s = kSep;
    const struct
    {
        int row;
        QString expected;
    } cases[] = {
        {1, s + "one" + s + "two" + s + "&nbsp;" + s + "four" + s},
        {2, s + "&lt;b&gt;bold&lt;/b&gt;" + s + "Tom &amp; Jerry" + s + "say&quot;hi" + s + "x" + s},
        // The empty last value is lost to the list split; one blank stands in for it.
        {3, s + "a" + s + "b" + s + "c" + s + "&nbsp;" + s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Rows are numbered from 1.
        EXPECT_EQ(g->GetRowString(c.row), c.expected);
    }
}

TEST_F(GquaTest, TheCacheServesWhenFreshForThePolicyOrWhileOffline)
{
    const QString path =
        qc::ReportCachePath(dir.path() + u'/', QStringLiteral("SALES"), QStringLiteral("OPEN"),
                            QStringLiteral("EAST"), QStringLiteral("2026"), QString());
    {
        auto g = attach();
        // Writes the SALES/OPEN/EAST/2026 cache by feeding a complete three-row chunk with the
        // cache flag set.
        g->SetData(chunk(1, 3, QString()), QStringLiteral("GQUA"), QStringLiteral("SALES"),
                   QStringLiteral("OPEN"), QStringLiteral("EAST"), QStringLiteral("2026"), QString(), true);
        ASSERT_TRUE(QFile::exists(path));
    }
    // The session started at noon today.
    const QDate today = QDate::currentDate();
    const QDateTime noon(today, QTime(12, 0));
    // Session date and start move to noon today, so the SESSION cases compare the file time
    // against that start.
    session->answers.insert(QStringLiteral("SessionDate"),
                            QLocale::c().toString(today, QStringLiteral("M/d/yyyy")));
    session->answers.insert(QStringLiteral("SessionStart"), noon.toString(Qt::ISODateWithMs));

    const struct
    {
        const char *name;
        const char *policy;
        QDateTime modified;
        const char *offline;
        qint16 expected;
    } cases[] = {
        {"stale, offline", "1", QDateTime::currentDateTime().addDays(-3), "True", Gqua::kFromCache},
        {"stale, online", "1", QDateTime::currentDateTime().addDays(-3), "False", Gqua::kAccepted},
        // Written this morning, before the session began: not from this session.
        {"session, written before its start", "SESSION", QDateTime(today, QTime(6, 0)), "False",
         Gqua::kAccepted},
        {"session, written after its start", "SESSION", QDateTime(today, QTime(13, 0)), "False",
         Gqua::kFromCache},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        // Only the file's modification time changes from case to case; its contents stay the
        // three-row report.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
        file.close();
        session->answers.insert(QStringLiteral("Offline"), QString::fromLatin1(c.offline));
        auto g = attach();
        events.clear();
        EXPECT_EQ(g->RunReport(kCommand, false, 10, true, QString::fromLatin1(c.policy)), c.expected);
        // Served from the cache: nothing is sent, the rows are present, Ready is 1, and no signal
        // is raised.
        if (c.expected == Gqua::kFromCache) {
            EXPECT_TRUE(session->gexts.isEmpty());
            EXPECT_EQ(rows(*g), QStringList({row(1), row(2), row(3)}));
            EXPECT_EQ(g->Ready(), 1);
            EXPECT_TRUE(events.isEmpty());
        } else {
            EXPECT_EQ(session->gexts, QStringList{kTask + QStringLiteral("|OFFSTACK:") + kCommand});
        }
    }
}

TEST_F(GquaTest, ClearForgetsTheReportAndClosesItsTask)
{
    auto g = attach();
    g->RunReport(kCommand, false, 10);
    deliver(*g, {taskRecord(QStringLiteral("GQUA"), QStringLiteral("/tmp/rows.htm"), QStringLiteral("R7")),
                 taskRecord(QStringLiteral("GQUALIST"), chunk(1, 2, QString()))});
    session->gexts.clear();
    g->Clear();
    EXPECT_EQ(session->gexts, QStringList{QStringLiteral("R7|CLOSE")});
    // -1 after Clear, as against 0 while running and 1 once finished.
    EXPECT_EQ(g->Ready(), -1);
    EXPECT_FALSE(g->GetReportCollection());
    EXPECT_EQ(g->GetRowCount(), 0);
    // With no report, GetRowString gives an empty string.
    EXPECT_EQ(g->GetRowString(1), QString());
    // Nothing is running any more: the same request is taken again.
    EXPECT_EQ(g->RunReport(kCommand, false), Gqua::kAccepted);
}

} // namespace

#include "GquaTest.moc"
