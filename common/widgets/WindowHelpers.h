#pragma once

#include <QString>

class QWidget;

namespace qc {

// Opens a document with the desktop's handler for its type. Nothing is ever
// executed: an executable file, a missing file or an empty path is refused
// (false). Parameters cannot be handed to a desktop handler and are not used.
bool OpenWithShell(const QString &path, const QString &parameters = QString(), QWidget *owner = nullptr);

// True when a top-level window with this object name exists (shown or hidden),
// names compared without regard to case.
bool IsFormLoaded(const QString &name);

// Keeps the window above all ordinary windows, with its position and size, and
// shows it; it takes the activation only when activate is true.
void MakeTopmost(QWidget *window, bool activate = false);

} // namespace qc
