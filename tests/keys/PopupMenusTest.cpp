/*
 * Checks the built-in popup menu tree and what choosing one of its items records. The local find()
 * walks a popup's items by caption, one level per path element. The tests then have a PopupMenus
 * object store a choice in pickedAction and PickedValue, clear that result, or show hidden items
 * by caption.
 */
#include "keys/PopupMenus.h"

#include <gtest/gtest.h>

namespace {

// The item reached by a path of captions; a list item is named by its list.
const PopupMenus::Item *find(const QString &popup, const QStringList &path)
{
    // A null list means the popup name is unknown.
    const QList<PopupMenus::Item> *items = PopupMenus::popup(popup);
    const PopupMenus::Item *found = nullptr;
    for (const QString &caption : path) {
        if (!items)
            return nullptr;
        found = nullptr;
        // The loop does not stop at the first match, so when captions repeat the last matching
        // item is the one used.
        for (const PopupMenus::Item &item : *items) {
            if (item.caption == caption || (!item.entries.isEmpty() && item.entries == caption))
                found = &item;
        }
        if (!found)
            return nullptr;
        // The next caption is looked up among the found item's children; if a leaf is reached
        // before the path ends, its empty child list gives null.
        items = &found->children;
    }
    return found;
}

TEST(PopupMenusTest, ChoosingAnItemStoresItsWordAndValue)
{
    struct Case
    {
        const char *popup;
        QStringList path;
        QString caption; // for a caller-filled list
        QString action;
        QVariant value;
    };
    // Fixed items carry an action word and sometimes a row count (3, or 0 for fill to max rows).
    // Caller-filled lists store the passed caption as the value, and the two UDD Menu lists leave
    // the action empty.
    const Case cases[] = {
        {"UDD Menu", {"Show"}, {}, "?SHO", {}},
        {"UDD Menu", {"Reset Value"}, {}, "RESET VALUE", {}},
        {"UDD Menu", {"ScratchPad", "ScratchPad"}, "Smith & Co", "", "Smith & Co"},
        {"UDD Menu", {"Values"}, "4711", "", "4711"},
        {"HLPF", {"Start at..."}, {}, "RESTART", {}},
        {"Grid", {"Add a row"}, {}, "APPEND", 1},
        {"Grid", {"Rows", "Insert Rows", "3 Rows"}, {}, "INSERT", 3},
        {"Grid", {"Rows", "Append Rows", "Fill to max rows"}, {}, "APPEND", 0},
        {"Grid", {"Rows", "Append Rows", "1 Row"}, {}, "APPEND", 1},
        {"Grid", {"Rows", "Delete Rows", "Current "}, {}, "DELETE CURRENT", {}},
        {"Grid", {"Rows", "Paste Row(s) After"}, {}, "AFTER", {}},
        {"Grid", {"Cell", "ScratchPad", "CellScratchPad"}, "Smith & Co", "SCRATCHPAD", "Smith & Co"},
        {"Grid", {"Cell", "Add to ScratchPad"}, {}, "ADDSCRATCH", {}},
        {"SelectMenuParent", {"Add \"Any of\""}, {}, "ADDANY", {}},
        {"WFWizard", {"Menu Wizard"}, {}, "WFWMENUWIZ", {}},
        {"mnuComparison", {"Not Equal (^=)"}, {}, "NotEqual", {}},
        {"mnuFieldMapping", {"Get From Host"}, {}, "FromHost", {}},
        {"helpActionCompl", {"&What is this field"}, {}, "?FIELD", {}},
        {"treepopup", {"&Delete All"}, {}, "DELETEALL", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(QLatin1String(c.popup) + u' ' + c.path.join(u'>')).toStdString());
        const PopupMenus::Item *item = find(QLatin1String(c.popup), c.path);
        ASSERT_NE(item, nullptr);
        PopupMenus menus;
        // Clearing first means the stored results can come only from this choice.
        menus.clear();
        menus.choose(*item, c.caption);
        EXPECT_EQ(menus.pickedAction, c.action);
        EXPECT_EQ(menus.PickedValue, c.value);
    }
}

TEST(PopupMenusTest, ClearingEmptiesTheResult)
{
    PopupMenus menus;
    menus.choose(*find(QStringLiteral("Grid"), {QStringLiteral("Add a row")}));
    menus.clear();
    EXPECT_TRUE(menus.pickedAction.isEmpty());
    EXPECT_FALSE(menus.PickedValue.isValid());
}

TEST(PopupMenusTest, HiddenItemsShowOnlyWhenTheCallerAsks)
{
    const PopupMenus::Item *resetRows = find(QStringLiteral("UDD Menu"), {QStringLiteral("Reset Rows")});
    ASSERT_NE(resetRows, nullptr);
    PopupMenus menus;
    // Reset Rows starts hidden and shows once setShown names its caption.
    EXPECT_FALSE(menus.isShown(*resetRows));
    menus.setShown(QStringLiteral("Reset Rows"), true);
    EXPECT_TRUE(menus.isShown(*resetRows));
    EXPECT_EQ(PopupMenus::popup(QStringLiteral("no such menu")), nullptr);
    // The table is expected to hold 16 popup definitions.
    EXPECT_EQ(PopupMenus::names().size(), 16);
}

} // namespace
