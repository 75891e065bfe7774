#pragma once

#include "keys/PopupMenus.h"

#include <QCursor>
#include <QObject>
#include <QPoint>

class QMenu;
class QWidget;

// The tool windows' pop-up menus, shown from the one table of PopupMenus: a
// caller clears the result, fills the captions the situation needs, shows a
// pop-up at the mouse over its own window and then reads pickedAction and
// PickedValue.
class frmMenu : public QObject
{
    Q_OBJECT
public:
    explicit frmMenu(QObject *parent = nullptr) : QObject(parent) {}

    PopupMenus &menus() { return m_menus; }
    const QString &pickedAction() const { return m_menus.pickedAction; }
    const QVariant &PickedValue() const { return m_menus.PickedValue; }

    // The named pop-up as a menu whose items store their word when triggered;
    // nullptr for a name the table does not have. The caller owns it.
    QMenu *build(const QString &name, QWidget *parent);
    // Shows the pop-up over owner at the given point (the mouse by default)
    // and returns once it closed.
    void popup(const QString &name, QWidget *owner, const QPoint &at = QCursor::pos());

private:
    void addItems(QMenu *menu, const QList<PopupMenus::Item> &items);

    PopupMenus m_menus;
};
