#include "UpdateLog.h"

namespace qc {

Q_LOGGING_CATEGORY(lcUpdate, "qcupdate")

} // namespace qc
