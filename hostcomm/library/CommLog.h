/*
 * Declares the qccomm logging category that CommLog.cpp defines.
 */
#pragma once

#include <QLoggingCategory>

namespace qccomm {

Q_DECLARE_LOGGING_CATEGORY(lcComm)

} // namespace qccomm
