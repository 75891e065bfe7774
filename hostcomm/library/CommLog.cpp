#include "CommLog.h"

namespace qccomm {

Q_LOGGING_CATEGORY(lcComm, "qccomm")

} // namespace qccomm
