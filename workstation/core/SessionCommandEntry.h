#pragma once

#include <QString>

class Session;

// Answers a session's command entry (Session::Execute): the operations
// screens, applets, report controls and other programs ask a session for.
class SessionCommandEntry
{
public:
    virtual ~SessionCommandEntry() = default;
    virtual QString Execute(Session &session, const QString &operation, const QString &applet_id,
                            const QString &theData) = 0;
};
