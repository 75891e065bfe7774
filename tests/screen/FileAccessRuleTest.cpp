/*
 * Checks FileAccessRule::allows against a temporary tree holding a work directory, a program
 * directory, an image directory, a secret file beside them, a sibling directory whose name starts
 * like the work directory's, and symbolic links leading out of the work directory. One rule is
 * given the three directories and another is left empty. A table pairs each URL and main-frame
 * flag with the expected answer. File URLs pass only inside the given directories, while the main
 * frame's own navigation and non-file schemes such as http, data and about:blank pass.
 */
#include "screen/FileAccessRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FileAccessRuleTest, PagesLoadFilesOnlyFromTheProgramsDirectories)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QString work = root + QStringLiteral("/corvatmp1");
    const QString program = root + QStringLiteral("/program");
    const QString images = root + QStringLiteral("/images");
    // corvatmp10 exists so that a plain string prefix test on the work path would match it; the
    // table expects its file to be refused.
    for (const QString &d : QStringList{work, program, images, root + QStringLiteral("/corvatmp10")})
        ASSERT_TRUE(QDir().mkpath(d));
    // Each file is created empty, since the rule looks only at where a path leads, not at its
    // contents.
    for (const QString &name :
         QStringList{work + QStringLiteral("/s1.htm"), program + QStringLiteral("/logo.gif"),
                     images + QStringLiteral("/a.gif"), root + QStringLiteral("/id_rsa"),
                     root + QStringLiteral("/corvatmp10/s1.htm")}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // key.txt inside the work directory points at id_rsa outside it, and up points at the root, so
    // both paths look inside the work directory until links are resolved.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/id_rsa"), work + QStringLiteral("/key.txt")));
    ASSERT_TRUE(QFile::link(root, work + QStringLiteral("/up")));

    FileAccessRule rule;
    // The program directory as the program names it, with its final "/".
    rule.setDirectories({work, program + QStringLiteral("/"), images});
    // none is given no directories; the table expects it to refuse even a work file but still
    // allow about:blank.
    FileAccessRule none;

    const auto file = [](const QString &path) { return QUrl::fromLocalFile(path); };
    // The rule is held by reference so each case can name which of the two rules it tests.
    struct Case
    {
        const char *name;
        const FileAccessRule &rule;
        QUrl url;
        bool mainFrame;
        bool allowed;
    } cases[] = {
        {"a screen's part in the work directory", rule, file(work + QStringLiteral("/s1.htm")), false, true},
        {"an image in the program directory", rule, file(program + QStringLiteral("/logo.gif")), false, true},
        {"an image in the image directory", rule, file(images + QStringLiteral("/a.gif")), false, true},
        {"a file not written yet in the work directory", rule, file(work + QStringLiteral("/later.htm")),
         false, true},
        {"a key file elsewhere", rule, file(root + QStringLiteral("/id_rsa")), false, false},
        {"a link out of the work directory", rule, file(work + QStringLiteral("/key.txt")), false, false},
        {"a folder link out of the work directory", rule, file(work + QStringLiteral("/up/id_rsa")), false,
         false},
        {"dot-dot out of the work directory", rule,
         QUrl(QStringLiteral("file://") + work + QStringLiteral("/../id_rsa")), false, false},
        {"a sibling whose name begins like the work directory", rule,
         file(root + QStringLiteral("/corvatmp10/s1.htm")), false, false},
        {"the work directory's listing", rule, file(work), false, false},
        {"a system file", rule, file(QStringLiteral("/etc/passwd")), false, false},
        {"a file on another host", rule,
         QUrl(QStringLiteral("file://server") + work + QStringLiteral("/s1.htm")), false, false},
        {"the scheme in capitals", rule, QUrl(QStringLiteral("FILE://") + root + QStringLiteral("/id_rsa")),
         false, false},
        {"no directories given yet", none, file(work + QStringLiteral("/s1.htm")), false, false},
        {"a window's own navigation to a document elsewhere", rule, file(root + QStringLiteral("/id_rsa")),
         true, true},
        {"a web address", rule, QUrl(QStringLiteral("http://127.0.0.1/id_rsa")), false, true},
        {"a data address", rule, QUrl(QStringLiteral("data:text/plain,x")), false, true},
        {"a blank page", none, QUrl(QStringLiteral("about:blank")), false, true},
    };
    // SCOPED_TRACE puts the case name into any failure message, and the URL is printed beside it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule.allows(c.url, c.mainFrame), c.allowed) << c.url.toString().toStdString();
    }
}

} // namespace
