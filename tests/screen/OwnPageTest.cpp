/*
 * Tests isOwnPage, which tells whether a URL is a page inside the work directory. A temporary tree
 * holds the work directory with a subfolder, a file outside it, a sibling directory whose name
 * starts like the work directory, and symbolic links leading both out and in. The table expects
 * only existing files that stay inside the work directory once links are resolved to count as own,
 * together with an empty URL and about:blank.
 */
#include "screen/OwnPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// True only if the file opened and some bytes were written.
bool writeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("<html></html>") > 0;
}

TEST(OwnPageTest, OnlyFilesInsideTheWorkDirectoryAfterLinksAreOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QString work = root + QStringLiteral("/corvatmp1");
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/corvatmp10")));
    for (const QString &name : {QStringLiteral("/corvatmp1/s1.htm"), QStringLiteral("/corvatmp1/sub/f.htm"),
                                QStringLiteral("/outside.htm"), QStringLiteral("/corvatmp10/s1.htm")})
        ASSERT_TRUE(writeFile(root + name));
    // out.htm and up lead outside while in.htm leads to a screen inside, so resolving links, not
    // the path as written, decides each case.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside.htm"), work + QStringLiteral("/out.htm")));
    ASSERT_TRUE(QFile::link(root, work + QStringLiteral("/up")));
    ASSERT_TRUE(QFile::link(work + QStringLiteral("/s1.htm"), work + QStringLiteral("/in.htm")));
    // The work directory itself reached through a link.
    ASSERT_TRUE(QFile::link(work, root + QStringLiteral("/worklink")));

    const auto file = [](const QString &path) { return QUrl::fromLocalFile(path); };
    // Unlike FileAccessRule, a file that does not exist is not own, as the missing-file case
    // shows.
    struct Case
    {
        const char *name;
        QUrl url;
        // The work directory varies per case to cover a final slash, one named through a link, and
        // none at all.
        QString workDir;
        bool own;
    } cases[] = {
        {"a screen", file(work + QStringLiteral("/s1.htm")), work, true},
        {"a screen, work directory with a final slash", file(work + QStringLiteral("/s1.htm")),
         work + QStringLiteral("/"), true},
        {"a page in a folder of the work directory", file(work + QStringLiteral("/sub/f.htm")), work, true},
        {"a link to a screen", file(work + QStringLiteral("/in.htm")), work, true},
        {"work directory named through a link", file(work + QStringLiteral("/s1.htm")),
         root + QStringLiteral("/worklink"), true},
        {"nothing shown yet", QUrl(), work, true},
        {"a blank page", QUrl(QStringLiteral("about:blank")), work, true},
        {"a file elsewhere", file(root + QStringLiteral("/outside.htm")), work, false},
        {"a link out of the work directory", file(work + QStringLiteral("/out.htm")), work, false},
        {"a folder link out of the work directory", file(work + QStringLiteral("/up/outside.htm")), work,
         false},
        {"dot-dot out of the work directory",
         QUrl(QStringLiteral("file://") + work + QStringLiteral("/../outside.htm")), work, false},
        {"a sibling whose name begins like the work directory",
         file(root + QStringLiteral("/corvatmp10/s1.htm")), work, false},
        {"a system file", file(QStringLiteral("/etc/hostname")), work, false},
        {"a missing file", file(work + QStringLiteral("/missing.htm")), work, false},
        {"the work directory itself", file(work), work, false},
        {"a file on another host", QUrl(QStringLiteral("file://server") + work + QStringLiteral("/s1.htm")),
         work, false},
        {"a web page", QUrl(QStringLiteral("http://127.0.0.1/s1.htm")), work, false},
        {"another about page", QUrl(QStringLiteral("about:version")), work, false},
        {"a data page", QUrl(QStringLiteral("data:text/html,<p>x</p>")), work, false},
        {"no work directory", file(work + QStringLiteral("/s1.htm")), QString(), false},
    };
    // SCOPED_TRACE names the case in any failure, and the URL is printed beside it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOwnPage(c.url, c.workDir), c.own) << c.url.toString().toStdString();
    }
}

} // namespace
