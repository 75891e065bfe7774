#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

struct AppState;
class Session;

// The session manager: owns the session timers. Its 50 ms poll tick also
// drives the exit sequence, one step per tick, so that sessions close in turn
// while window events keep running.
class MgrMain : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 50;

    explicit MgrMain(AppState &state, QObject *parent = nullptr);

    void start();
    void stop();

    // Closes a session; false when it refuses to close.
    bool CloseSession(Session *session);

    // Asked on the tick after AboutToExit; true when the program may close
    // (it has then set Exiting).
    std::function<bool()> confirmExit;

    bool AboutToExit = false;
    bool Exiting = false;
    // The manager's own automation object; released when the last session is gone.
    bool holdsCorva = true;

    QTimer &pollTimer() { return m_pollTimer; }
    QTimer &connectTimer() { return m_connectTimer; }

public Q_SLOTS:
    void tick();

Q_SIGNALS:
    // Every session is closed: save the window layout and close every window but this.
    void lastSessionClosed();
    // The tick after that: the manager unloads and the program ends.
    void unloadRequested();

private:
    void exitStep();

    AppState &m_state;
    QTimer m_pollTimer;
    QTimer m_connectTimer;
    bool m_inTick = false;
    bool m_unloadNext = false;
};
