// The session's command entry lives with command processing.
#include "CommandServices.h"
#include "Session.h"
#include "SessionCommands.h"

QString Session::Execute(const QString &operation, const QString &applet_id, const QString &theData)
{
    return SessionCommands(*this, CommandServices::of(m_state)).Execute(operation, applet_id, theData);
}
