/*
 * Checks that PageUpdateControl makes and starts its QuorUpdt only while the page callback reports
 * the program's own page. An UpdateDone outcome is passed on only if the page is still its own
 * when the control answers. The fixture counts the controls made and collects every outcome the
 * page emits.
 */
#include "embedded/PageUpdateControl.h"

#include "QuorUpdt.h"
#include "components/Components.h"

#include "../support/EventLoopWait.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Without a workstation to reach, every operation ends with status false.
class PageUpdateControlTest : public ::testing::Test
{
protected:
    PageUpdateControlTest()
        : page([this] { return ownPage; },
               [this] {
                   ++made;
                   auto control = std::make_unique<QuorUpdt>(components);
                   // The control answers after 300, well inside the five-second waits below.
                   control->setAnswerTime(300);
                   return control;
               })
    {
        QObject::connect(&page, &PageUpdateControl::UpdateDone,
                         [this](bool status, const QVariant &) { outcomes << status; });
    }

    qc::Components components{QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini")};
    bool ownPage = false;
    int made = 0;
    PageUpdateControl page;
    QList<bool> outcomes;
};

TEST_F(PageUpdateControlTest, OnlyTheProgramsOwnPagesUseTheControlOrHearOfIt)
{
    // Another page: nothing is made, started or set.
    EXPECT_FALSE(page.Execute("WORKITEM", "WORK1", "REVIEWONLY", "", ""));
    EXPECT_FALSE(page.SetQuorPreference("RETURNSTRING", "TRUE"));
    EXPECT_EQ(made, 0);

    ownPage = true;
    EXPECT_TRUE(page.SetQuorPreference("RETURNSTRING", "TRUE"));
    EXPECT_TRUE(page.GetQuorPreference("RETURNSTRING"));
    ASSERT_TRUE(page.Execute("WORKITEM", "WORK1", "REVIEWONLY", "", ""));
    EXPECT_TRUE(page.isBusy());
    ASSERT_TRUE(qctest::waitUntil([&] { return !outcomes.isEmpty(); }, 5000));
    // No workstation answers, so the single outcome is false.
    EXPECT_EQ(outcomes, QList<bool>{false});

    // The page changed while the control worked: the outcome is not passed on.
    ASSERT_TRUE(page.Execute("WORKITEM", "WORK1", "REVIEWONLY", "", ""));
    // The page changes while the control is still busy, so its answer must be dropped.
    ownPage = false;
    EXPECT_TRUE(qctest::waitUntil([&] { return !page.isBusy(); }, 5000));
    // Allows time for any late UpdateDone to arrive before confirming that none was passed on.
    QTest::qWait(50);
    EXPECT_EQ(outcomes.size(), 1);
    // The second Execute reused the control made for the first.
    EXPECT_EQ(made, 1);
}

} // namespace
