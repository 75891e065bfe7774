#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Session;

// The rule forms that "RULE" and "GFLM" commands call.
class RuleForms
{
public:
    virtual ~RuleForms() = default;
    // The rule form method with four parameters: its result when it answered
    // 1, none otherwise (the command then goes to the host).
    virtual std::optional<QString> ruleFormMethod(Session &session, const QStringList &parameters) = 0;
};
