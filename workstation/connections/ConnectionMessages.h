/*
 * Keeps the fixed message texts and titles that the connection code puts into Outcome values; the
 * dialogs show them, and nothing here decides when.
 */
#pragma once

#include "Outcome.h"

#include <QString>

namespace qcws {

// The texts the connection dialogs show.
namespace ConnectionMessages {
inline const QString kNewIdPrompt = QStringLiteral("Enter new connection ID name below:");
inline const QString kNewPoolPrompt = QStringLiteral("Enter new Halvorn name below:");
inline const QString kIdNotUnique = QStringLiteral("Connection ID must be unique");
inline const QString kIdHasBlanks = QStringLiteral("Connection IDs cannot contain blanks.");
inline const QString kIdHasSlashes = QStringLiteral("Connection IDs cannot contain slashes.");
// Not one of the old texts: "=", "[" and "]" would break the file's own lines,
// and a line starting with ";" is a comment.
inline const QString kNameHasFileSyntax =
    QStringLiteral("Names cannot contain \"=\", \"[\" or \"]\", nor start with \";\".");
inline const QString kNoName = QStringLiteral("No name entered");
inline const QString kPoolNotUniqueOnAdd = QStringLiteral("Halvorn names must be unique");
inline const QString kPoolNotUniqueOnRename = QStringLiteral("Pool names must be unique");
// buildSelectionList returns this, with the title "Error" and the error icon, when the file does
// not exist.
inline const QString kFileNotFound = QStringLiteral("Connect.ini file not found");
inline const QString kNoEntries = QStringLiteral("Connect.ini file contains no connection entries");
// open() returns this with kFileInvalidTitle when two IDs or two pools share a name, and the
// dialog then offers only Cancel.
inline const QString kFileInvalid =
    QStringLiteral("Connect.ini file invalid.  Make sure all connections and pools have unique names.");
inline const QString kFileInvalidTitle = QStringLiteral("Connection Setup Error");
// accept() returns this as a warning after dropping the backup, in place of writing anything.
inline const QString kReadOnly =
    QStringLiteral("Connect.ini is read-only. Any changes made will not be saved.");
inline const QString kReadOnlyTitle = QStringLiteral("Connection Setup Warning");
// setField refuses a port of up to five digits that is above 65535 with this text and
// kPortTooLargeTitle.
inline const QString kPortTooLarge = QStringLiteral("Port numbers are not allowed to be greater than 65,535");
inline const QString kPortTooLargeTitle = QStringLiteral("Port Number Limitation");
} // namespace ConnectionMessages

} // namespace qcws
