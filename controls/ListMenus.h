#pragma once

#include <QList>
#include <QString>

#include <functional>

class QPoint;
class QWidget;

namespace qc {

// One entry of the list's right-click menu: its caption and the word it answers.
struct ListMenuEntry
{
    QString caption;
    QString word;
    bool enabled = true;
    bool separator = false;
};

// The standard menu ("ListPopup"): More..., Restart, Refresh, Print, Find...,
// and with graphs Pick for Graph and Show Graph.
QList<ListMenuEntry> ListPopupEntries(bool moreEnabled, bool supportGraph);
// The dynamic menu of a "SETMENU" "|"-list: each caption answers itself, "-"
// is a separator line, and entries named "More" are enabled only when
// moreData() says so (asked once, and only when there is such an entry).
QList<ListMenuEntry> DynamicMenuEntries(const QString &setMenu, const std::function<bool()> &moreData);

// Who shows the list's pop-up menus: the container's context-menu owner, or
// the list's own plain menu. popup() returns once the menu closed, with the
// chosen entry's word ("" when none was chosen).
class ListMenuOwner
{
public:
    virtual ~ListMenuOwner() = default;
    virtual QString popup(const QString &menuName, const QList<ListMenuEntry> &entries, QWidget *owner,
                          const QPoint &globalPos) = 0;
};

// The list's own: a QMenu at the given point.
class PlainListMenuOwner : public ListMenuOwner
{
public:
    QString popup(const QString &menuName, const QList<ListMenuEntry> &entries, QWidget *owner,
                  const QPoint &globalPos) override;
};

} // namespace qc
