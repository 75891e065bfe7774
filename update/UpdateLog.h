/*
 * Declares the qcupdate logging category that the update code logs through.
 */
#pragma once

#include <QLoggingCategory>

namespace qc {

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

} // namespace qc
