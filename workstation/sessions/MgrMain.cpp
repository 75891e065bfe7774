#include "MgrMain.h"

#include "AppState.h"
#include "Session.h"

MgrMain::MgrMain(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
    m_pollTimer.setInterval(kPollIntervalMs);
    m_connectTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &MgrMain::tick);
}

void MgrMain::start()
{
    m_pollTimer.start();
}

void MgrMain::stop()
{
    m_pollTimer.stop();
    m_connectTimer.stop();
}

bool MgrMain::CloseSession(Session *session)
{
    if (!session)
        return true;
    m_state.Sessions.removeOne(session);
    if (m_state.ConnectingSession == session)
        m_state.ConnectingSession = nullptr;
    if (m_state.StoppingSession == session)
        m_state.StoppingSession = nullptr;
    delete session;
    return true;
}

void MgrMain::tick()
{
    // A wait inside a step lets window events, and so this timer, run again.
    if (m_inTick)
        return;
    m_inTick = true;
    if (AboutToExit) {
        AboutToExit = false;
        if (confirmExit && confirmExit()) {
            m_connectTimer.stop();
            m_state.ConnectingSession = nullptr;
        }
    } else if (Exiting) {
        exitStep();
    }
    m_inTick = false;
}

void MgrMain::exitStep()
{
    if (m_unloadNext) {
        m_pollTimer.stop();
        Exiting = false;
        Q_EMIT unloadRequested();
        return;
    }
    if (!m_state.Sessions.isEmpty()) {
        if (!CloseSession(m_state.Sessions.constLast())) {
            Exiting = false;
            m_state.StoppingSession = nullptr;
        }
        return;
    }
    if (holdsCorva) {
        holdsCorva = false;
        Q_EMIT lastSessionClosed();
    }
    m_unloadNext = true;
}
