/*
 * Keeps an external task's record queue within both a record count and a byte total, which
 * queueing adds to and taking subtracts from.
 */
#include "ExternalTask.h"

namespace qccomm {

bool ExternalTask::queueRecord(QByteArray record)
{
    // A refused record sets the overflow flag and the next accepted one clears it.
    if (qsizetype(m_records.size()) >= kMaxRecords || m_bytes + record.size() > kMaxBytes) {
        m_overflowing = true;
        return false;
    }
    m_overflowing = false;
    m_bytes += record.size();
    m_records.push_back(std::move(record));
    return true;
}

QByteArray ExternalTask::takeRecord()
{
    if (m_records.empty())
        return {};
    QByteArray record = std::move(m_records.front());
    m_records.pop_front();
    m_bytes -= record.size();
    return record;
}

} // namespace qccomm
