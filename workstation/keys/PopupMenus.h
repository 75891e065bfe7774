#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The tool windows' right-click menus: predefined pop-ups whose items only
// store an action word (and for some a value) that the caller then reads and
// interprets. The table and the result live here; frmMenu shows them.
//
// Calling sequence: clear(), fill the caption lists the situation needs,
// show the pop-up, then read pickedAction and PickedValue.
class PopupMenus
{
public:
    struct Item
    {
        QString caption;
        QString action;           // the action word stored when chosen
        std::optional<int> value; // stored as PickedValue when chosen
        QList<Item> children;     // a submenu
        QString entries;          // the caption list filled by the caller, in place of this item
        bool hidden = false;      // not shown unless the caller asks for it
    };

    // The pop-up by name ("UDD Menu", "Grid", "treepopup", ...); nullptr for none.
    static const QList<Item> *popup(const QString &name);
    static QStringList names();

    // The result, as callers read it.
    QString pickedAction;
    QVariant PickedValue;
    void clear();
    // The operator chose item (caption: the chosen entry's caption for a caller-filled list).
    void choose(const Item &item, const QString &caption = QString());

    // The captions of a caller-filled list ("ScratchPad", "Values", "CellScratchPad",
    // "CellValues", "WhatIsThisField").
    void setEntries(const QString &list, const QStringList &captions) { m_entries[list] = captions; }
    QStringList entries(const QString &list) const { return m_entries.value(list); }
    // Items hidden in the table that the caller shows ("Reset Rows").
    void setShown(const QString &caption, bool shown);
    bool isShown(const Item &item) const;

private:
    QMap<QString, QStringList> m_entries;
    QStringList m_shown;
};
