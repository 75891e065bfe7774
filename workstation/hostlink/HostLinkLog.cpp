/*
 * Defines the "qcws.hostlink" logging category for the host link code.
 */
#include "HostLinkLog.h"

Q_LOGGING_CATEGORY(lcHostLink, "qcws.hostlink")
