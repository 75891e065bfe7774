/*
 * Defines the logging category "qcws.dispatch" for dispatch code.
 */
#include "DispatchLog.h"

Q_LOGGING_CATEGORY(lcDispatch, "qcws.dispatch")
