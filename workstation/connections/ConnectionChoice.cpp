/*
 * Loads the connections that can be chosen and starts a session for the chosen row.
 */
#include "ConnectionChoice.h"

#include "SetupMessages.h"

namespace qcws {

SelectionList ConnectionChoice::load()
{
    SelectionList list = buildSelectionList(m_file, m_offline);
    // When offline, an empty list with no other message gets its own error, so there is always
    // something to tell the operator.
    if (m_offline && list.entries.isEmpty() && !list.problem.hasMessage())
        list.problem =
            Outcome::refused(SetupMessages::kNoMobileEntries, QStringLiteral("Error"), MessageIcon::Error);
    // connect indexes this copy, so rows refer to the list of the last load.
    m_entries = list.entries;
    return list;
}

bool ConnectionChoice::connect(int row, ConnectionStarter &starter) const
{
    if (!canConnect(row))
        return false;
    const SelectionEntry &entry = m_entries.at(row);
    if (entry.kind == SelectionEntry::Kind::Pool)
        starter.connectPool(entry.name);
    else
        starter.connectPartner(entry.name);
    return true;
}

} // namespace qcws
