/*
 * Builds the right-click menu entries, either the fixed standard set or one parsed from a
 * "|"-list. It shows them in a plain QMenu whose chosen action carries the entry's word back to
 * the caller.
 */
#include "ListMenus.h"

#include <QAction>
#include <QMenu>

namespace qc {

QList<ListMenuEntry> ListPopupEntries(bool moreEnabled, bool supportGraph)
{
    QList<ListMenuEntry> entries{{QStringLiteral("More..."), QStringLiteral("MORE"), moreEnabled, false},
                                 {QStringLiteral("Restart"), QStringLiteral("RESTART"), true, false},
                                 {QStringLiteral("Refresh"), QStringLiteral("REFRESH"), true, false},
                                 {QStringLiteral("Print"), QStringLiteral("PRINT"), true, false},
                                 {QStringLiteral("Find..."), QStringLiteral("FIND"), true, false}};
    if (supportGraph) {
        entries.append({QStringLiteral("Pick for Graph"), QStringLiteral("PICK"), true, false});
        entries.append({QStringLiteral("Show &Graph"), QStringLiteral("GRAPH"), true, false});
    }
    return entries;
}

QList<ListMenuEntry> DynamicMenuEntries(const QString &setMenu, const std::function<bool()> &moreData)
{
    QList<ListMenuEntry> entries;
    bool moreChecked = false;
    bool more = false;
    for (const QString &caption : setMenu.split(u'|')) {
        // The caption doubles as the word; a separator is a caption that trims to "-".
        ListMenuEntry e{caption, caption, true, caption.trimmed() == QLatin1String("-")};
        if (caption.trimmed().compare(QLatin1String("More"), Qt::CaseInsensitive) == 0) {
            if (!moreChecked) {
                // An empty moreData function counts as no more data. The result is cached, so
                // every "More" entry gets the same answer.
                more = moreData && moreData();
                moreChecked = true;
            }
            e.enabled = more;
        }
        entries.append(e);
    }
    return entries;
}

QString PlainListMenuOwner::popup(const QString &menuName, const QList<ListMenuEntry> &entries,
                                  QWidget *owner, const QPoint &globalPos)
{
    QMenu menu(menuName, owner);
    for (const ListMenuEntry &e : entries) {
        if (e.separator) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(e.caption);
        action->setEnabled(e.enabled);
        action->setData(e.word);
    }
    // exec() blocks in a local event loop until the menu closes; the menu itself lives on the
    // stack and is gone on return.
    const QAction *chosen = menu.exec(globalPos);
    // Separators carry no action and disabled actions cannot be triggered, so only an enabled
    // entry can be chosen; choosing nothing gives "".
    return chosen ? chosen->data().toString() : QString();
}

} // namespace qc
