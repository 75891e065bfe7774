#pragma once

#include <functional>

#include "core/SessionCommandEntry.h"
#include "core/SessionManagerHost.h"

// The program around a session manager that tests drive without one: no exit
// is allowed, there is no output to poll, every sign-on is cancelled and no
// session command runs.
class QuietManagerHost : public SessionManagerHost, public SessionCommandEntry
{
public:
    QString Execute(Session &, const QString &operation, const QString &appletId,
                    const QString &data) override
    {
        return answer ? answer(operation, appletId, data) : QString();
    }
    // What Execute answers (nothing when unset).
    std::function<QString(const QString &, const QString &, const QString &)> answer;
    bool mayExit() override { return false; }
    void pollOutput() override {}
    bool askSignOn(bool, QString *, QString *) override { return false; }
    void runMenuCommand(Session &, const QString &) override {}
    bool leaveEmbeddedMode() override { return false; }
};
