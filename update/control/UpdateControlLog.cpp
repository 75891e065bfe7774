/*
 * Defines the logging category lcUpdateControl under the name "qcupdatecontrol".
 */
#include "UpdateControlLog.h"

Q_LOGGING_CATEGORY(lcUpdateControl, "qcupdatecontrol")
