/*
 * Turns a cue card's host values and a floating page's layout string into rectangles in twips.
 * Every edge arrives as text: percent() reduces it to a whole number from 0 to 100. box() then
 * multiplies that number by the rounded hundredth of the screen side. It refuses a box whose top
 * or bottom is 0, or whose width or height is not positive.
 */
#include "CueCard.h"

#include <QStringList>

namespace {

bool isYes(const QString &value)
{
    return value.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Example: a screen of 15360 x 11520 twips gives x = 154 and y = 115. Edges 10, 20, 60, 70 then
// give QRect(1540, 2300, 7700, 5750). A left edge of 0 is allowed, but a top of 0 is refused.
std::optional<QRect> box(int left, int top, int right, int bottom, QSize screenTwips)
{
    if (top == 0 || bottom == 0 || right <= left || bottom <= top)
        return std::nullopt;
    const int x = CuePlacement::onePercent(screenTwips.width());
    const int y = CuePlacement::onePercent(screenTwips.height());
    return QRect(left * x, top * y, (right - left) * x, (bottom - top) * y);
}

} // namespace

CueCardValues CueCardValues::read(const QString &appletId,
                                  const std::function<QString(const QString &)> &value)
{
    CueCardValues card;
    card.appletId = appletId;
    // Without a value function, the card keeps only its applet id and the empty or false defaults.
    if (!value)
        return card;
    card.text = value(QStringLiteral("TEXT"));
    card.title = value(QStringLiteral("TITLE"));
    // Only "Y" counts as true, in either case and with surrounding blanks ignored.
    card.fixed = isYes(value(QStringLiteral("FIXED")));
    card.minimized = isYes(value(QStringLiteral("MINIMIZED")));
    card.left = value(QStringLiteral("LEFT"));
    card.right = value(QStringLiteral("RIGHT"));
    card.top = value(QStringLiteral("TOP"));
    card.bottom = value(QStringLiteral("BOTTOM"));
    return card;
}

namespace CuePlacement {

int percent(const QString &text)
{
    bool ok = false;
    // "150" is clamped to 100 and "-5" to 0. "12.5", "abc" or "" fail to parse and give 0.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return int(qBound(0LL, n, 100LL));
}

int onePercent(int sideTwips)
{
    return qRound(sideTwips / 100.0);
}

std::optional<QRect> cueCardRect(const CueCardValues &card, QSize screenTwips)
{
    return box(percent(card.left), percent(card.top), percent(card.right), percent(card.bottom), screenTwips);
}

std::optional<int> fixedPanelWidth(const QString &right, int frameWidthTwips)
{
    const int p = percent(right);
    if (p == 0)
        return std::nullopt;
    // The product is taken in 64 bits and the division truncates. Example: a frame 20000 twips
    // wide with RIGHT "25" gives 5000.
    return int(qint64(frameWidthTwips) * p / 100);
}

std::optional<PageLayout> pageLayout(const QString &layout, QSize screenTwips)
{
    // Missing fields read as "" through value(), so their percent is 0 and box() refuses them. The
    // style is taken only when there are exactly six fields, and it is upper-cased, so
    // "WINDOW:10:20:60:70:modal" gives style "MODAL".
    const QStringList fields = layout.split(QLatin1Char(':'));
    if (fields.value(0).trimmed().compare(QLatin1String("WINDOW"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const std::optional<QRect> rect = box(percent(fields.value(1)), percent(fields.value(2)),
                                          percent(fields.value(3)), percent(fields.value(4)), screenTwips);
    if (!rect)
        return std::nullopt;
    return PageLayout{*rect, fields.size() == 6 ? fields.at(5).trimmed().toUpper() : QString()};
}

} // namespace CuePlacement
