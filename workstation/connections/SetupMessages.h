#pragma once

#include <QString>

namespace qcws {

// Texts of ours that the connection dialogs add to the old ones, where the old
// dialogs would have written a file that reads back as something else, or lost
// another program's changes without a word.
namespace SetupMessages {
inline const QString kTitle = QStringLiteral("Connection Setup");
inline const QString kErrorTitle = QStringLiteral("Connection Setup Error");
inline const QString kNameTooLong = QStringLiteral("Names cannot be longer than 64 characters.");
inline const QString kValueTooLong = QStringLiteral("This value cannot be longer than 199 characters.");
inline const QString kValueHasControls = QStringLiteral("This value cannot contain line breaks or tabs.");
inline const QString kPortNotNumber = QStringLiteral("Port numbers are whole numbers from 0 to 65,535.");
inline const QString kWeightNotNumber = QStringLiteral("Weights are whole numbers from 0 to 99,999.");
inline const QString kPoolTooLong =
    QStringLiteral("The pool's list of connection IDs would be too long to be stored.");
inline const QString kWriteFailed =
    QStringLiteral("Connect.ini could not be written (it is read-only or in use). The change was not saved.");
inline const QString kChangedElsewhere =
    QStringLiteral("Connect.ini was changed by another program. The connection list was read again.");
inline const QString kNotUndone = QStringLiteral("Connect.ini was changed by another program while this "
                                                 "dialog was open, so your changes were not undone.");
inline const QString kRestoreFailed =
    QStringLiteral("Connect.ini could not be put back as it was; the backup Conbckup.ini was kept.");
inline const QString kNoMobileEntries =
    QStringLiteral("Connect.ini file contains no connection entries for mobile processing");
inline const QString kNotWriteable = QStringLiteral("Connect.ini file not writeable.");
} // namespace SetupMessages

} // namespace qcws
