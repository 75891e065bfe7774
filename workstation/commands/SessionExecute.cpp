/*
 * Each call builds a short-lived SessionCommands over the given session and the state's services,
 * returning its answer.
 */
#include "SessionExecute.h"

#include "CommandServices.h"
#include "Session.h"
#include "SessionCommands.h"

QString SessionExecute::Execute(Session &session, const QString &operation, const QString &applet_id,
                                const QString &theData)
{
    return SessionCommands(session, CommandServices::of(m_state)).Execute(operation, applet_id, theData);
}
