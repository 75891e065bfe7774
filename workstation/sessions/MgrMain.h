#pragma once

#include "ConnectTimeout.h"
#include "HostSocket.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

struct AppState;
class Session;
class SessionCommandEntry;

// The session manager: opens sessions (one host task and one socket each),
// spreads connections over pools by weight, moves on to the next connection
// ID or pool when one fails, closes sessions with a stop command, and runs the
// 50 ms poll tick that fetches host output and carries the exit sequence.
class MgrMain : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 50;
    static constexpr int kStopWaitMs = 2000;

    explicit MgrMain(AppState &state, QObject *parent = nullptr);
    ~MgrMain() override;

    void start();
    void stop();

    // The caller has put a new or reused session into ConnectingSession.
    bool NewSession(const QString &theSessionName);
    // Connects ConnectingSession to an ID of the pool, chosen by weight.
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
    static QString stopCommand(const AppState &state, const QString &sessionName);

    // Host library callbacks.
    int sendToHost(const QString &taskId, const QByteArray &bytes);
    void signOnRequested();
    void windowEnd(const QString &taskId, int code);

    // Asked on the tick after AboutToExit; true when the program may close.
    std::function<bool()> confirmExit;
    // Fetches and dispatches one record per session; set by the program.
    std::function<void()> pollOutput;
    // The sign-on dialog (encrypted mode or screen mode); false when cancelled.
    std::function<bool(bool encrypted, QString *user, QString *password)> signOnPrompt;
    // Runs a menu command for the session that asked for it ("GQUAWINDOWEND:ALL", ...).
    std::function<void(Session &, const QString &)> runCommand;
    // Answers the sessions' Execute; given by the program.
    void setCommandEntry(SessionCommandEntry *entry) { m_commandEntry = entry; }
    SessionCommandEntry *commandEntry() const { return m_commandEntry; }
    // Random numbers in [0, 1) for the pool choice.
    std::function<double()> random;

    bool AboutToExit = false;
    bool Exiting = false;
    bool holdsCorva = true;
    bool TransactionInProcess = false;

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
    void removeSession(Session *sess);
    bool hook(const QString &taskId, int event, const QByteArray &data, int length);
    void failConnection(Session *sess);
    void showMessage(const QString &text, const QString &title, int icon);

    AppState &m_state;
    SessionCommandEntry *m_commandEntry = nullptr;
    QTimer m_pollTimer;
    QTimer m_connectTimer;
    ConnectTimeout m_timeout;
    bool m_poolsExhausted = false;
    QHash<QString, QStringList> m_livePools; // by lower-case pool name
    bool m_inTick = false;
    bool m_unloadNext = false;
    int m_frameTimeLimitMs = HostSocket::kFrameTimeLimitMs;
};
