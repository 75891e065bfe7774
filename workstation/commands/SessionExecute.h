#pragma once

#include "core/SessionCommandEntry.h"

struct AppState;

// The session's command entry as command processing carries it out.
class SessionExecute : public SessionCommandEntry
{
public:
    explicit SessionExecute(AppState &state) : m_state(state) {}
    QString Execute(Session &session, const QString &operation, const QString &applet_id,
                    const QString &theData) override;

private:
    AppState &m_state;
};
