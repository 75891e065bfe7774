/*
 * Defines the lcConnections logging category, named "qcws.connections".
 */
#include "ConnectionsLog.h"

Q_LOGGING_CATEGORY(lcConnections, "qcws.connections")
