#include "UpdateLog.h"

namespace qc {

Q_LOGGING_CATEGORY(lcUpdate, "qc.update")

} // namespace qc
