// Runs the real program binary: two instances, left-over work directories,
// ending by signal, and a missing communication library.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory holding a copy of the built program and the fake
// communication library. The program's work directories appear beside that copy and are inspected
// there.
class ProgramRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        programDir = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(programDir);
        QFile::copy(QStringLiteral(FAKE_PROGRAM_DIR "/libqccomm.so"),
                    programDir + QStringLiteral("/libqccomm.so"));
        // The program runs from its own copy, so only this test's instances share an executable.
        executable = programDir + QStringLiteral("/QCpro");
        QFile::copy(QStringLiteral(QCPRO_EXECUTABLE), executable);
        // Owner read, write and execute are set on the copy so that it can be started.
        QFile(executable)
            .setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Starts the copied program with no arguments, rendering offscreen, and points the prompt and
    // call logs into the test directory. The returned QProcess owns the child process.
    std::unique_ptr<QProcess> launch()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORCORVA_PROMPT_LOG"), dir.filePath(QStringLiteral("prompts.log")));
        env.insert(QStringLiteral("FAKE_QCCOMM_LOG"), dir.filePath(QStringLiteral("calls.log")));
        // The program finds its own libraries next to it, wherever it was copied to.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(QC_PROGRAM_DIR));
        p->setProcessEnvironment(env);
        // The child's stderr goes straight to the test's output, while its stdout stays with the
        // QProcess.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(executable, {});
        return p;
    }

    // Polls the condition every 20 ms. It returns false once more than ms milliseconds, 20 seconds
    // by default, have passed without the condition holding.
    bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // An absent prompt log reads as empty, which the tests take as no prompt having been shown.
    QByteArray prompts() const
    {
        QFile f(dir.filePath(QStringLiteral("prompts.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString programDir;
    QString executable;
};

// corvatmp3 and corvatmp7 stand for directories left over from earlier runs. The first instance
// takes corvatmp and removes corvatmp3. The second takes corvatmp0 and leaves corvatmp7 alone.
TEST_F(ProgramRunTest, TwoInstancesKeepTheirOwnWorkDirectories)
{
    QDir program(programDir);
    program.mkdir(QStringLiteral("corvatmp3"));
    auto first = launch();
    ASSERT_TRUE(waitFor([&] { return program.exists(QStringLiteral("corvatmp")); }));
    EXPECT_TRUE(waitFor([&] { return !program.exists(QStringLiteral("corvatmp3")); }));

    program.mkdir(QStringLiteral("corvatmp7"));
    auto second = launch();
    ASSERT_TRUE(waitFor([&] { return program.exists(QStringLiteral("corvatmp0")); }));
    // The second instance found the first running and cleaned nothing.
    EXPECT_TRUE(program.exists(QStringLiteral("corvatmp")));
    EXPECT_TRUE(program.exists(QStringLiteral("corvatmp7")));

    // On Unix, terminate sends SIGTERM. A normal exit with code 0 that removes only corvatmp0
    // shows the instance handles the signal and cleans up just its own directory.
    second->terminate();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(program.exists(QStringLiteral("corvatmp0")));
    EXPECT_TRUE(program.exists(QStringLiteral("corvatmp")));

    first->terminate();
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(program.exists(QStringLiteral("corvatmp")));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().constData();
}

TEST_F(ProgramRunTest, MissingLibraryEndsTheProgramWithTheMessage)
{
    // With the library gone, the program must exit with code 1, log the initialization prompt, and
    // create no work directory.
    QFile::remove(programDir + QStringLiteral("/libqccomm.so"));
    auto p = launch();
    ASSERT_TRUE(p->waitForFinished(20000));
    EXPECT_EQ(p->exitCode(), 1);
    EXPECT_TRUE(prompts().contains("prompt: Error initializing Corva: Unable to initialize qccomm."));
    EXPECT_FALSE(QDir(programDir).exists(QStringLiteral("corvatmp")));
}

} // namespace
