#pragma once

#include "core/AppletHost.h"

#include <functional>

// The applet host of a program without one: no applet runs. A command for an
// applet is announced (one that closes an applet, "CLOSE" or "APPLETEXIT",
// asks for nothing); ShowApp only brings the session forward.
class NoApplets : public AppletHost
{
public:
    using Announce = std::function<void(Session &session, const QString &applet, const QString &command,
                                        const QString &data)>;
    explicit NoApplets(Announce announce) : m_announce(std::move(announce)) {}

    QString appletCommand(Session &session, const QString &applet, const QString &command,
                          const QString &data) override;
    bool isAppletActive(Session &, const QString &) override { return false; }
    bool closeApplets(Session &) override { return true; }
    void disconnectApplets(Session &) override {}
    void forceExit(Session &) override {}
    void moveApplets(Session &, Session &) override {}
    void reconnectionFailed(Session &) override {}
    void broadcastState(Session &, const QString &) override {}
    void passAppletData(Session &session, const QString &object, const QString &data) override;
    QString ShowApp(Session &session, const QString &theMode) override;

private:
    Announce m_announce;
};
