/*
 * Drives Workstation against the fake program prepared by prepareFakeProgram, covering a failed
 * start, a clean start and exit, the exit warning, and kept debugging info. The fake library logs
 * the calls it receives, read through calls(), as lines such as INIT|... and GEXT|....
 * RecordingPrompter records each prompt and answers from its answers list. An exit is first
 * requested and then carried out by manager ticks until finished is emitted.
 */
#include "startup/Workstation.h"
#include "../support/FakeProgram.h"
#include "core/RecordingPrompter.h"
#include "mainwindow/frmMDIFrame.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "ui/WidgetStartupUi.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WorkstationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareFakeProgram(dir, &programDir, &executable);
        // The process environment outlives a single test, so a failing-init flag set by another
        // test would otherwise leak into this one.
        qunsetenv("FAKE_QCCOMM_FAIL_INIT");
    }

    void writePrefs(const QByteArray &text)
    {
        QFile f(programDir + QStringLiteral("Corva.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QByteArray calls() const
    {
        QFile f(dir.filePath(QStringLiteral("calls.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<Workstation> make(const QString &commandLine = QString())
    {
        auto ws = std::make_unique<Workstation>(Workstation::Options{programDir, executable, commandLine},
                                                prompter);
        return ws;
    }
    // Runs the manager's ticks until the program has unloaded.
    bool runExit(Workstation &ws, int maxTicks = 20)
    {
        // The spy exists before the first tick, so a finished signal emitted on that tick is
        // caught. The loop stops as soon as it fires. False means maxTicks went by without it.
        QSignalSpy done(&ws, &Workstation::finished);
        for (int i = 0; i < maxTicks && done.isEmpty(); ++i)
            ws.manager().tick();
        return !done.isEmpty();
    }

    QTemporaryDir dir;
    QString programDir;
    QString executable;
    RecordingPrompter prompter;
};

TEST_F(WorkstationTest, MissingOrFailingLibraryEndsStartWithTheMessage)
{
    // The missing pass removes the library, so the failing pass that follows copies it back before
    // starting, leaving INIT as the only cause of failure.
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "INIT fails");
        prompter.prompts.clear();
        if (missing)
            QFile::remove(programDir + QStringLiteral("libqccomm.so"));
        else
            qputenv("FAKE_QCCOMM_FAIL_INIT", "1");
        if (!missing)
            QFile::copy(QStringLiteral(FAKE_PROGRAM_DIR "/libqccomm.so"),
                        programDir + QStringLiteral("libqccomm.so"));
        auto ws = make();
        EXPECT_FALSE(ws->start());
        ASSERT_EQ(prompter.prompts.size(), 1);
        EXPECT_TRUE(prompter.prompts[0].text.startsWith(
            QStringLiteral("Unable to initialize qccomm.  Check to make sure libqccomm.so is in")));
        EXPECT_TRUE(prompter.prompts[0].text.contains(programDir));
        EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Error initializing Corva"));
        EXPECT_EQ(prompter.prompts[0].icon, Prompter::Icon::Information);
        EXPECT_FALSE(QDir(programDir).exists(QStringLiteral("corvatmp")));
    }
}

TEST_F(WorkstationTest, StartsUnconnectedAndExitsCleanly)
{
    QDir(programDir).mkpath(QStringLiteral("corvatmp3")); // left by a crash
    auto ws = make();
    WidgetStartupUi ui(ws->state(), ws->commands());
    ws->setUi(&ui);
    ASSERT_TRUE(ws->start());
    EXPECT_TRUE(prompter.prompts.isEmpty());
    EXPECT_FALSE(QDir(programDir).exists(QStringLiteral("corvatmp3")));
    const QString workDir = ws->state().WorkDir;
    EXPECT_EQ(workDir, programDir + QStringLiteral("corvatmp"));
    EXPECT_TRUE(
        calls().startsWith(QByteArray("INIT|" + programDir.chopped(1).toUtf8() + "|" + workDir.toUtf8())));
    ASSERT_NE(ui.mainWindow(), nullptr);
    EXPECT_EQ(ui.mainWindow()->windowTitle(), QStringLiteral("QuorCORVA - (not connected)"));
    // An unconnected start leaves offline task ids beginning at 30000 and a placeholder session in
    // the manager.
    EXPECT_EQ(ws->state().NextOfflineTaskId, 30000);
    EXPECT_NE(ws->manager().placeholderSession(), nullptr);

    // Closing the window only asks; the tick carries it out.
    ui.mainWindow()->close();
    EXPECT_TRUE(ui.mainWindow()->isVisible());
    EXPECT_TRUE(ws->manager().AboutToExit());
    // The ticks send the system close and END calls, remove the work directory, and write the
    // window size back into Corva.ini as FormHeight.
    ASSERT_TRUE(runExit(*ws));
    EXPECT_TRUE(calls().contains("GEXT|$SYSTEM|CLOSE\nEND||\n"));
    EXPECT_FALSE(QFileInfo::exists(workDir));
    QFile prefs(programDir + QStringLiteral("Corva.ini"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("FormHeight="));
}

TEST_F(WorkstationTest, ExitWarningNoKeepsRunning)
{
    writePrefs("[CORVASizing]\nShowExitWarning=1\n");
    auto ws = make();
    ASSERT_TRUE(ws->start());
    // The session's task id QT1 later shows up in the CLOSEUSERTASK call sent when the exit does
    // go ahead.
    auto *session = new Session(ws->manager());
    session->setTaskId(QStringLiteral("QT1"));
    ws->manager().addSession(session);
    // Only one answer is queued, and it is used by the first exit request.
    prompter.answers = {Prompter::Answer::No};
    ws->requestExit();
    // After No, five ticks pass without finished, the manager is not exiting and the session is
    // still there.
    EXPECT_FALSE(runExit(*ws, 5));
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Are you sure you want to close Corva?"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("QCpro Exit Warning"));
    EXPECT_EQ(prompter.prompts[0].buttons, Prompter::Buttons::YesNo);
    EXPECT_FALSE(ws->manager().Exiting());
    EXPECT_EQ(ws->manager().sessions().size(), 1);

    ws->requestExit(); // answered Yes
    EXPECT_TRUE(runExit(*ws));
    EXPECT_TRUE(ws->manager().sessions().isEmpty());
    EXPECT_TRUE(calls().contains("GEXT|$SYSTEM|CLOSEUSERTASK:QT1\n"));
}

TEST_F(WorkstationTest, KeepDebuggingInfoKeepsTheWorkDirectoryAndTraceIsRestartedClean)
{
    // TempDir moves the work directory's base out of the program directory, and
    // KeepDebuggingInfo=1 keeps that directory after unloading.
    writePrefs("[QuorCORVA]\nKeepDebuggingInfo=1\nTempDir=" + dir.filePath(QStringLiteral("tmp")).toUtf8() +
               "\n");
    QFile log(programDir + QStringLiteral("corva.log"));
    log.open(QIODevice::WriteOnly);
    log.write("old trace");
    log.close();
    auto ws = make();
    ASSERT_TRUE(ws->start());
    EXPECT_FALSE(log.exists()); // DeleteLogOnStartup defaults to 1
    const QString workDir = ws->state().WorkDir;
    EXPECT_EQ(workDir, dir.filePath(QStringLiteral("tmp/corvatmp")));
    // A file written into the work directory is still there after queryUnload, which shows the
    // directory was kept.
    QFile screen(workDir + QStringLiteral("/screen.htm"));
    screen.open(QIODevice::WriteOnly);
    screen.close();
    ws->queryUnload();
    EXPECT_TRUE(QFileInfo::exists(workDir + QStringLiteral("/screen.htm")));
}

} // namespace
