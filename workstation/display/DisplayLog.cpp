/*
 * Defines the qcws.display logging category that the display code's warnings are written to.
 */
#include "DisplayLog.h"

Q_LOGGING_CATEGORY(lcDisplay, "qcws.display")
