#pragma once

#include <QString>

class Session;

// Where the applets of sessions run: each session keeps the applets it
// started, hands them data and tells them what happens to the session.
class AppletHost
{
public:
    virtual ~AppletHost() = default;
    // A command for an applet of the session (a data format and its data;
    // "APPLETEXIT" forgets the applet); the applet's answer.
    virtual QString appletCommand(Session &session, const QString &applet, const QString &command,
                                  const QString &data) = 0;
    // True while the named applet runs for the session.
    virtual bool isAppletActive(Session &session, const QString &applet) = 0;

    // The session closes: its applets, last to first, may refuse. False when
    // one did; the applets asked before it are closed and gone.
    virtual bool closeApplets(Session &session) = 0;
    // The session disconnected: every applet is closed, unless the session
    // waits to fail back; the applets stay listed either way.
    virtual void disconnectApplets(Session &session) = 0;
    // The program ends without asking: every applet closes, refusals ignored.
    virtual void forceExit(Session &session) = 0;
    // A new session took over from `from` (failover or failback): the applets
    // move over and are told the new session and its pool.
    virtual void moveApplets(Session &from, Session &to) = 0;
    // An attempt to reconnect the session failed: its applets are told.
    virtual void reconnectionFailed(Session &session) = 0;
    // The session's state changed: every applet is told.
    virtual void broadcastState(Session &session, const QString &state) = 0;
    // Data of a display object the host sent (the object's name, the data).
    virtual void passAppletData(Session &session, const QString &object, const QString &data) = 0;
    // Brings the workstation forward for the session; always "".
    virtual QString ShowApp(Session &session, const QString &theMode) = 0;
};
