#pragma once

#include <QQueue>
#include <QString>

namespace qc {

// Files handed to the browser (framesets, cue cards) are deleted late: the most
// recent ones stay while the browser may still read them.
class FileDeletionQueue
{
public:
    static constexpr qsizetype kKept = 30;

    // Queues the path; when more than kKept paths wait, the oldest file is
    // deleted (errors ignored) and leaves the queue.
    void queue(const QString &path);
    qsizetype size() const { return m_paths.size(); }

private:
    QQueue<QString> m_paths;
};

// The program-wide queue.
void QueueFileDeletion(const QString &path);

} // namespace qc
