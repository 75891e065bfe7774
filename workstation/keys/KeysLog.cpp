/*
 * Defines the lcKeys logging category that the keyboard map's warnings use.
 */
#include "KeysLog.h"

Q_LOGGING_CATEGORY(lcKeys, "qcws.keys")
