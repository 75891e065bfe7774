/*
 * Defines the applet kit's "qc.appletkit" logging category, used for session-call warnings.
 */
#include "AppletKitLog.h"

Q_LOGGING_CATEGORY(lcAppletKit, "qc.appletkit")
