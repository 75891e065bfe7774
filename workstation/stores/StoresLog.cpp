#include "StoresLog.h"

namespace qcws {

Q_LOGGING_CATEGORY(lcStores, "qcws.stores")

} // namespace qcws
