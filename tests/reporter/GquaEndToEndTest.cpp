// The report retrieval class against the host simulator, through a real
// workstation session signed on over loopback and the workstation's own
// automation object: chunks assembled in order, more rows on demand, and the
// same report off-line from the cache.
#include "automation/CORVA.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "core/RecordingPrompter.h"
#include "reporter/Gqua.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"
#include "../support/TextPrinter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;
constexpr int kReportRows = 250;
// Each field in a row string and in the column headers is preceded by this separator.
const QChar kSep(0x81);
const QString kCommand = QStringLiteral("GQUA|DEMO/BIG250||||");

// Copies every file under from to the same relative path under to, creating folders as needed. It
// returns false at the first folder or copy that fails, including a target that already exists,
// because QFile::copy does not overwrite.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

QString rowKey(int n)
{
    // Pads to three digits: 7 becomes "K007" and 250 becomes "K250".
    return QStringLiteral("K%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Rows 1..n of the report as row strings.
QStringList expectedRows(int n)
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << kSep + rowKey(i) + kSep + QStringLiteral("Item %1").arg(i) + kSep + QString::number(i * 3);
    return rows;
}

class GquaEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo, with a report of 250 rows (chunks of the flow's 100).
        ASSERT_TRUE(copyFolder(QStringLiteral(QC_HOSTSIM_DEMO_DIR), demo.path()));
        // Three column lines, then tab-separated rows of key, name and amount. Row 2 is written as
        // "K002\tItem 2\t6", so expectedRows matches what the host serves.
        QByteArray report = "title: Big\ndescription: Two and a half chunks\n"
                            "column: BG-KEY|key|8|L|N|X\ncolumn: BG-NAME|Name|20|L|N|X\n"
                            "column: BG-AMT|Amount|8|R|N|N0\nrows:\n";
        for (int i = 1; i <= kReportRows; ++i)
            report += rowKey(i).toUtf8() + "\tItem " + QByteArray::number(i) + '\t' +
                      QByteArray::number(i * 3) + '\n';
        QFile file(demo.path() + QStringLiteral("/reports/BIG250.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(report);
        file.close();
        host.demoFolder = demo.path();

        QString error;
        ws = programDir.startSignedOn(host, prompter, &error);
        ASSERT_TRUE(ws) << error.toStdString();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        session = signedOnSession(ws->manager());
        ASSERT_TRUE(session);

        // In process, the workstation's own automation class stands for "QUORPROF.CORVA".
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                                 [this] { return new CORVA(*ws->automation()); });
        gqua = std::make_unique<Gqua>(components);
        // Each GQUALIST is kept as "count noMore", with noMore as 0 or 1. "250 1" means 250 rows
        // have arrived and no more will follow.
        QObject::connect(gqua.get(), &Gqua::GQUALIST, [this](qint32 count, bool noMore) {
            lists << QStringLiteral("%1 %2").arg(count).arg(noMore);
        });
        QObject::connect(gqua.get(), &Gqua::ZFHSTATUS,
                         [this](const QString &message, bool finished) { statuses << message << finished; });
        // The owner's poll timer.
        QObject::connect(&poll, &QTimer::timeout, [this] { gqua->CheckForReport(); });
        // CheckForReport runs every 10 ms while waitUntil spins the event loop, so replies are
        // picked up during each wait.
        poll.start(10);
    }

    void TearDown() override
    {
        // The timer stops before gqua is destroyed, so its lambda never calls a destroyed object.
        // The workstation is unloaded last.
        poll.stop();
        gqua.reset();
        if (ws)
            ws->queryUnload();
    }

    // Polls until a GQUALIST says the report has no more data coming and no request is out.
    bool waitForReport()
    {
        return qctest::waitUntil(
            [&] {
                return !lists.isEmpty() && lists.last().endsWith(QLatin1String(" 1")) && gqua->Ready() == 1;
            },
            kWaitMs);
    }

    QStringList rows() const
    {
        const qc::ReportCollectionPtr report = gqua->GetReportCollection();
        return report ? report->rows() : QStringList();
    }

    qsizetype moreRequestsReceived()
    {
        // Counts the requests for further chunks of this report that the host has received.
        return host.commandsReceived().filter(QStringLiteral("GQUAMESSAGE:ZRWR|XX|GQUA|DEMO/BIG250")).size();
    }

    QTemporaryDir demo;
    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    Session *session = nullptr;
    qc::Components components{QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini")};
    std::unique_ptr<Gqua> gqua;
    QTimer poll;
    QStringList lists;
    QVariantList statuses;
};

TEST_F(GquaEndToEndTest, ThreeChunksAreAssembledThenServedOffLineFromTheCache)
{
    ASSERT_FALSE(gqua->session().task_id().toString().isEmpty());
    EXPECT_EQ(gqua->theSessionDir, session->SessionDir());
    // The session's start time reaches the client whole.
    EXPECT_EQ(gqua->session().GetSessionStart(), session->SessionStart());

    // Asking for all 250 rows makes Gqua fetch every chunk by itself. That takes two follow-up
    // requests and gives the lists 100, 200 and 250.
    ASSERT_EQ(gqua->RunReport(kCommand, false, kReportRows, true, QStringLiteral("ALWAYS")), Gqua::kAccepted);
    ASSERT_TRUE(waitForReport()) << lists.join(u',').toStdString();
    EXPECT_EQ(lists, QStringList({"100 0", "200 0", "250 1"}));
    EXPECT_EQ(moreRequestsReceived(), 2);
    EXPECT_EQ(gqua->GetRowCount(), kReportRows);
    EXPECT_EQ(rows(), expectedRows(kReportRows));
    EXPECT_EQ(gqua->GetColumnHeaders(),
              kSep + QStringLiteral("key") + kSep + QStringLiteral("Name") + kSep + QStringLiteral("Amount"));
    // The last status finishes the report.
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.last().toBool());
    EXPECT_FALSE(gqua->IsMoreData());

    // Off-line the cached copy answers, and the host is not asked.
    session->setOffLine(true);
    const qsizetype received = host.commandsReceived().size();
    lists.clear();
    EXPECT_EQ(gqua->RunReport(kCommand, false, kReportRows, true, QStringLiteral("ALWAYS")),
              Gqua::kFromCache);
    EXPECT_EQ(rows(), expectedRows(kReportRows));
    EXPECT_EQ(gqua->GetRowCount(), kReportRows);
    EXPECT_EQ(gqua->Ready(), 1);
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_EQ(host.commandsReceived().size(), received);
}

TEST_F(GquaEndToEndTest, MoreRowsComeOnDemand)
{
    // Asking for 100 rows stops after the first chunk with noMore set, even though IsMoreData
    // shows the host has more.
    ASSERT_EQ(gqua->RunReport(kCommand, false, 100), Gqua::kAccepted);
    ASSERT_TRUE(waitForReport()) << lists.join(u',').toStdString();
    EXPECT_EQ(lists, QStringList{"100 1"});
    EXPECT_EQ(rows(), expectedRows(100));
    EXPECT_EQ(moreRequestsReceived(), 0);
    ASSERT_TRUE(gqua->IsMoreData());

    lists.clear();
    gqua->GetMoreData();
    // Ready drops to 0 as soon as GetMoreData sends its request, and returns to 1 once the next
    // chunk is in.
    EXPECT_EQ(gqua->Ready(), 0);
    ASSERT_TRUE(waitForReport()) << lists.join(u',').toStdString();
    EXPECT_EQ(lists, QStringList{"200 1"});
    EXPECT_EQ(rows(), expectedRows(200));
    EXPECT_EQ(moreRequestsReceived(), 1);
    EXPECT_TRUE(gqua->IsMoreData());
}

} // namespace
