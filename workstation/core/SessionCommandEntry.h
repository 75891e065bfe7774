#pragma once

#include <QString>

class Session;

// Where a session's command entry (Session::Execute) is carried out: command
// processing, which sits above the sessions and is handed to their manager.
class SessionCommandEntry
{
public:
    virtual ~SessionCommandEntry() = default;
    virtual QString Execute(Session &session, const QString &operation, const QString &applet_id,
                            const QString &theData) = 0;
};
