/*
 * Declares the lcStores logging category, which ScratchPad uses for its warnings.
 */
#pragma once

#include <QLoggingCategory>

namespace qcws {

Q_DECLARE_LOGGING_CATEGORY(lcStores)

} // namespace qcws
