/*
 * Turns a named pop-up of the PopupMenus table into a QMenu and runs it as a blocking menu. Each
 * action's trigger hands its item to m_menus.choose, together with the chosen caption for an entry
 * list. The caller then reads the result through pickedAction and PickedValue.
 */
#include "frmMenu.h"

#include <QMenu>

#include <memory>

QMenu *frmMenu::build(const QString &name, QWidget *parent)
{
    const QList<PopupMenus::Item> *items = PopupMenus::popup(name);
    if (!items)
        return nullptr;
    auto *menu = new QMenu(name, parent);
    addItems(menu, *items);
    return menu;
}

void frmMenu::addItems(QMenu *menu, const QList<PopupMenus::Item> &items)
{
    for (const PopupMenus::Item &item : items) {
        if (!m_menus.isShown(item))
            continue;
        if (!item.entries.isEmpty()) {
            for (const QString &caption : m_menus.entries(item.entries)) {
                connect(menu->addAction(caption), &QAction::triggered, this,
                        [this, &item, caption] { m_menus.choose(item, caption); });
            }
        } else if (!item.children.isEmpty()) {
            addItems(menu->addMenu(item.caption), item.children);
        } else {
            connect(menu->addAction(item.caption), &QAction::triggered, this,
                    [this, &item] { m_menus.choose(item); });
        }
    }
}

void frmMenu::popup(const QString &name, QWidget *owner, const QPoint &at)
{
    // The unique_ptr deletes the menu once exec has returned, so each call builds a fresh menu
    // from the current table.
    const std::unique_ptr<QMenu> menu(build(name, owner));
    if (menu)
        menu->exec(at);
}
