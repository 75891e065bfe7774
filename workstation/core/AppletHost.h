#pragma once

#include <QString>

class Session;

// Where the applets of sessions run.
class AppletHost
{
public:
    virtual ~AppletHost() = default;
    // A command for an applet of the session; the applet's answer.
    virtual QString appletCommand(Session &session, const QString &applet, const QString &command,
                                  const QString &data) = 0;
    // True while the named applet runs for the session.
    virtual bool isAppletActive(Session &session, const QString &applet) = 0;
};
