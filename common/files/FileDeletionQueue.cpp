/*
 * Deletes queued files oldest first once more than kKept are waiting; QueueFileDeletion shares one
 * static queue across the program.
 */
#include "files/FileDeletionQueue.h"

#include <QFile>

namespace qc {

void FileDeletionQueue::queue(const QString &path)
{
    m_paths.enqueue(path);
    while (m_paths.size() > kKept)
        QFile::remove(m_paths.dequeue());
}

void QueueFileDeletion(const QString &path)
{
    static FileDeletionQueue programQueue;
    programQueue.queue(path);
}

} // namespace qc
