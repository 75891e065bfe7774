// The session's command entry: the program gives the session manager the one that answers.
#include "AppState.h"
#include "MgrMain.h"
#include "Session.h"
#include "core/SessionCommandEntry.h"

QString Session::Execute(const QString &operation, const QString &applet_id, const QString &theData)
{
    SessionCommandEntry *entry = m_state.manager ? m_state.manager->commandEntry() : nullptr;
    return entry ? entry->Execute(*this, operation, applet_id, theData) : QString();
}
