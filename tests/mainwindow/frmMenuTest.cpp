/*
 * Builds popup menus from a frmMenu window and checks that triggering an item reached by a path of
 * captions leaves the expected action word and value. It also checks that hidden items appear only
 * once shown and that unknown popup names build nothing. The window's menus() entries are set
 * before build() is called, since the built items depend on them.
 */
#include "mainwindow/frmMenu.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The action reached by a path of captions through the menu and its submenus.
QAction *actionAt(QMenu *menu, const QStringList &path)
{
    // Each caption is looked up in the current menu, and the search then steps into that item's
    // submenu. An empty path returns nullptr because found never gets set.
    QAction *found = nullptr;
    for (const QString &caption : path) {
        // The menu is null here when an earlier caption matched an item that has no submenu, so a
        // longer path cannot continue.
        if (!menu)
            return nullptr;
        found = nullptr;
        // With duplicate captions the last match wins, because each later hit overwrites found.
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                found = a;
        if (!found)
            return nullptr;
        menu = found->menu();
    }
    return found;
}

TEST(frmMenuTest, TriggeredItemsLeaveTheirWordAndValue)
{
    frmMenu window;
    // These entries fill the ScratchPad submenus, so the "Smith & Co" and "4711" items exist when
    // the popups are built.
    window.menus().setEntries(QStringLiteral("CellScratchPad"), {QStringLiteral("Smith & Co")});
    window.menus().setEntries(QStringLiteral("ScratchPad"), {QStringLiteral("4711")});
    struct Case
    {
        const char *popup;
        QStringList path;
        QString action;
        QVariant value;
    };
    const Case cases[] = {
        {"Grid", {"Rows", "Insert Rows", "3 Rows"}, "INSERT", 3},
        {"Grid", {"Rows", "Append Rows", "Fill to max rows"}, "APPEND", 0},
        {"Grid", {"Cell", "ScratchPad", "Smith & Co"}, "SCRATCHPAD", "Smith & Co"},
        {"UDD Menu", {"ScratchPad", "4711"}, "", "4711"},
        {"treepopup", {"&Refresh"}, "REFRESH", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.popup);
        // The returned menu is owned by the caller through the unique_ptr; build() gives nullptr
        // for a popup name it does not know.
        const std::unique_ptr<QMenu> menu(window.build(QLatin1String(c.popup), nullptr));
        ASSERT_TRUE(menu);
        QAction *action = actionAt(menu.get(), c.path);
        ASSERT_NE(action, nullptr);
        // The entries are cleared after building and before triggering, so the checks show that
        // the triggered item's word and value do not depend on the entries still being present.
        window.menus().clear();
        action->trigger();
        EXPECT_EQ(window.pickedAction(), c.action);
        EXPECT_EQ(window.PickedValue(), c.value);
    }
}

TEST(frmMenuTest, HiddenItemsAndUnknownPopups)
{
    frmMenu window;
    // "Reset Rows" is absent until setShown marks it, and the popup must be rebuilt for the change
    // to take effect.
    std::unique_ptr<QMenu> menu(window.build(QStringLiteral("UDD Menu"), nullptr));
    EXPECT_EQ(actionAt(menu.get(), {QStringLiteral("Reset Rows")}), nullptr);
    window.menus().setShown(QStringLiteral("Reset Rows"), true);
    menu.reset(window.build(QStringLiteral("UDD Menu"), nullptr));
    EXPECT_NE(actionAt(menu.get(), {QStringLiteral("Reset Rows")}), nullptr);
    EXPECT_EQ(window.build(QStringLiteral("no such menu"), nullptr), nullptr);
}

} // namespace
