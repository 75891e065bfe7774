/*
 * Maps clicks on host-defined menu items, toolbar buttons and side tabs to SessionCall triples,
 * and reads a menu command's answer into the item's checked state.
 */
#include "ItemCommand.h"

namespace ItemCommand {

SessionCall menuItem(const QString &tag, bool checked)
{
    if (tag.startsWith(QLatin1String("SUBMIT"), Qt::CaseInsensitive)) {
        const qsizetype colon = tag.indexOf(u':');
        QString key = colon < 0 ? QString() : tag.mid(colon + 1);
        if (key.isEmpty())
            key = QStringLiteral("ENTR");
        const qsizetype open = tag.indexOf(u'(');
        const qsizetype close = tag.indexOf(u')');
        // Example: "SUBMIT(APP1):F8" gives applet id "APP1" and key "F8"; with no "(", or a ")"
        // before the "(", the applet id stays empty.
        const QString appletId = open < 0 || close < open ? QString() : tag.mid(open + 1, close - open - 1);
        return {QStringLiteral("SUBMITCOMMAND"), appletId, key};
    }
    return {QStringLiteral("MENUCOMMAND"), tag, checked ? QStringLiteral("1") : QStringLiteral("0")};
}

bool checkedAfter(const SessionCall &call, const QString &answer, bool checkedBefore)
{
    if (call.operation != QLatin1String("MENUCOMMAND"))
        return checkedBefore;
    // Only a menu command changes the check: any answer but "0" leaves the item checked, and a
    // submit keeps the state it had.
    return answer != QLatin1String("0");
}

SessionCall toolbarButton(const QString &key)
{
    return {QStringLiteral("SUBMITCOMMAND"), QString(), key};
}

SessionCall sideTab(const QString &tag)
{
    return {QStringLiteral("NEWCOMMAND"), QString(), tag};
}

} // namespace ItemCommand
