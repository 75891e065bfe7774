#pragma once

#include "AppletClasses.h"
#include "AppletCollection.h"
#include "core/AppletHost.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <unordered_map>

class CommandServices;

// The applets of every session: created by ProgID when data first comes for
// them, kept per session, handed data in the order every applet accepts
// (sessionId, objCorva, setData, eventNotify 1), told the session's state and
// connection moves, and closed with the session.
//
// An applet may call back into its session from inside any of these calls,
// "APPLETEXIT" included; an applet that leaves that way is let go once the
// call it is in has returned.
class SessionAppletHost : public QObject, public AppletHost
{
    Q_OBJECT
public:
    static constexpr const char *kWizardListApplet = "wizlist.corvaapplet";

    // The services answer for the host library, the prompts and the windows
    // around; both outlive the host.
    SessionAppletHost(CommandServices &services, AppletClasses &classes, QObject *parent = nullptr);
    ~SessionAppletHost() override;

    // The applet stored under the name, replacing any before it.
    void storeApplet(Session &session, const qc::Component &theApplet, const QString &szName);
    // The live applet stored under the name; null when none is, or when the
    // stored one no longer answers (its sessionId cannot be read).
    qc::Component testApplet(Session &session, const QString &theName);
    void removeApplet(Session &session, const QString &szName);
    void do_applet_command(Session &session, const QString &szObject, const QString &theCommand,
                           const QString &theData);
    // The names of the session's applets, in the order they were stored.
    QStringList appletNames(const Session &session) const;

    // The file a display object's data names: an absolute path or a file URL
    // as it stands, else one plain file name in the work directory with ".txt".
    // Empty, with the reason in refused, for a name that would leave it.
    static QString dataFile(const QString &workDir, const QString &szData, QString *refused = nullptr);

    // AppletHost
    QString appletCommand(Session &session, const QString &applet, const QString &command,
                          const QString &data) override;
    bool isAppletActive(Session &session, const QString &applet) override;
    bool closeApplets(Session &session) override;
    void disconnectApplets(Session &session) override;
    void forceExit(Session &session) override;
    void moveApplets(Session &from, Session &to) override;
    void reconnectionFailed(Session &session) override;
    void broadcastState(Session &session, const QString &what_state) override;
    void passAppletData(Session &session, const QString &szObject, const QString &szData) override;
    QString ShowApp(Session &session, const QString &theMode) override;

private:
    AppletCollection &collectionOf(Session &session);
    const AppletCollection *findCollection(const Session &session) const;
    // Each applet of the session, last stored first; the walk survives applets leaving meanwhile.
    void eachApplet(Session &session,
                    const std::function<void(const QString &, const qc::Component &)> &step);
    void creationFailed(Session &session, const QString &szObject, const QString &theCommand,
                        const QString &theData, const qc::CallResult &failure);
    void appletExit(Session &session, const QString &applet_id);
    // Let go later: the applet may be inside one of its own calls.
    void release(const qc::Component &applet);
    void sessionDestroyed(QObject *session);

    CommandServices &m_services;
    AppletClasses &m_classes;
    std::unordered_map<const QObject *, AppletCollection> m_sessions;
    QList<qc::Component> m_released;
};
