/*
 * Defines the logging category lcMenus, named qcws.menus, for the menus code's warnings.
 */
#include "MenusLog.h"

Q_LOGGING_CATEGORY(lcMenus, "qcws.menus")
