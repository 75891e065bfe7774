/*
 * Defines the "qcexit" logging category that the sample applet logs to.
 */
#include "QcExitLog.h"

Q_LOGGING_CATEGORY(lcQcExit, "qcexit")
