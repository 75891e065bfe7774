/*
 * Holds the program's named popup menus in one static table built on first use, plus the state of
 * one pick. popup() hands out a pointer into that table, and names() lists the menu names in
 * sorted key order. choose() records the picked item's action and, where it has one, its value;
 * clear() empties both. setShown() and isShown() decide whether items marked hidden appear,
 * matching them by caption.
 */
#include "PopupMenus.h"

#include <QMap>

namespace {

using Item = PopupMenus::Item;

// A plain entry: choosing it stores only its action word, with no value and no children.
Item word(const char *caption, const char *action)
{
    return Item{QString::fromUtf8(caption), QString::fromLatin1(action), std::nullopt, {}, {}, false};
}

// An entry that also carries a number, which choose() stores as the picked value; for example,
// "Add a row" gives APPEND and 1.
Item valued(const char *caption, const char *action, int value)
{
    return Item{QString::fromUtf8(caption), QString::fromLatin1(action), value, {}, {}, false};
}

// Its action is empty, so choosing the submenu itself stores an empty action word.
Item submenu(const char *caption, QList<Item> children)
{
    return Item{QString::fromUtf8(caption), QString(), std::nullopt, std::move(children), {}, false};
}

// Entries whose captions the caller sets; choosing one stores the action word
// (possibly "") and its caption as the value.
Item entries(const char *list, const char *action)
{
    return Item{QString(), QString::fromLatin1(action), std::nullopt, {}, QString::fromLatin1(list), false};
}

// A hidden entry appears only after setShown is called with its exact caption and true.
Item hidden(Item item)
{
    item.hidden = true;
    return item;
}

// For example, rows("INSERT", 1, 3) gives "1 Row", "2 Rows" and "3 Rows", each with INSERT and its
// count.
QList<Item> rows(const char *action, int from, int to)
{
    QList<Item> out;
    for (int n = from; n <= to; ++n)
        out.append(Item{n == 1 ? QStringLiteral("1 Row") : QStringLiteral("%1 Rows").arg(n),
                        QString::fromLatin1(action),
                        n,
                        {},
                        {},
                        false});
    return out;
}

// Built once on first call, and static local initialisation is thread-safe. Menu names are
// case-sensitive QMap keys, so names() returns them sorted.
const QMap<QString, QList<Item>> &table()
{
    static const QMap<QString, QList<Item>> popups = [] {
        QMap<QString, QList<Item>> t;
        t.insert(QStringLiteral("UDD Menu"),
                 {word("Show", "?SHO"), word("Add", "?ADD"), word("Update", "?UPD"),
                  word("Reset Value", "RESET VALUE"), hidden(word("Reset Rows", "RESET ROWS")),
                  word("Field Help", "HLPF"), submenu("What is this field", {entries("WhatIsThisField", "")}),
                  word("Add to ScratchPad", "ADDSCRATCH"), submenu("ScratchPad", {entries("ScratchPad", "")}),
                  entries("Values", "")});
        t.insert(QStringLiteral("HLPF"), {word("More...", "MORE"), word("Start at...", "RESTART")});
        // "Fill to max rows" carries 0, followed by 1..5 rows, all with APPEND, so the count alone
        // tells the picks apart.
        QList<Item> append{valued("Fill to max rows", "APPEND", 0)};
        append += rows("APPEND", 1, 5);
        t.insert(
            QStringLiteral("Grid"),
            {valued("Add a row", "APPEND", 1),
             submenu("Rows",
                     {word("Reset", "RESET ROWS"), submenu("Append Rows", append),
                      submenu("Delete Rows", {word("All ", "DELETE ALL"), word("Current ", "DELETE CURRENT"),
                                              word("Selected", "DELETE SELECTED")}),
                      submenu("Insert Rows", rows("INSERT", 1, 5)), word("Cut Row(s)", "CUT"),
                      word("Paste Row(s) Before", "BEFORE"), word("Paste Row(s) After", "AFTER")}),
             submenu("Cell", {word("Show ", "?SHO"), word("Add ", "?ADD"), word("Update", "?UPD"),
                              word("Field Help", "HLPF"), word("Add to ScratchPad", "ADDSCRATCH"),
                              submenu("ScratchPad", {entries("CellScratchPad", "SCRATCHPAD")}),
                              entries("CellValues", "SCRATCHPAD")})});
        t.insert(QStringLiteral("chartMenu"), {word("Show Record", "SHOWREC")});
        t.insert(QStringLiteral("chartGdoo"),
                 {word("Delete", "DELETE"), word("Insert", "INSERT"), word("Show Record", "SHOWREC")});
        t.insert(QStringLiteral("SelectMenu"), {word("Delete", "DELETE"), word("Negate", "NEGATE")});
        t.insert(QStringLiteral("SelectMenuParent"),
                 {word("Add \"All of\"", "ADDALL"), word("Add \"Any of\"", "ADDANY"),
                  word("Add Criteria", "ADDCRITERIA"), word("Delete", "DELETE"), word("Negate", "NEGATE"),
                  word("Properties", "PROPS")});
        t.insert(QStringLiteral("WFWizard"),
                 {word("Add Prerequisite", "WFWADDP"), word("Add Command", "WFWADDC"),
                  word("Add Response", "WFWADDR"), word("Add Anchor", "WFWADDANCH"),
                  word("Add Button", "WFWADDBUT"), word("Toggle Breakpoint", "WFTOGGLEBREAK"),
                  word("Properties", "WFWPROPS"), word("Delete", "WFWDELETE"),
                  word("Show Record", "WFWSHOWREC"), word("Menu Wizard", "WFWMENUWIZ")});
        t.insert(QStringLiteral("mnuFieldMapping"),
                 {word("Send To Host", "ToHost"), word("Get From Host", "FromHost"),
                  word("Compare Field", "Compare")});
        t.insert(QStringLiteral("mnuDirection"), {word("From", "From"), word("To", "To")});
        t.insert(QStringLiteral("mnuTruth"), {word("False", "False"), word("True", "True")});
        t.insert(QStringLiteral("mnuComparison"),
                 {word("Equal (=)", "Equal"), word("Not Equal (^=)", "NotEqual")});
        t.insert(
            QStringLiteral("mnuServiceConversation"),
            {word("Insert step", "Insert"), word("Delete this step", "Delete"), word("Show record", "Show")});
        t.insert(QStringLiteral("mnuMessageConversation"),
                 {word("Insert step", "Insert"), word("Delete this step", "Delete")});
        t.insert(QStringLiteral("helpActionCompl"),
                 {word("&Explain", "HELPCOMMAND"), word("&Field Help", "?FIELDHELP"),
                  word("&What is this field", "?FIELD")});
        t.insert(QStringLiteral("treepopup"),
                 {word("&Review", "REVIEW"), word("&Update", "UPDATE"), word("&Refresh", "REFRESH"),
                  word("&Delete", "DELETE"), word("&Delete All", "DELETEALL")});
        return t;
    }();
    return popups;
}

} // namespace

const QList<PopupMenus::Item> *PopupMenus::popup(const QString &name)
{
    const auto found = table().constFind(name);
    // A pointer into the static table, which lives as long as the program; nullptr for an unknown
    // name.
    return found == table().constEnd() ? nullptr : &*found;
}

QStringList PopupMenus::names()
{
    return table().keys();
}

void PopupMenus::clear()
{
    pickedAction.clear();
    PickedValue.clear();
}

void PopupMenus::choose(const Item &item, const QString &caption)
{
    // Entries take precedence: a list entry stores the caption the caller shows, and otherwise a
    // numbered item stores its number. An item with neither leaves PickedValue as it was, so a
    // value from an earlier pick stays unless clear() ran first.
    pickedAction = item.action;
    if (!item.entries.isEmpty())
        PickedValue = caption;
    else if (item.value)
        PickedValue = *item.value;
}

void PopupMenus::setShown(const QString &caption, bool shown)
{
    // Removing first keeps each caption in the list at most once, however often it is shown.
    m_shown.removeAll(caption);
    if (shown)
        m_shown.append(caption);
}

bool PopupMenus::isShown(const Item &item) const
{
    // Items not marked hidden always show; a hidden one shows only while its caption is in the
    // shown list.
    return !item.hidden || m_shown.contains(item.caption);
}
