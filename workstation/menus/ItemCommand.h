#pragma once

#include <QString>

// A call of a session's command entry, Execute(operation, appletId, data).
struct SessionCall
{
    QString operation;
    QString appletId;
    QString data;

    bool operator==(const SessionCall &) const = default;
};

// What a click on a host-defined menu item, toolbar button or side tab sends
// to the current session.
namespace ItemCommand {

// A tag beginning "SUBMIT" submits the form: the key is the text after the
// first ":" ("ENTR" when empty or missing), the applet id the text between
// "(" and ")". Any other tag is a menu command with the item's checked state.
SessionCall menuItem(const QString &tag, bool checked);
// Whether a menu item is checked after its menu command answered.
bool checkedAfter(const SessionCall &call, const QString &answer, bool checkedBefore);
// A button of either toolbar: its key, submitted.
SessionCall toolbarButton(const QString &key);
// A tab of either tab strip: its tag, as a new command.
SessionCall sideTab(const QString &tag);

} // namespace ItemCommand
