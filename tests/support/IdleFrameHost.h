#pragma once

#include "core/MainFrameHost.h"

// A screen layer with no session and nothing in progress, for main frames made
// alone; a test overrides what its case needs.
struct IdleFrameHost : MainFrameHost
{
    ScreenSession *currentSession() const override { return nullptr; }
    int sessionCount() const override { return 0; }
    int closeSession(ScreenSession &) override { return 1; }
    void clearCurrentSession() override {}
    bool exchangeInProgress() const override { return false; }
    void closeExchangeTiming() override {}
    bool updateControlBusy() const override { return false; }
    void fetchInclude(const HTMLType &) override {}
};
