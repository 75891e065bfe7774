#pragma once

#include "HostAction.h"

#include <QList>
#include <QRegularExpression>
#include <optional>

namespace hostsim {

// A message the simulator received, for tests to read back.
struct ReceivedMessage
{
    int index = 0; // counts from 0 over the simulator's life
    QString sessionId;
    QString taskId;
    qcproto::MessageType type = qcproto::MessageType::Close;
    QList<QByteArray> fields;
};

// What tests told the simulator: rules "when a command matching this pattern
// arrives, send these actions", and the log of what arrived.
class ScriptBook
{
public:
    // once: the rule goes after its first match. Returns the rule's id.
    int addRule(const QRegularExpression &pattern, const HostActions &actions, bool once);
    void clearRules() { m_rules.clear(); }
    // The actions of the first rule whose pattern matches the command text.
    std::optional<HostActions> match(const QString &commandText);

    // Keeps the message under the next index, which it returns.
    int record(ReceivedMessage message);
    // Messages from index since on.
    QList<ReceivedMessage> received(int since = 0) const;
    int nextIndex() const { return m_nextIndex; }
    void clearReceived() { m_received.clear(); }

private:
    struct Rule
    {
        int id;
        QRegularExpression pattern;
        HostActions actions;
        bool once;
    };
    QList<Rule> m_rules;
    QList<ReceivedMessage> m_received;
    int m_nextRule = 1;
    int m_nextIndex = 0;
};

} // namespace hostsim
