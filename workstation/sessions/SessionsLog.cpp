/*
 * Defines the qcws.sessions logging category for the session code.
 */
#include "SessionsLog.h"

Q_LOGGING_CATEGORY(lcSessions, "qcws.sessions")
