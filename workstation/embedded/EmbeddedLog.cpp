/*
 * Defines the "qcws.embedded" logging category for the embedded controls' warnings.
 */
#include "EmbeddedLog.h"

Q_LOGGING_CATEGORY(lcEmbedded, "qcws.embedded")
