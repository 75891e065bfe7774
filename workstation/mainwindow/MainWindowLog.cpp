/*
 * Defines the logging category the main frame's warnings go to.
 */
#include "MainWindowLog.h"

Q_LOGGING_CATEGORY(lcMainWindow, "qcws.mainwindow")
