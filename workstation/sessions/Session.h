#pragma once

#include <QString>

// One host conversation. The connection, sign-on and command entry are added
// by the session layer; start-up and exit need only its identity.
class Session
{
public:
    Session() = default;
    explicit Session(QString taskId) : task_id(std::move(taskId)) {}

    QString task_id;
};
