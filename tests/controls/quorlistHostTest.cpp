// The report list against the host simulator, through a real workstation
// session signed on over loopback: finding and filtering the rows the host
// sent, and restarting the report at other start values.
#include "GquaReportSource.h"
#include "ListDialogs.h"
#include "ReportListModel.h"
#include "automation/CORVA.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "core/RecordingPrompter.h"
#include "quorlist.h"
#include "sessions/MgrMain.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;

class quorlistHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ws = programDir.startSignedOn(host, prompter, &error);
        ASSERT_TRUE(ws) << error.toStdString();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // In process, the workstation's own automation class stands for "QUORPROF.CORVA".
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                                 [this] { return new CORVA(*ws->automation()); });
        list = std::make_unique<quorlist>();
        list->resize(900, 400);
        list->setProperty("QuorCachingEnabled", false);
        list->setProperty("QuorBrowse_UserView", "DEMO");
        list->setProperty("QuorBrowse_Report", "TEAMLIST");
        list->setReportSource(std::make_unique<qc::GquaReportSource>(components));
    }

    void TearDown() override
    {
        list.reset();
        if (ws)
            ws->queryUnload();
    }

    // Runs fn and waits for the report it starts to be shown.
    bool loads(const std::function<void()> &fn)
    {
        QSignalSpy loaded(list.get(), &quorlist::DataLoaded);
        fn();
        return qctest::waitUntil([&] { return !loaded.isEmpty(); }, kWaitMs) && list->GetListCount() > 0;
    }

    // The Name column (the first is the key).
    QStringList names() const
    {
        QStringList values;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            values << list->model()->shownValue(r, 1);
        return values;
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    qc::Components components{QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini")};
    std::unique_ptr<quorlist> list;
};

} // namespace

TEST_F(quorlistHostTest, FindAndFilterWorkOnTheRowsTheHostSent)
{
    ASSERT_TRUE(loads([&] { list->Refresh(); }));
    ASSERT_EQ(list->GetListCount(), 20);

    QList<int> finds;
    for (int i = 0; i < 6; ++i)
        finds << list->FindItem("quality", "Role");
    EXPECT_EQ(finds, QList<int>({1, 2, 5, 9, 15, 0}));

    list->setProperty("SearchWholeWord", true);
    list->FilterList("lead", "Role");
    EXPECT_EQ(names(), QStringList({"Walsh, Tom", "Rossi, Omar", "Doe, Raj", "Costa, Tom"}));
    // Sorting the filtered rows keeps GetItemData on the rows left, by load position.
    list->view()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(names(), QStringList({"Costa, Tom", "Doe, Raj", "Rossi, Omar", "Walsh, Tom"}));
    EXPECT_EQ(list->GetItemData(1).value("Name").toString(), "Walsh, Tom");

    list->RestoreList();
    EXPECT_EQ(list->GetListCount(), 20);
    EXPECT_EQ(names().first(), "Doe, Jane");
}

TEST_F(quorlistHostTest, RestartRunsTheReportAgainAtTheStartValuesTyped)
{
    ASSERT_TRUE(loads([&] { list->Refresh(); }));
    list->restart();
    qc::ListRestartDialog *dialog = list->restartDialog();
    ASSERT_TRUE(dialog);
    // The host's labels and default start values.
    ASSERT_EQ(dialog->boxes().size(), 3);
    EXPECT_EQ(dialog->values(), QStringList({"DEMO", "", ""}));
    dialog->boxes().at(1)->setText("Team lead");
    ASSERT_TRUE(loads([&] { dialog->accept(); }));
    EXPECT_FALSE(host.commandsReceived().filter("GQUA|DEMO/TEAMLIST|DEMO|TEAM LEAD||").isEmpty())
        << host.commandsReceived().join(u'\n').toStdString();
    EXPECT_EQ(list->property("QuorParam3").toString(), "Team lead");
    EXPECT_EQ(list->GetListCount(), 20);
}
