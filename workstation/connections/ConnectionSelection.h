#pragma once

#include "ConnectionFile.h"
#include "ConnectionMessages.h"

#include <QList>
#include <QString>

namespace qcws {

// One line of the connection selection list.
struct SelectionEntry
{
    enum class Kind
    {
        Pool,
        Connection,
    };
    Kind kind = Kind::Connection;
    QString text; // what the list shows
    QString name; // what is connected: a pool name, an ID, or ID + "@MOBILE" offline
};

struct SelectionList
{
    QList<SelectionEntry> entries;
    Outcome problem; // a message to show, when the file is missing or lists no connection
};

// The entries the selection dialog offers: online the pools (reloaded) by
// description and then every connection ID by description; offline only the
// IDs that name a mobile library, to be opened as ID + "@MOBILE".
SelectionList buildSelectionList(ConnectionFile &file, bool offlineMode);

} // namespace qcws
