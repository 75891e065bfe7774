#pragma once

#include "ConnectTimeout.h"
#include "HostSocket.h"
#include "Session.h"
#include "SessionParts.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

struct AppState;
class AppletHost;
class DisplaySink;
class SessionCommandEntry;
class SessionManagerHost;

// The session manager: opens sessions (one host task and one socket each),
// spreads connections over pools by weight, moves on to the next connection
// ID or pool when one fails, closes sessions with a stop command, and runs the
// 50 ms poll tick that fetches host output and carries the exit sequence.
// It owns every session; each end of one goes through removeSession().
class MgrMain : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 50;
    static constexpr int kStopWaitMs = 2000;

    MgrMain(const SessionParts &parts, SessionManagerHost &host, SessionCommandEntry &commands,
            QObject *parent = nullptr);
    ~MgrMain() override;

    void start();
    void stop();

    // The sessions, in the order they were added.
    const QList<Session *> &sessions() const { return m_sessions; }
    // The session a connection is being made for; it may not be in sessions() yet.
    Session *connectingSession() const { return m_connecting; }
    Session *stoppingSession() const { return m_stopping; }
    // The session without a connection that stands in before the first one.
    Session *placeholderSession() const { return m_placeholder.get(); }
    // Takes the session into sessions(); the manager owns it from then on.
    void addSession(Session *sess);

    enum class Deletion
    {
        Deferred, // the web engine may still call back into the session's screens
        Now,      // the program ends: no event loop is left to delete it later
    };
    // The one end of a session's life: out of the list, no longer connecting
    // or stopping, deleted. The caller has disconnected it where it must be.
    void removeSession(Session *sess, Deletion when = Deletion::Deferred);
    // The system ends the program: every session disconnects and goes now.
    void endAllSessions();
    // The host said STOP: the session ends, or moves on to the next ID of its pool.
    void hostStopped(Session &sess);
    // The host's first screen arrived: the connection stands.
    void connectionEstablished(Session &sess);
    // A failback session reached its primary pool: the session it stood in for ends.
    void failbackConnected(Session &sess);

    // The caller has put a new or reused session into the connecting session.
    bool NewSession(const QString &theSessionName);
    // Connects the connecting session to an ID of the pool, chosen by weight.
    void StartPool(const QString &poolName);
    // Reads the pools from the connection file again, every ID untried.
    void reloadPools();
    QStringList livePool(const QString &poolName) const;
    void NextinPool();
    int ChoosePoolIndex(const QStringList &pool) const;
    // False when something refused to close.
    bool CloseSession(Session *sess);
    int NumConnectedSessions() const;
    void DisplaySOMessage(Session *sess, const QString &thestring);
    // The session a command goes to when none is named.
    Session *activeSession() const;

    // Start-up's first connection: a partner or a pool by name.
    void connectPartner(const QString &name);
    void connectPool(const QString &poolName);
    // A failback attempt to the primary pool of `current`.
    void startFailback(Session &current);

    // The stop command for a session opened with that connection ID.
    static QString stopCommand(const qcws::ConnectionFile &connections, const QString &sessionName);

    // Host library callbacks.
    int sendToHost(const QString &taskId, const QByteArray &bytes);
    void signOnRequested();
    void windowEnd(const QString &taskId, int code);

    // What the manager and its sessions use of the program.
    const SessionParts &parts() const { return m_parts; }

    // Where the sessions' display commands go. None until the screens exist:
    // the main window loads after the manager, and never when embedded. The
    // screen layer attaches itself and detaches (nullptr) before it goes;
    // without one a session keeps the state it is given and shows nothing.
    void setDisplay(DisplaySink *display) { m_display = display; }
    DisplaySink *display() const { return m_display; }

    // Where the sessions' applets run. The applet host is made after the
    // manager and gives itself here; without one no applet runs: a command
    // for one is announced with appletCommand, closing one asks for nothing.
    void setAppletHost(AppletHost *applets);
    AppletHost &applets() const { return *m_applets; }
    // A program started embedded shows its main window now; false when it was not embedded.
    bool leaveEmbeddedMode();

    // Where the sessions' command entry is carried out.
    SessionCommandEntry &commandEntry() const { return m_commands; }
    // The sign-on dialog (encrypted mode or screen mode); false when cancelled.
    bool askSignOn(bool encrypted, QString *user, QString *password);
    // Random numbers in [0, 1) for the pool choice; tests fix them.
    void setRandomSource(std::function<double()> random) { m_random = std::move(random); }

    // The operator asked to close: the next tick asks whether the program may end.
    bool AboutToExit() const { return m_aboutToExit; }
    void setAboutToExit(bool value) { m_aboutToExit = value; }
    // The exit sequence runs: the sessions stop one per tick.
    bool Exiting() const { return m_exiting; }
    void setExiting(bool value) { m_exiting = value; }
    // The manager still holds the program open; cleared once it lets go.
    bool holdsCorva() const { return m_holdsCorva; }
    void setHoldsCorva(bool value) { m_holdsCorva = value; }
    bool TransactionInProcess() const { return m_transactionInProcess; }
    void setTransactionInProcess(bool value) { m_transactionInProcess = value; }

    // How long a host may take to finish a frame it began (HostSocket::kFrameTimeLimitMs).
    void setFrameTimeLimit(int ms) { m_frameTimeLimitMs = ms; }

    QTimer &pollTimer() { return m_pollTimer; }
    QTimer &connectTimer() { return m_connectTimer; }
    Session *sessionByTask(const QString &taskId) const;

public Q_SLOTS:
    void tick();
    void timeoutTick();

Q_SIGNALS:
    void lastSessionClosed();
    void unloadRequested();
    // A command for an applet of a session (name, command, data).
    void appletCommand(Session *session, const QString &applet, const QString &command, const QString &data);

private:
    void exitStep();
    bool handleStoppingSession();
    // The connecting session is given up; one never added to sessions() ends.
    void dropConnecting();
    // The pool walk ends: the connecting session times out at once.
    void giveUpWalk(Session &sess, bool exhausted);
    void activateActiveSession();
    bool hook(const QString &taskId, int event, const QByteArray &data, int length);
    void failConnection(Session *sess);
    void showMessage(const QString &text, const QString &title, int icon);

    SessionParts m_parts;
    AppState &m_state;
    SessionManagerHost &m_host;
    SessionCommandEntry &m_commands;
    DisplaySink *m_display = nullptr;
    std::unique_ptr<AppletHost> m_noApplets;
    AppletHost *m_applets;
    std::function<double()> m_random;
    QList<Session *> m_sessions;
    QPointer<Session> m_connecting;
    QPointer<Session> m_stopping;
    std::unique_ptr<Session> m_placeholder;
    QTimer m_pollTimer;
    QTimer m_connectTimer;
    ConnectTimeout m_timeout;
    bool m_poolsExhausted = false;
    QHash<QString, QStringList> m_livePools; // by lower-case pool name
    bool m_inTick = false;
    bool m_unloadNext = false;
    int m_frameTimeLimitMs = HostSocket::kFrameTimeLimitMs;
    bool m_aboutToExit = false;
    bool m_exiting = false;
    bool m_holdsCorva = true;
    bool m_transactionInProcess = false;
};
