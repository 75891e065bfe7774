// QCpro --register / --unregister: the user's registry entry for the
// automation class and the bus's activation file, written and removed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process with --register and --unregister and checks the files
// it leaves behind. Each run points XDG_CONFIG_HOME and XDG_DATA_HOME into one temporary
// directory, so the registry entry lands under its config folder, the bus activation file under
// its data folder, and the user's own files are never touched. The first test registers, reads
// both files for the class name, the absolute executable path and the Embed argument, then
// unregisters and expects both entries gone. The second puts a plain file where the config folder
// belongs and expects exit code 1 with a reason on standard error.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class RegistrationRunTest : public ::testing::Test
{
protected:
    // Starts the program with one option and collects its exit code and both output streams. A run
    // still going after 30 seconds returns a default ProgramRun, whose exitCode of -1 makes the
    // caller's ASSERT_EQ on 0 fail instead of hanging the suite.
    ProgramRun run(const QString &option)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("DISPLAY")); // no display is needed
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QCPRO_EXECUTABLE), {option});
        if (!p.waitForFinished(30000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Both paths sit inside dir, so the two runs of one test share the same registry and
    // activation file, and each test starts from an empty directory.
    QString registry() const { return dir.filePath(QStringLiteral("config/QuorCORVA/components.ini")); }
    QString activation() const
    {
        return dir.filePath(QStringLiteral("data/dbus-1/services/org.quorcorva.Workstation.service"));
    }
    static QString text(const QString &path)
    {
        QFile f(path);
        // An unreadable or missing file reads as an empty string, so after --unregister a deleted
        // registry still passes the "does not contain" check.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
};

TEST_F(RegistrationRunTest, RegisterWritesTheEntryWithTheProgramsPathAndUnregisterRemovesIt)
{
    const ProgramRun reg = run(QStringLiteral("--register"));
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    EXPECT_TRUE(reg.out.contains(QStringLiteral("QUORPROF.CORVA"))) << reg.out.toStdString();
    const QString entry = text(registry());
    EXPECT_TRUE(entry.contains(QStringLiteral("[QUORPROF.CORVA]"), Qt::CaseInsensitive))
        << entry.toStdString();
    // QDir normalises the compiled-in executable path to the absolute form the registry entry is
    // expected to hold.
    EXPECT_TRUE(entry.contains(QDir(QStringLiteral(QCPRO_EXECUTABLE)).absolutePath())) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Embed")));
    const QString service = text(activation());
    EXPECT_TRUE(service.contains(QStringLiteral("Name=org.quorcorva.Workstation"))) << service.toStdString();
    EXPECT_TRUE(service.contains(QStringLiteral("Embed")));

    const ProgramRun unreg = run(QStringLiteral("--unregister"));
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err.toStdString();
    EXPECT_FALSE(text(registry()).contains(QStringLiteral("QUORPROF.CORVA"), Qt::CaseInsensitive));
    EXPECT_FALSE(QFile::exists(activation()));
}

TEST_F(RegistrationRunTest, RegistryThatCannotBeWrittenFailsWithTheReason)
{
    // The registry's folder is a file: nothing can be written below it.
    QFile blocker(dir.filePath(QStringLiteral("config")));
    // Opening for writing creates the empty file; it is closed again before the run so only its
    // presence matters.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProgramRun reg = run(QStringLiteral("--register"));
    EXPECT_EQ(reg.exitCode, 1);
    EXPECT_TRUE(reg.err.contains(QStringLiteral("not registered"))) << reg.err.toStdString();
}

} // namespace
