#include "TaskChannel.h"

namespace qccomm {

QByteArray TaskChannel::takeRecord()
{
    if (m_records.empty())
        return {};
    QByteArray record = std::move(m_records.front());
    m_records.pop_front();
    return record;
}

} // namespace qccomm
