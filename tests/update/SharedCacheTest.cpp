// Several processes on one cache file: nothing written at once is lost, each
// sees the others attached and the labels change, and a process killed while
// it holds the lock takes the lock and its unfinished changes with it.
#include "cache/qccache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using qc::qccache;

namespace {

// A worker process and a way to wait for its next line. The wait gives up
// only so a broken worker cannot hang the run.
class Worker
{
public:
    explicit Worker(const QStringList &arguments)
    {
        // The worker's stderr goes to the test's own output, so its failure text from fail() is
        // seen; the program comes from the build's QC_CACHE_WORKER path.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QC_CACHE_WORKER), arguments);
    }
    // A worker still running is killed, so an assertion that fails early does not leave it blocked
    // on stdin.
    ~Worker()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Gives an empty string on a 60-second timeout or when the worker's output ends, which makes
    // the ASSERT_EQ on the expected word fail.
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return QString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // The worker reads stdin with getline, so each word must end with a newline.
    void tell(const char *word) { m_process.write(QByteArray(word) + '\n'); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

class SharedCache : public ::testing::Test
{
protected:
    // The name already ends in ".move", so LoadOrInit opens this exact file.
    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("shared.move")); }
    QTemporaryDir m_dir;
};

TEST_F(SharedCache, TwoProcessesAddingAndReplacingAtOnceLoseNothing)
{
    // With i % 10 as the shared index, each worker writes 400 own labels and the same 10 shared
    // ones, so the file should end with 2 × 400 + 10 = 810 records.
    constexpr int own = 400;
    constexpr int shared = 10;
    qccache cache;
    cache.LoadOrInit(file());
    ASSERT_TRUE(cache.isOpen());
    EXPECT_EQ(cache.UsersAttached(), QVariant(1));

    std::unique_ptr<Worker> workers[] = {
        std::make_unique<Worker>(
            QStringList{"work", file(), "a", QString::number(own), QString::number(shared)}),
        std::make_unique<Worker>(
            QStringList{"work", file(), "b", QString::number(own), QString::number(shared)}),
    };
    for (auto &w : workers)
        ASSERT_EQ(w->nextLine(), "attached");
    // Three: this test's wrapper and the two workers.
    EXPECT_EQ(cache.UsersAttached(), QVariant(3));
    EXPECT_EQ(cache.LabelsChanged(), 0);

    for (auto &w : workers)
        w->tell("go");
    for (auto &w : workers)
        ASSERT_EQ(w->nextLine(), "done");

    EXPECT_NE(cache.LabelsChanged(), 0);
    EXPECT_EQ(cache.RecordCount(), 2 * own + shared);
    for (const char *name : {"a", "b"}) {
        for (int i = 0; i < own; ++i) {
            const QString label = QString::fromUtf8(name) + QLatin1Char('-') + QString::number(i);
            QString record;
            cache.Read(label, record);
            ASSERT_EQ(record, QStringLiteral("record of ") + label) << cache.ErrorMessage().toStdString();
        }
    }
    // Each shared label holds the last round of one of the two writers.
    for (int s = 0; s < shared; ++s) {
        QString record;
        cache.Read(QStringLiteral("shared-") + QString::number(s), record);
        // For s = 3 this is 400 − 10 + 3 = 393, the last i with i % 10 == 3.
        const QString last = QString::number(own - shared + s);
        EXPECT_TRUE(record == "a wrote " + last || record == "b wrote " + last) << record.toStdString();
    }

    for (auto &w : workers) {
        w->tell("quit");
        ASSERT_TRUE(w->process().waitForFinished(60000));
        EXPECT_EQ(w->process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w->process().exitCode(), 0);
    }
    // Once both workers close their files, only this test's wrapper is counted again.
    EXPECT_EQ(cache.UsersAttached(), QVariant(1));
    EXPECT_FALSE(cache.Error());
}

TEST_F(SharedCache, AKilledProcessReleasesItsLockAndItsUnfinishedChanges)
{
    qccache cache;
    cache.LoadOrInit(file());
    cache.Add("kept", "before");
    // The worker locks the file and adds "held" under the lock, then waits until it is killed.
    Worker holder({"lock", file()});
    ASSERT_EQ(holder.nextLine(), "locked");
    EXPECT_EQ(cache.UsersAttached(), QVariant(2));

    holder.process().kill();
    ASSERT_TRUE(holder.process().waitForFinished(60000));

    // Getting the lock at all shows it was released when the holder died; "held" is gone and
    // "before" stays, so the count after adding "after" is 2.
    cache.LockFile();
    ASSERT_FALSE(cache.Error()) << cache.ErrorMessage().toStdString();
    EXPECT_FALSE(cache.Exists("held"));
    EXPECT_TRUE(cache.Exists("before"));
    EXPECT_EQ(cache.UsersAttached(), QVariant(1));
    cache.Add("mine", "after");
    cache.UnlockFile();
    EXPECT_FALSE(cache.Error());
    EXPECT_EQ(cache.RecordCount(), 2);
}

TEST(SharedCacheFiles, AFileTheProcessMayOnlyReadIsRefusedWithCodeOne)
{
    // A folder every user can enter: the worker may run as "nobody".
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/qccache-XXXXXX")
                                                                : QString());
    ASSERT_TRUE(dir.isValid());
    // Owner full rights, read and enter for everyone else, so the worker can reach the file after
    // it drops to "nobody".
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("ro.move"));
    {
        qccache cache;
        cache.Init(file);
        cache.Add("r", "k");
        cache.CloseFile();
        ASSERT_FALSE(cache.Error());
    }
    // Every write bit is removed, the owner's included, so a worker not started as root, which
    // keeps the current user, can also only read.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    Worker reader({"load", file});
    // The worker prints the error code and whether the wrapper is open: code 1, closed.
    EXPECT_EQ(reader.nextLine(), "1 closed");
    ASSERT_TRUE(reader.process().waitForFinished(60000));
    EXPECT_EQ(reader.process().exitCode(), 0);
}

} // namespace
