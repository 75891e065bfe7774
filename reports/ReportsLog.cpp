#include "ReportsLog.h"

namespace qc {

Q_LOGGING_CATEGORY(lcReports, "qcreports")

} // namespace qc
