#include "ComponentsLog.h"

namespace qc {

Q_LOGGING_CATEGORY(lcComponents, "qccomponents")

} // namespace qc
