/*
 * Defines the qcws.screen logging category used by the screen code.
 */
#include "ScreenLog.h"

Q_LOGGING_CATEGORY(lcScreen, "qcws.screen")
