#include "HostSimLog.h"

namespace hostsim {

Q_LOGGING_CATEGORY(lcHostSim, "qchostsim")

} // namespace hostsim
