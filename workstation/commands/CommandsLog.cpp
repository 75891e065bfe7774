/*
 * Defines the logging category that command processing writes its messages under.
 */
#include "CommandsLog.h"

Q_LOGGING_CATEGORY(lcCommands, "qcws.commands")
