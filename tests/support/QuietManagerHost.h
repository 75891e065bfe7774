#pragma once

#include "core/SessionManagerHost.h"

// The program around a session manager that tests drive without one: no exit
// is allowed, there is no output to poll, and every sign-on is cancelled.
class QuietManagerHost : public SessionManagerHost
{
public:
    bool mayExit() override { return false; }
    void pollOutput() override {}
    bool askSignOn(bool, QString *, QString *) override { return false; }
    void runMenuCommand(Session &, const QString &) override {}
};
