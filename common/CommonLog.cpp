#include "CommonLog.h"

namespace qc {

Q_LOGGING_CATEGORY(lcCommon, "qccommon")

} // namespace qc
