#pragma once

#include "MenuFile.h"

#include <QList>
#include <QString>

#include <array>

// The eight host-defined top-level menus of the main frame and their items,
// without any window: the frame shows what this model holds.
class ServerMenus
{
public:
    static constexpr int kMenus = 8;
    static constexpr int kItemsPerMenu = 21;

    struct Item
    {
        QString caption;
        QString tag; // the command the item runs
        bool checked = false;
        bool enabled = true;
    };
    struct Menu
    {
        QString caption;
        QString tag; // the menu's Name; empty while the slot is free
        bool visible = false;
        QList<Item> items;
    };

    // Every slot free, every count 0.
    void ClearMenu();
    // Places one record: a top-level menu (empty parent) in the first free
    // slot, or an item at the end of the menu whose Name is parent (ignoring
    // case). A ninth menu, an item of an unknown menu or a 22nd item is dropped.
    // True when the record was placed.
    bool PutMenuInPlace(const QString &menuParent, const QString &menuCaption, const QString &menuName,
                        const QString &menuDblClick, bool menuChecked);
    // ClearMenu, then every record in order; returns how many were dropped.
    int load(const QList<MenuRecord> &records);

    // The items whose caption is caption, of the menu whose caption is
    // parentCaption (ignoring case).
    void CheckMenu(const QString &caption, const QString &parentCaption, bool checked);
    void EnableMenu(const QString &caption, const QString &parentCaption, bool enabled);

    // Slot 0 to 7.
    const Menu &menu(int slot) const { return m_menus.at(slot); }
    Item &item(int slot, int index) { return m_menus[slot].items[index]; }

private:
    Menu *menuByCaption(const QString &caption);

    std::array<Menu, kMenus> m_menus;
};
