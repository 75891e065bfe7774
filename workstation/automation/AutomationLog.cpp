#include "AutomationLog.h"

Q_LOGGING_CATEGORY(lcAutomation, "qcws.automation")
