#include "screen/FrameTracker.h"

#include <gtest/gtest.h>

using Request = FrameTracker::FrameRequest;

TEST(FrameTrackerTest, FrameRequestedTwiceWhileBuildingIsQueuedOnce)
{
    FrameTracker t;
    t.startLayout(QStringLiteral("/w/fr0_MAIN.htm"));
    // Frame names compare without case, so session is the same frame as SESSION and is not queued
    // a second time.
    EXPECT_EQ(t.requestFrame(QStringLiteral("SESSION"), true), Request::Queued);
    EXPECT_EQ(t.requestFrame(QStringLiteral("session"), true), Request::Ignored);
    EXPECT_EQ(t.todoFrames.names(), QStringList{QStringLiteral("SESSION")});
}

TEST(FrameTrackerTest, MissingFrameIsQueuedUntilTheFramesetCompletesThenDropped)
{
    FrameTracker t;
    t.startLayout(QStringLiteral("/w/fr0_MAIN.htm"));
    // A document other than the frameset completing leaves framesetcomplete false; the frameset's
    // own file URL sets it below.
    t.documentComplete(QStringLiteral("/w/other.htm"));
    EXPECT_FALSE(t.framesetcomplete);
    EXPECT_EQ(t.requestFrame(QStringLiteral("MENU"), false), Request::Queued);
    // The queue is emptied so the later check shows the request is ignored, not queued again.
    t.todoFrames.clear();
    t.documentComplete(QStringLiteral("file:///w/fr0_MAIN.htm"));
    EXPECT_TRUE(t.framesetcomplete);
    EXPECT_EQ(t.requestFrame(QStringLiteral("MENU"), false), Request::Ignored);
    EXPECT_TRUE(t.todoFrames.isEmpty());
}

TEST(FrameTrackerTest, LoadedFrameIsNotReloadedUntilDoneFramesIsEmptied)
{
    FrameTracker t;
    EXPECT_EQ(t.requestFrame(QStringLiteral("INFO"), true), Request::Navigate);
    EXPECT_TRUE(t.bBuildingScreen);
    // The completed frame is counted in doneFrames, which makes the next request for it be
    // ignored.
    t.documentComplete(QStringLiteral("/w/info.htm"));
    EXPECT_EQ(t.requestFrame(QStringLiteral("INFO"), true), Request::Ignored);
    t.doneFrames.clear();
    EXPECT_EQ(t.requestFrame(QStringLiteral("INFO"), true), Request::Navigate);
}

TEST(FrameTrackerTest, AFrameNotFoundEndsTheBuildAndCanBeAskedForAgain)
{
    FrameTracker t;
    EXPECT_EQ(t.requestFrame(QStringLiteral("SESSION"), true), Request::Navigate);
    EXPECT_EQ(t.requestFrame(QStringLiteral("MENU"), true), Request::Queued);
    // frameNotFound also ignores case; it stops the build and removes SESSION from doneFrames but
    // leaves the queued MENU, so SESSION can be navigated again.
    t.frameNotFound(QStringLiteral("session"));
    EXPECT_FALSE(t.bBuildingScreen);
    EXPECT_FALSE(t.doneFrames.contains(QStringLiteral("SESSION")));
    EXPECT_EQ(t.todoFrames.names(), QStringList{QStringLiteral("MENU")});
    EXPECT_EQ(t.requestFrame(QStringLiteral("SESSION"), true), Request::Navigate);
}
