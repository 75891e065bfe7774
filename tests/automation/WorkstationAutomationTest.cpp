// The automation object in the running program: the manager's own object,
// the embedded workstation closing when its last client lets go, and the
// session chooser closing on the command layer's request.
#include "AutomationFixture.h"
#include "automation/CorvaService.h"
#include "startup/Workstation.h"

#include <QFile>
#include <QSignalSpy>

namespace {

class WorkstationAutomationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareFakeProgram(dir, &programDir, &executable);
        QFile ini(programDir + QStringLiteral("Corva.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[CORVASizing]\nShowExitWarning=1\n");
    }
    std::unique_ptr<Workstation> start(const QString &commandLine)
    {
        auto ws = std::make_unique<Workstation>(Workstation::Options{programDir, executable, commandLine},
                                                prompter);
        ws->setAutomationWindows(&windows);
        EXPECT_TRUE(ws->start());
        return ws;
    }
    int exitWarnings() const
    {
        int n = 0;
        for (const RecordingPrompter::Prompt &p : prompter.prompts)
            n += p.text == QLatin1String("Are you sure you want to close Corva?") ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QString programDir;
    QString executable;
    RecordingPrompter prompter;
    RecordingWindows windows;
};

TEST_F(WorkstationAutomationTest, EmbeddedWorkstationAsksToCloseOnceWhenItsClientLetsGo)
{
    auto ws = start(QStringLiteral("Embed"));
    ASSERT_TRUE(ws->automation());
    EXPECT_EQ(ws->automation()->liveCount(), 1); // the manager's own object

    // A client creates one object, as the bus factory makes it, and releases it.
    auto *client = new CORVA(*ws->automation());
    EXPECT_EQ(ws->automation()->liveCount(), 2);
    delete client;
    QCoreApplication::processEvents();
    EXPECT_EQ(exitWarnings(), 1);
    EXPECT_TRUE(ws->manager().Exiting());

    // The exit sequence lets go of the manager's own object; no second question.
    QSignalSpy done(ws.get(), &Workstation::finished);
    for (int i = 0; i < 20 && done.isEmpty(); ++i)
        ws->manager().tick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(done.isEmpty());
    EXPECT_EQ(ws->automation()->liveCount(), 0);
    EXPECT_EQ(exitWarnings(), 1);
}

TEST_F(WorkstationAutomationTest, WorkstationTheOperatorStartedKeepsRunningWhenAClientLetsGo)
{
    auto ws = start(QString());
    delete new CORVA(*ws->automation());
    QCoreApplication::processEvents();
    EXPECT_EQ(exitWarnings(), 0);
    EXPECT_FALSE(ws->manager().Exiting());
    EXPECT_EQ(ws->automation()->liveCount(), 1);
}

TEST_F(WorkstationAutomationTest, RefusedExitKeepsTheEmbeddedWorkstationRunning)
{
    auto ws = start(QStringLiteral("Embed"));
    prompter.answers << Prompter::Answer::No;
    delete new CORVA(*ws->automation());
    QCoreApplication::processEvents();
    EXPECT_EQ(exitWarnings(), 1);
    EXPECT_FALSE(ws->manager().Exiting());
}

TEST_F(WorkstationAutomationTest, SessionChooserClosesOnTheCommandLayersRequest)
{
    auto ws = start(QString());
    ws->commands().closeSessionChooser(*ws->manager().placeholderSession());
    EXPECT_EQ(windows.chooserCloses, 1);
}

} // namespace
