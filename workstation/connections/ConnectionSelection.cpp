/*
 * Builds the selection dialog's list from the connection file, and sets a problem message when the
 * file is missing or names no connection.
 */
#include "ConnectionSelection.h"

namespace qcws {

namespace M = ConnectionMessages;

SelectionList buildSelectionList(ConnectionFile &file, bool offlineMode)
{
    SelectionList list;
    if (!file.exists()) {
        list.problem = Outcome::refused(M::kFileNotFound, QStringLiteral("Error"), MessageIcon::Error);
        return list;
    }
    const QList<ConnectionEntry> connections = file.connectionList();
    // An ID without a description would be an empty line: it shows its ID.
    const auto shown = [](const ConnectionEntry &c) {
        return c.description.isEmpty() ? c.id : c.description;
    };
    if (offlineMode) {
        for (const ConnectionEntry &c : connections) {
            // Offline, only an ID whose partner section has a non-empty MobileDll is offered.
            if (!file.PartnerValue(c.id, QStringLiteral("MobileDll")).isEmpty())
                list.entries.append(
                    {SelectionEntry::Kind::Connection, shown(c), c.id + QStringLiteral("@MOBILE")});
        }
        return list;
    }
    // Pools are read again, so the list shows the file as it is now, with pools listed before IDs.
    file.LoadPools();
    for (const Pool &pool : file.Pools())
        list.entries.append({SelectionEntry::Kind::Pool, pool.description, pool.Name});
    for (const ConnectionEntry &c : connections)
        list.entries.append({SelectionEntry::Kind::Connection, shown(c), c.id});
    // Pools still appear when no ID is listed, and the message comes with them.
    if (connections.isEmpty())
        list.problem = Outcome::refused(M::kNoEntries, QStringLiteral("Error"), MessageIcon::Error);
    return list;
}

} // namespace qcws
