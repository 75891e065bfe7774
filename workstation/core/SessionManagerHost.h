#pragma once

#include <QString>

class Session;

// What the session manager asks of the program around it: the exit question,
// the sign-on dialog, the host output poll and menu commands it cannot run itself.
class SessionManagerHost
{
public:
    virtual ~SessionManagerHost() = default;

    // Asked on the tick after an exit request; true when the program may close.
    virtual bool mayExit() = 0;
    // Fetches and dispatches one record per session.
    virtual void pollOutput() = 0;
    // The sign-on dialog (encrypted mode or screen mode); false when cancelled.
    virtual bool askSignOn(bool encrypted, QString *user, QString *password) = 0;
    // Runs a menu command for the session that asked for it ("GQUAWINDOWEND:ALL", ...).
    virtual void runMenuCommand(Session &session, const QString &command) = 0;
    // A program started embedded shows its interface: the main window loads
    // and shows, as start-up does when not embedded. False when it was not embedded.
    virtual bool leaveEmbeddedMode() = 0;
};
