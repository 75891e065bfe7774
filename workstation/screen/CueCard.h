#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// A cue card as the host's values of its applet id give it. A value the host
// did not send is "" (an empty card, no placement).
struct CueCardValues
{
    QString appletId;
    QString text;  // HTML body text
    QString title; // window caption
    bool fixed = false;
    bool minimized = false;
    // Window edges in percent of the screen, as sent; RIGHT alone is the fixed panel's width.
    QString left, right, top, bottom;

    // value(field) answers one of TEXT, TITLE, FIXED, MINIMIZED, LEFT, RIGHT, TOP, BOTTOM.
    static CueCardValues read(const QString &appletId, const std::function<QString(const QString &)> &value);
};

// Where cue cards and floating pages go. Sizes are twips (15 to the pixel).
namespace CuePlacement {

inline constexpr int kTabStripTwips = 360;

// A percent value: whole numbers only (0 when not one), kept within 0..100.
int percent(const QString &text);
// The hundredth of a screen side, rounded to whole twips.
int onePercent(int sideTwips);

// A floating cue card's rectangle; none when TOP or BOTTOM is 0 or the box is empty.
std::optional<QRect> cueCardRect(const CueCardValues &card, QSize screenTwips);
// The fixed panel's width: RIGHT percent of the main frame's width; none when RIGHT is 0.
std::optional<int> fixedPanelWidth(const QString &right, int frameWidthTwips);

// A floating page's layout "WINDOW:" left ":" top ":" right ":" bottom [":" style].
struct PageLayout
{
    QRect rect;    // twips, without the tab strip
    QString style; // "MODAL", "TOPMOST" or ""
};
// None unless the first field is "WINDOW", or when top or bottom is 0 or the box is empty.
std::optional<PageLayout> pageLayout(const QString &layout, QSize screenTwips);

} // namespace CuePlacement
