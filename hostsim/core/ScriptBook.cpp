/*
 * Holds test rules in the order they were added, and a bounded log of received messages whose
 * indexes keep counting up.
 */
#include "ScriptBook.h"

namespace hostsim {

namespace {
// Bounds the log of a long-running simulator.
constexpr qsizetype kMaxReceived = 10000;
} // namespace

int ScriptBook::addRule(const QRegularExpression &pattern, const HostActions &actions, bool once)
{
    m_rules.append(Rule{m_nextRule, pattern, actions, once});
    // Ids start at 1 and are never reused, even after once-rules or clearRules remove entries.
    return m_nextRule++;
}

std::optional<HostActions> ScriptBook::match(const QString &commandText)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (!m_rules[i].pattern.match(commandText).hasMatch())
            continue;
        HostActions actions = m_rules[i].actions;
        // Removing inside the loop is fine because the function returns right after.
        if (m_rules[i].once)
            m_rules.remove(i);
        return actions;
    }
    return std::nullopt;
}

int ScriptBook::record(ReceivedMessage message)
{
    const int index = m_nextIndex++;
    message.index = index;
    m_received.append(std::move(message));
    // Drops the oldest entries without renumbering the rest. After 10001 records the log keeps
    // indexes 1 to 10000, so received(since) still filters by the same numbers.
    if (m_received.size() > kMaxReceived)
        m_received.remove(0, m_received.size() - kMaxReceived);
    return index;
}

QList<ReceivedMessage> ScriptBook::received(int since) const
{
    QList<ReceivedMessage> out;
    for (const ReceivedMessage &m : m_received) {
        if (m.index >= since)
            out.append(m);
    }
    return out;
}

} // namespace hostsim
