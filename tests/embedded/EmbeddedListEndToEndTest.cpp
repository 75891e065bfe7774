// A host page that embeds the report list: the work queue arrives from the
// host simulator through a real signed-on session and the workstation's own
// automation object, is shown over the page, fills the page's fields from the
// selected row, raises its events in the page, and fetches more rows when the
// operator scrolls to the end.
#include "automation/CORVA.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "config/Preferences.h"
#include "controls/ReportListModel.h"
#include "controls/quorlist.h"
#include "core/RecordingPrompter.h"
#include "embedded/ControlFactory.h"
#include "embedded/PageAppletReports.h"
#include "reporter/Gqua.h"
#include "screen/BrowserForm.h"
#include "screen/EmbeddedObjects.h"
#include "screen/ScreenPage.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "../screen/ScreenFakes.h"
#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"

#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;

class EmbeddedListEndToEndTest : public ::testing::Test
{
protected:
    EmbeddedListEndToEndTest()
        : prefs(dir.path() + QStringLiteral("/")), screen(app, prefs, &frame),
          factory([this] { return &components; }, [this] { return QStringList{app.WorkDir}; })
    {
    }

    void SetUp() override
    {
        QString error;
        ws = programDir.startSignedOn(host, prompter, &error);
        ASSERT_TRUE(ws) << error.toStdString();
        ASSERT_TRUE(signedOnSession(ws->manager()));
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                                 [this] { return new CORVA(*ws->automation()); });

        app.WorkDir = dir.path() + QStringLiteral("/work/");
        QDir().mkpath(app.WorkDir);
        app.ProgramDir = dir.path() + QStringLiteral("/");
        form = std::make_unique<BrowserForm>(screen, &frame, app, prefs);
        form->resize(800, 600);
        form->setControlFactory(&factory);
        form->show();
        screen.window = form.get();
    }

    void TearDown() override
    {
        form.reset();
        if (ws)
            ws->queryUnload();
    }

    QVariant js(const QString &script)
    {
        auto answer = std::make_shared<std::optional<QVariant>>();
        form->page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
        (void)qctest::waitUntil([&] { return answer->has_value(); }, 5000);
        return answer->value_or(QVariant());
    }

    QTemporaryDir dir;
    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    qc::Components components{QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini")};
    AppState app;
    Preferences prefs;
    FakeMainFrame frame;
    FakeSession screen;
    ControlFactory factory;
    std::unique_ptr<BrowserForm> form;
};

TEST_F(EmbeddedListEndToEndTest, APageShowsTheHostsWorkQueueAndWorksWithIt)
{
    // The demo host's own work queue page, as the host hands it over.
    const QString page = app.WorkDir + QStringLiteral("queue.htm");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QC_HOSTSIM_DEMO_DIR "/workqueue.htm"), page));
    screen.commands.ShowServerPage(page, QString());

    QPointer<quorlist> list;
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            list = qobject_cast<quorlist *>(form->embeddedObjects().widget(QStringLiteral("#1")));
            return list && list->isVisible();
        },
        kWaitMs));
    // The first chunk of 100 rows, then the page hears the report is in.
    ASSERT_TRUE(qctest::waitUntil([&] { return list->model()->rowCount() == 100; }, kWaitMs))
        << list->model()->rowCount();
    const QString loaded = QStringLiteral("document.getElementById('loaded').textContent");
    EXPECT_TRUE(qctest::waitUntil(
        [&] { return js(loaded).toString() == QLatin1String("Report GQUA|DEMO/WORKQUEUE| | || loaded."); },
        kWaitMs))
        << js(loaded).toString().toStdString();
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("New account"));

    // A click on the first row fills the page's fields named by the columns' UDDs.
    QTableView *view = list->view();
    const QRect first = view->visualRect(view->model()->index(0, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral("document.forms[0]['WQ-ITEM'].value")).toString() ==
                   QLatin1String("WQ-000001");
        },
        5000));
    EXPECT_EQ(js(QStringLiteral("document.forms[0]['WQ-CUST'].value")).toString(),
              QStringLiteral("Nordlicht, Ltd."));

    // A double-click presses the page's default button: the page posts its action with the row's fields.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(
        qctest::waitUntil([&] { return !screen.callsOf(QStringLiteral("SUBMITCOMMAND")).isEmpty(); }, 5000));
    const FakeSession::Call post = screen.callsOf(QStringLiteral("SUBMITCOMMAND")).first();
    EXPECT_EQ(post.appletId, QStringLiteral("PENDING_ACTION:OPEN"));
    EXPECT_TRUE(post.data.contains(QStringLiteral("WQ-ITEM") + QChar(0x81) + QStringLiteral("WQ-000001")))
        << post.data.toStdString();

    // Scrolling to the end asks the host for the next chunk.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_TRUE(qctest::waitUntil([&] { return list->model()->rowCount() == 200; }, kWaitMs))
        << list->model()->rowCount();
}

// A page applet's report request runs against the host and its finished report
// reaches the applet of that name in the page.
TEST_F(EmbeddedListEndToEndTest, APageAppletsReportReachesTheAppletInThePage)
{
    Session *session = signedOnSession(ws->manager());
    ASSERT_TRUE(session);
    PageAppletReports applets([this] { return std::make_unique<Gqua>(components); }, session->SessionName());
    QStringList states;
    QStringList delivered;
    QObject::connect(&applets, &PageAppletReports::stateChanged, [&](const QString &s) { states << s; });
    QObject::connect(&applets, &PageAppletReports::SetAppletReport,
                     [&](const QString &name, const QString &report, const QString &order, const QString &,
                         const QString &headers, bool more) {
                         delivered << name << report << order << headers << QString::number(more);
                     });
    applets.ProcessJavaAppletCommand(
        QStringLiteral("action.quor?appletrequest=Team|50|false|1|GQUA|DEMO/TEAMLIST| | |"));
    ASSERT_TRUE(qctest::waitUntil([&] { return !delivered.isEmpty(); }, kWaitMs))
        << states.join(u',').toStdString();
    EXPECT_EQ(states, (QStringList{QStringLiteral("BUSY"), QStringLiteral("READY")}));
    EXPECT_EQ(delivered.at(0), QStringLiteral("Team"));
    const QChar d(0x81);
    EXPECT_TRUE(delivered.at(1).startsWith(d + QStringLiteral("blah") + d + QStringLiteral("blah") + d +
                                           QStringLiteral("TM-USER(1)") + d))
        << delivered.at(1).left(60).toStdString();
    EXPECT_TRUE(delivered.at(1).contains(d + QStringLiteral("TM-NAME(20)") + d));
    EXPECT_TRUE(delivered.at(2).startsWith(d + QStringLiteral("TM-USER") + d + QStringLiteral("TM-NAME")));
    EXPECT_EQ(delivered.at(4), QStringLiteral("0"));
    EXPECT_FALSE(applets.applet(QStringLiteral("TEAM"))->PendingCommand);

    // The page's applet of that name, in a frame, takes the data as it is: no markup runs.
    QFile inner(app.WorkDir + QStringLiteral("inner.htm"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("<html><body><object name=\"team\"></object><script>"
                "document.getElementsByName('team')[0].setReportData = function () {"
                " window.top.got = Array.prototype.slice.call(arguments); };</script></body></html>");
    inner.close();
    QFile outer(app.WorkDir + QStringLiteral("outer.htm"));
    ASSERT_TRUE(outer.open(QIODevice::WriteOnly));
    outer.write("<html><body><iframe name=\"F\" src=\"inner.htm\"></iframe></body></html>");
    outer.close();
    screen.commands.ShowServerPage(outer.fileName(), QString());
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral("!!(frames[0] && frames[0].document.getElementsByName('team')[0] && "
                                     "frames[0].document.getElementsByName('team')[0].setReportData)"))
                .toBool();
        },
        kWaitMs));
    form->SetAppletReport(QStringLiteral("TEAM"), QStringLiteral("<b>x</b>'\")"), delivered.at(2), QString(),
                          delivered.at(3), true);
    EXPECT_TRUE(qctest::waitUntil(
        [&] { return js(QStringLiteral("window.got ? window.got.length : 0")).toInt() == 5; }, 5000));
    EXPECT_EQ(js(QStringLiteral("window.got[0]")).toString(), QStringLiteral("<b>x</b>'\")"));
    EXPECT_TRUE(js(QStringLiteral("window.got[4]")).toBool());
}

} // namespace
