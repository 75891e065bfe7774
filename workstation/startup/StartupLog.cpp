/*
 * Defines the qcws.startup logging category for the start-up code.
 */
#include "StartupLog.h"

Q_LOGGING_CATEGORY(lcStartup, "qcws.startup")
