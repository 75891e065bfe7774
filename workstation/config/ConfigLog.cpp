/*
 * Defines the logging category that configuration warnings are written under.
 */
#include "ConfigLog.h"

Q_LOGGING_CATEGORY(lcConfig, "qcws.config")
