/*
 * Declares lcHostSim, which HostSimLog.cpp defines as the "qchostsim" category.
 */
#pragma once

#include <QLoggingCategory>

namespace hostsim {

Q_DECLARE_LOGGING_CATEGORY(lcHostSim)

} // namespace hostsim
