#include "screen/RendererWatchdog.h"

#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A page process that answers pings only when told, and records what is done to it.
class FakeRenderer : public RendererWatchdog::Renderer
{
public:
    void ping(std::function<void()> answered) override
    {
        ++pings;
        if (answers)
            answered();
    }
    qint64 processId() const override { return pid; }
    void endProcess(qint64 p) override { ended << p; }

    bool answers = false;
    qint64 pid = 4242;
    int pings = 0;
    QList<qint64> ended;
};

struct Pending
{
    int ms;
    std::function<void()> then;
};

class RendererWatchdogTest : public ::testing::Test
{
protected:
    RendererWatchdogTest() { reset(); }

    // A new watchdog over a new process, with no timer pending.
    void reset()
    {
        timers.clear();
        reloaded.clear();
        auto fake = std::make_unique<FakeRenderer>();
        renderer = fake.get();
        watchdog =
            std::make_unique<RendererWatchdog>(std::move(fake), [this](int ms, std::function<void()> then) {
                timers.append({ms, std::move(then)});
            });
        QObject::connect(watchdog.get(), &RendererWatchdog::reloadNeeded,
                         [this](const QUrl &url) { reloaded << url; });
    }

    // Runs the timers that are due now, oldest first, and says how many ran.
    int runTimers()
    {
        const QList<Pending> due = std::exchange(timers, {});
        for (const Pending &t : due)
            t.then();
        return int(due.size());
    }

    // The process has shown a first page, and a new screen starts loading.
    void loadAfterFirstPage()
    {
        watchdog->loadStarted();
        watchdog->loadFinished(true);
        watchdog->watch(screen);
    }

    const QUrl screen = QUrl::fromLocalFile(QStringLiteral("/w/corvatmp/S1/screen.htm"));
    FakeRenderer *renderer = nullptr;
    QList<Pending> timers;
    QList<QUrl> reloaded;
    std::unique_ptr<RendererWatchdog> watchdog;
};

TEST_F(RendererWatchdogTest, SilentProcessOfAStuckLoadIsEndedAndTheScreenLoadedAgain)
{
    loadAfterFirstPage();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].ms, RendererWatchdog::kAnswerMs);
    runTimers();
    EXPECT_EQ(renderer->pings, 1);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].ms, RendererWatchdog::kAnswerMs);
    runTimers();
    EXPECT_EQ(renderer->ended, QList<qint64>{4242});
    EXPECT_TRUE(reloaded.isEmpty());

    watchdog->processEnded();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].ms, 0);
    runTimers();
    EXPECT_EQ(reloaded, QList<QUrl>{screen});
    // A later end of the new process loads nothing again.
    watchdog->processEnded();
    EXPECT_EQ(runTimers(), 0);
}

TEST_F(RendererWatchdogTest, ProcessIsLeftAloneWhenNothingIsWrong)
{
    using Step = std::function<void()>;
    const Step nothing = [] {};
    const struct
    {
        const char *name;
        bool answers;
        Step beforePing; // while the first wait runs
        Step afterPing;  // while the second wait runs
        int pings;
    } cases[] = {
        {"the load finished in time", false, [this] { watchdog->loadFinished(true); }, nothing, 0},
        {"the process answered", true, nothing, nothing, 1},
        {"the load finished after the ping", false, nothing, [this] { watchdog->loadFinished(false); }, 1},
        {"a newer load replaced it", false, [this] { watchdog->watch(screen); }, nothing, 0},
        {"the window went", false, [this] { watchdog->stop(); }, nothing, 0},
        {"the window went after the ping", false, nothing, [this] { watchdog->stop(); }, 1},
        {"there is no process", false, [this] { renderer->pid = 0; }, nothing, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        renderer->answers = c.answers;
        loadAfterFirstPage();
        const QList<Pending> firstWait = std::exchange(timers, {});
        c.beforePing();
        // Only the watched load's waits run; a newer load's wait stays pending.
        timers.clear();
        for (const Pending &t : firstWait)
            t.then();
        c.afterPing();
        runTimers();
        EXPECT_EQ(renderer->pings, c.pings);
        EXPECT_TRUE(renderer->ended.isEmpty());
        watchdog->processEnded();
        runTimers();
        EXPECT_TRUE(reloaded.isEmpty());
    }
}

TEST_F(RendererWatchdogTest, NoLoadIsWatchedBeforeTheProcessHasShownAPage)
{
    watchdog->loadStarted();
    watchdog->loadFinished(false);
    watchdog->watch(screen);
    EXPECT_TRUE(timers.isEmpty());
    watchdog->loadFinished(true);
    watchdog->watch(screen);
    EXPECT_EQ(timers.size(), 1);
}

} // namespace
