#pragma once

#include "ConnectionSelection.h"
#include "ConnectionStarter.h"

namespace qcws {

// The rules of the connection selection dialog: what it lists, when Connect is
// possible, and what a choice starts.
class ConnectionChoice
{
public:
    ConnectionChoice(ConnectionFile &file, bool offlineMode) : m_file(file), m_offline(offlineMode) {}

    // Reads the file again. A problem comes with a message; the dialog opens
    // only when there is something to choose.
    SelectionList load();
    const QList<SelectionEntry> &entries() const { return m_entries; }
    bool offlineMode() const { return m_offline; }

    bool canConnect(int row) const { return row >= 0 && row < m_entries.size(); }
    // Starts a session for the entry; false when there is none at that row.
    bool connect(int row, ConnectionStarter &starter) const;

private:
    ConnectionFile &m_file;
    bool m_offline;
    QList<SelectionEntry> m_entries;
};

} // namespace qcws
