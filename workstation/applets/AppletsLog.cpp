/*
 * Defines the logging category that applet warnings and notes go to.
 */
#include "AppletsLog.h"

Q_LOGGING_CATEGORY(lcApplets, "qcws.applets")
