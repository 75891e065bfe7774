/*
 * Desktop window helpers over Qt: opening a document with its handler, finding a top-level window
 * by object name, and keeping a window on top.
 */
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace qc {

bool OpenWithShell(const QString &path, const QString &parameters, QWidget *owner)
{
    Q_UNUSED(parameters);
    Q_UNUSED(owner);
    const QFileInfo info(path);
    // A directory exists and is not a file, so it passes this check and is handed to the desktop
    // like a document.
    if (path.isEmpty() || !info.exists() || (info.isFile() && info.isExecutable()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool IsFormLoaded(const QString &name)
{
    // Without this, an empty name would match every window whose object name was never set.
    if (name.isEmpty())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget *w) {
        return w->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

void MakeTopmost(QWidget *window, bool activate)
{
    if (!window)
        return;
    // Changing window flags hides the window and may forget its place.
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    window->setGeometry(geometry);
    window->show();
    if (activate) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace qc
