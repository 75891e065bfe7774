#pragma once

#include <QString>

namespace qcws {

// Starts a session for what the operator chose in the selection dialog: one
// connection ID (ID + "@MOBILE" opens it for mobile processing) or a pool.
class ConnectionStarter
{
public:
    virtual ~ConnectionStarter() = default;
    virtual void connectPartner(const QString &name) = 0;
    virtual void connectPool(const QString &poolName) = 0;
};

} // namespace qcws
