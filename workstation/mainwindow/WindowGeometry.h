#pragma once

#include "config/Preferences.h"

class QWidget;

// Moves the main window to and from its saved layout. Sizes are kept in
// twips, 15 to a pixel.
namespace WindowGeometry {

inline constexpr int kTwipsPerPixel = 15;

void apply(QWidget &window, const WindowLayout &layout, bool saveSettings);
// The layout now: while maximised, the last normal position and size.
WindowLayout capture(const QWidget &window, int panelWidthTwips);

} // namespace WindowGeometry
