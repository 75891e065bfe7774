/*
 * Tests how ServerMenus::load places flat MenuRecord lists into a fixed number of menu slots, each
 * holding a bounded list of items. A record with a Name and no parent opens a menu. A record with
 * a parent becomes an item of the menu whose Name matches. load returns how many records found no
 * place. Later tests change items through CheckMenu and EnableMenu, which find an item by caption
 * and a menu by tag, and empty everything with ClearMenu.
 */
#include "menus/ServerMenus.h"

#include <gtest/gtest.h>

namespace {

// Builds a top-level record from caption and Name, with empty parent and command. The fifth field,
// which item fills with its checked flag, is always true here.
MenuRecord top(const char *caption, const char *name)
{
    return {QString::fromUtf8(caption), QString::fromUtf8(name), {}, {}, true};
}

// Builds an item record with no Name, so it can only be placed under the menu named by parent;
// checked defaults to false.
MenuRecord item(const char *caption, const char *parent, const char *command, bool checked = false)
{
    return {QString::fromUtf8(caption), {}, QString::fromUtf8(parent), QString::fromUtf8(command), checked};
}

// Renders each item of a slot as "caption=tag" so one comparison checks both fields, e.g.
// "&Queue=QUEU"; the tag is the record's command.
QStringList captions(const ServerMenus &menus, int slot)
{
    QStringList out;
    for (const ServerMenus::Item &i : menus.menu(slot).items)
        out << i.caption + u'=' + i.tag;
    return out;
}

TEST(ServerMenusTest, PlacesMenusAndItemsAndDropsWhatHasNoPlace)
{
    struct Case
    {
        const char *name;
        QList<MenuRecord> records;
        int dropped;
        QStringList slot0;
        QStringList slot1;
    };
    // Nine menus named "1" to "9" plus an item under "9". The expected drop count of 2 is the
    // ninth menu and its item, so only eight menus get a slot.
    QList<MenuRecord> nine;
    for (int i = 1; i <= 9; ++i)
        nine << top("M", QByteArray::number(i).constData());
    nine << item("ninth", "9", "N9");
    // One menu with 10000 items; only 21 are kept, so 10000 - 21 = 9979 are dropped.
    QList<MenuRecord> many = {top("&Work", "WORK")};
    for (int i = 0; i < 10000; ++i)
        many << item("x", "WORK", QByteArray::number(i).constData());

    // The first case shows several things. Parent lookup ignores case, since "work" finds WORK.
    // Items keep record order. A command equal to a menu Name is still just an item. A menu must
    // come before its items. A record naming itself, or a parent loop, is dropped. A second menu
    // with the same Name is not counted as dropped, but items go to the first.
    const Case cases[] = {
        {"items to their menu, any case",
         {top("&Work", "WORK"), top("&Go", "GO"), item("&Queue", "work", "QUEU"), item("&Main", "GO", "MAIN"),
          item("&Item", "WORK", "WORK")},
         0,
         {"&Queue=QUEU", "&Item=WORK"},
         {"&Main=MAIN"}},
        {"unknown parent dropped", {top("&Work", "WORK"), item("x", "NONE", "X")}, 1, {}, {}},
        {"item before its menu dropped", {item("x", "WORK", "X"), top("&Work", "WORK")}, 1, {}, {}},
        {"a parent naming itself is an item of an existing menu only",
         {{QStringLiteral("Self"), QStringLiteral("SELF"), QStringLiteral("SELF"), QStringLiteral("S"),
           true}},
         1,
         {},
         {}},
        {"a loop of parents ends nowhere",
         {{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), {}, true},
          {QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("A"), {}, true}},
         2,
         {},
         {}},
        {"same Name twice: items go to the first",
         {top("One", "DUP"), top("Two", "DUP"), item("x", "DUP", "X")},
         0,
         {"x=X"},
         {}},
        {"a ninth menu dropped", nine, 2, {}, {}},
        {"21 items per menu, the rest dropped", many, 10000 - 21, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ServerMenus menus;
        EXPECT_EQ(menus.load(c.records), c.dropped);
        // An empty expected list skips the slot check, so most cases only verify the drop count.
        if (!c.slot0.isEmpty()) {
            EXPECT_EQ(captions(menus, 0), c.slot0);
        }
        if (!c.slot1.isEmpty()) {
            EXPECT_EQ(captions(menus, 1), c.slot1);
        }
    }
}

TEST(ServerMenusTest, KeepsCheckedStatesAndLimits)
{
    ServerMenus menus;
    QList<MenuRecord> records = {top("&Work", "WORK"), item("&Queue", "WORK", "QUEU", true),
                                 item("&Item", "WORK", "WORK", false)};
    // Thirty extra items push the menu past its limit, so the size check below shows the cap of
    // kItemsPerMenu.
    for (int i = 0; i < 30; ++i)
        records << item("more", "WORK", "M");
    menus.load(records);
    const ServerMenus::Menu &m = menus.menu(0);
    EXPECT_TRUE(m.visible);
    EXPECT_EQ(m.caption, QStringLiteral("&Work"));
    EXPECT_EQ(m.tag, QStringLiteral("WORK"));
    ASSERT_EQ(m.items.size(), ServerMenus::kItemsPerMenu);
    // The checked flag comes from the record: the first item was built checked, the second not.
    EXPECT_TRUE(m.items[0].checked);
    EXPECT_FALSE(m.items[1].checked);
    // With only one menu loaded, every other slot stays invisible.
    for (int s = 1; s < ServerMenus::kMenus; ++s)
        EXPECT_FALSE(menus.menu(s).visible);

    // The menu argument "&WORK" and "&work" both reach the menu tagged WORK, so the lookup ignores
    // "&" and case. A menu that does not exist changes nothing.
    menus.CheckMenu(QStringLiteral("&Item"), QStringLiteral("&WORK"), true);
    menus.EnableMenu(QStringLiteral("&Queue"), QStringLiteral("&work"), false);
    menus.CheckMenu(QStringLiteral("&Item"), QStringLiteral("&Nowhere"), false); // no such menu
    EXPECT_TRUE(menus.menu(0).items[1].checked);
    EXPECT_FALSE(menus.menu(0).items[0].enabled);

    // ClearMenu both hides the menu and removes its items.
    menus.ClearMenu();
    EXPECT_FALSE(menus.menu(0).visible);
    EXPECT_TRUE(menus.menu(0).items.isEmpty());
}

TEST(ServerMenusTest, TopLevelRecordWithoutNameLeavesItsSlotToTheNext)
{
    ServerMenus menus;
    // The nameless menu takes no slot, so &Work lands in slot 0, its item is placed there, and
    // slot 1 stays hidden.
    menus.load({top("Nameless", ""), top("&Work", "WORK"), item("x", "WORK", "X")});
    EXPECT_EQ(menus.menu(0).caption, QStringLiteral("&Work"));
    EXPECT_EQ(menus.menu(0).items.size(), 1);
    EXPECT_FALSE(menus.menu(1).visible);
}

} // namespace
