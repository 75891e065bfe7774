#include "ControlsLog.h"

namespace qc {

Q_LOGGING_CATEGORY(lcControls, "qccontrols")

} // namespace qc
