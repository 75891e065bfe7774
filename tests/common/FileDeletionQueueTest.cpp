/*
 * Checks that the deletion queue holds thirty paths, deletes the oldest file once a thirty-first
 * path is queued, stays at thirty entries, and accepts evicting a path whose file is already gone.
 */
#include "files/FileDeletionQueue.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileDeletionQueueTest, ThirtyFirstPathDeletesTheOldest)
{
    QTemporaryDir dir;
    qc::FileDeletionQueue queue;
    QStringList paths;
    // There are thirty-two files: thirty fill the queue and two more each push one entry out.
    for (int i = 0; i < 32; ++i) {
        paths << dir.filePath(QStringLiteral("f%1.htm").arg(i));
        QFile f(paths.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (int i = 0; i < 30; ++i)
        queue.queue(paths[i]);
    EXPECT_TRUE(QFile::exists(paths[0]));

    queue.queue(paths[30]);
    EXPECT_FALSE(QFile::exists(paths[0]));
    for (int i = 1; i <= 30; ++i)
        EXPECT_TRUE(QFile::exists(paths[i])) << i;
    EXPECT_EQ(queue.size(), 30);

    // A file already gone is no error.
    QFile::remove(paths[1]);
    // paths[1] is now the oldest entry, so it is evicted even though its file is gone, and
    // paths[2] stays on disk.
    queue.queue(paths[31]);
    EXPECT_TRUE(QFile::exists(paths[2]));
    EXPECT_EQ(queue.size(), 30);
}
