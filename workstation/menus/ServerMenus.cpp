/*
 * Holds the eight top-level menu slots as a model without any window. load clears them and places
 * the records in file order, so a menu's record must come before its items. CheckMenu and
 * EnableMenu later find items by their menu's caption and their own caption.
 */
#include "ServerMenus.h"

void ServerMenus::ClearMenu()
{
    for (Menu &m : m_menus)
        m = Menu{};
}

bool ServerMenus::PutMenuInPlace(const QString &menuParent, const QString &menuCaption,
                                 const QString &menuName, const QString &menuDblClick, bool menuChecked)
{
    if (menuParent.isEmpty()) {
        for (Menu &m : m_menus) {
            if (m.tag.isEmpty()) {
                // Without a Name the slot stays free: the next top-level record takes it over.
                m.caption = menuCaption;
                m.tag = menuName;
                m.visible = true;
                return true;
            }
        }
        return false;
    }
    for (Menu &m : m_menus) {
        if (m.tag.compare(menuParent, Qt::CaseInsensitive) != 0)
            continue;
        // Items go to the first menu of that Name, also when another has the same.
        if (m.items.size() >= kItemsPerMenu)
            return false;
        // A new item starts enabled, with the record's checked state.
        m.items.append(Item{menuCaption, menuDblClick, menuChecked, true});
        return true;
    }
    return false;
}

int ServerMenus::load(const QList<MenuRecord> &records)
{
    ClearMenu();
    int dropped = 0;
    for (const MenuRecord &r : records) {
        if (!PutMenuInPlace(r.parent, r.caption, r.name, r.dblClick, r.checked))
            ++dropped;
    }
    return dropped;
}

ServerMenus::Menu *ServerMenus::menuByCaption(const QString &caption)
{
    for (Menu &m : m_menus) {
        // Only visible menus match, and the first whose caption equals ignoring case is taken; the
        // item captions are then compared exactly, and every item that matches is changed.
        if (m.visible && m.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

void ServerMenus::CheckMenu(const QString &caption, const QString &parentCaption, bool checked)
{
    if (Menu *m = menuByCaption(parentCaption)) {
        for (Item &i : m->items) {
            if (i.caption == caption)
                i.checked = checked;
        }
    }
}

void ServerMenus::EnableMenu(const QString &caption, const QString &parentCaption, bool enabled)
{
    if (Menu *m = menuByCaption(parentCaption)) {
        for (Item &i : m->items) {
            if (i.caption == caption)
                i.enabled = enabled;
        }
    }
}
