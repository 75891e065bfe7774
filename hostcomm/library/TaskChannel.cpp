/*
 * Resets a channel's per-conversation state on a new connection and hands out its queued output
 * records oldest first.
 */
#include "TaskChannel.h"

namespace qccomm {

void TaskChannel::startConversation()
{
    m_assembler.reset();
    m_sessionId.clear();
    m_values.clear();
    m_state = State::Greeting;
}

QByteArray TaskChannel::takeRecord()
{
    if (m_records.empty())
        return {};
    QByteArray record = std::move(m_records.front());
    m_records.pop_front();
    return record;
}

} // namespace qccomm
