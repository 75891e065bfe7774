#pragma once

#include <QByteArray>
#include <QString>
#include <deque>

namespace qccomm {

// A task a client of the workstation (a report consumer) opened on one live
// connection: the host answers its commands with records that name it, and
// they wait here, apart from the connection's own records, until the client
// takes them.
class ExternalTask
{
public:
    // A client that stops polling must not make the queue grow without end;
    // the host sends a report a chunk at a time, far below these.
    static constexpr qsizetype kMaxRecords = 4096;
    static constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;

    ExternalTask(QString id, QString ownerTaskId) : m_id(std::move(id)), m_ownerTaskId(std::move(ownerTaskId))
    {
    }

    const QString &id() const { return m_id; }
    const QString &ownerTaskId() const { return m_ownerTaskId; }

    // False when the queue is full: the record is not kept.
    bool queueRecord(QByteArray record);
    QByteArray takeRecord();
    qsizetype queuedRecords() const { return qsizetype(m_records.size()); }
    // Whether a record was refused since the queue last had room; the first
    // refusal of a run is the one worth an error event.
    bool overflowing() const { return m_overflowing; }

private:
    QString m_id;
    QString m_ownerTaskId;
    std::deque<QByteArray> m_records;
    qsizetype m_bytes = 0;
    bool m_overflowing = false;
};

} // namespace qccomm
