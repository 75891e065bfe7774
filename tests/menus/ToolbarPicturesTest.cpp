/*
 * Tests ToolbarPictures::pictureFile, which maps a key to a picture file in the toolbars folder
 * under a session path. A key matches a file's base name regardless of case. A file with another
 * extension, a symlink pointing outside, a key with path parts, and an empty or unknown key each
 * give an empty string. So does an empty session path.
 */
#include "menus/ToolbarPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ToolbarPicturesTest, FindsOnePlainNameInTheToolbarsFolder)
{
    QTemporaryDir session;
    QTemporaryDir outside;
    ASSERT_TRUE(session.isValid() && outside.isValid());
    const QString folder = ToolbarPictures::folder(session.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {"Appr.png", "next.bmp", "secret.txt"}) {
        QFile f(QDir(folder).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile target(outside.filePath(QStringLiteral("leak.png")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    // The link sits inside the folder but points into the other temporary directory, so its lookup
    // below must come back empty.
    ASSERT_TRUE(QFile::link(target.fileName(), QDir(folder).filePath(QStringLiteral("LINK.png"))));

    const ToolbarPictures pictures(session.path());
    struct Case
    {
        const char *key;
        const char *file;
    };
    const Case cases[] = {
        {"APPR", "Appr.png"},
        {"appr", "Appr.png"},
        {"NEXT", "next.bmp"},
        {"secret", ""},
        {"LINK", ""},
        {"../Toolbars/Appr", ""},
        {"", ""},
        {"MISSING", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString file = pictures.pictureFile(QString::fromUtf8(c.key));
        if (*c.file) {
            EXPECT_EQ(QFileInfo(file).fileName(), QString::fromUtf8(c.file));
        } else {
            EXPECT_TRUE(file.isEmpty()) << file.toStdString();
        }
    }
    EXPECT_TRUE(ToolbarPictures(QString()).pictureFile(QStringLiteral("APPR")).isEmpty());
}

} // namespace
