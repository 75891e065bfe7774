/*
 * Converts the main window between pixel geometry and the twips layout kept in the preferences,
 * dividing or multiplying by 15.
 */
#include "WindowGeometry.h"

#include <QWidget>

namespace WindowGeometry {

void apply(QWidget &window, const WindowLayout &layout, bool)
{
    window.setGeometry(layout.left / kTwipsPerPixel, layout.top / kTwipsPerPixel,
                       layout.width / kTwipsPerPixel, layout.height / kTwipsPerPixel);
    // State 2 is maximised; other states leave the window normal.
    if (layout.state == 2)
        window.setWindowState(Qt::WindowMaximized);
}

WindowLayout capture(const QWidget &window, int panelWidthTwips)
{
    // While maximised or minimised the normal geometry is kept, so x 100 px is stored as 1500
    // twips whatever the state.
    const QRect r =
        window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    WindowLayout l;
    l.left = r.x() * kTwipsPerPixel;
    l.top = r.y() * kTwipsPerPixel;
    l.width = r.width() * kTwipsPerPixel;
    l.height = r.height() * kTwipsPerPixel;
    l.panelWidth = panelWidthTwips;
    l.state = window.isMaximized() ? 2 : window.isMinimized() ? 1 : 0;
    return l;
}

} // namespace WindowGeometry
