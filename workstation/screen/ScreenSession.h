#pragma once

#include "core/ScreenSessionState.h"

#include <QString>

class ScreenWindow;

// What the screen window and the display commands need of a session. The
// session implements it; tests give a recording stand-in.
class ScreenSession
{
public:
    virtual ~ScreenSession() = default;

    virtual QString mySessionID() const = 0;
    virtual QString SessionName() const = 0;
    // Ends in "/".
    virtual QString SessionDir() const = 0;
    virtual bool connected() const = 0;
    // True when this is the session other parts of the program act on now.
    virtual bool isCurrentSession() const = 0;

    virtual ScreenSessionState &screenState() = 0;
    // The session's screen window; nullptr before it exists.
    virtual ScreenWindow *screenWindow() = 0;

    // The session's command entry: "SUBMITCOMMAND", "NEWCOMMAND", "WRITELOG", "GETDATA".
    virtual QString Execute(const QString &operation, const QString &appletId, const QString &theData) = 0;
    // A value the host last sent (ZCXDATE, ZCXTIME, ZCXOPER, ZCXPOINT, ZFHGDOO).
    virtual QString GetServerValue(const QString &name) = 0;
    virtual void ProcessJavaAppletCommand(const QString &query) = 0;
    virtual void Activate() = 0;
    // The session's display command entry (forwards to DisplayCommands).
    virtual void do_gui_command(const QString &theCommand, QString &theData) = 0;
};
