/*
 * Checks ButtonFile in two ways: path() turns a buttons name into the matching ".txt" file inside
 * the work directory, and read() parses a delimited button file into right and bottom tab strips
 * with a mask. path() returns an empty string for blank names, names with path separators or a
 * leading dot, and links that lead out of the directory. read() returns no value for a missing or
 * empty file. Each test writes its fixtures into a fresh temporary directory.
 */
#include "menus/ButtonFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ButtonFileTest : public ::testing::Test
{
protected:
    // Returns the full path of the written file. The file is closed when f leaves scope, so its
    // bytes are on disk before path() or read() looks at them.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(ButtonFileTest, NamesOnlyPlainFilesInTheWorkDirectory)
{
    write(QStringLiteral("BTN1.txt"), "|Position\n");
    struct Case
    {
        const char *buttons;
        bool accepted;
    };
    // Surrounding spaces are trimmed, so " BTN1 " is accepted. Both slash kinds, "..", absolute
    // paths and dot-led names all yield an empty path.
    const Case cases[] = {
        {"BTN1", true},     {" BTN1 ", true},    {"", false},         {"   ", false},
        {"../BTN1", false}, {"sub/BTN1", false}, {"..\\BTN1", false}, {"/etc/passwd", false},
        {"..", false},      {".hidden", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttons);
        const QString path = ButtonFile::path(dir.path(), QString::fromUtf8(c.buttons));
        EXPECT_EQ(!path.isEmpty(), c.accepted) << path.toStdString();
        if (c.accepted) {
            EXPECT_EQ(path, dir.filePath(QStringLiteral("BTN1.txt")));
        }
    }
}

TEST_F(ButtonFileTest, LinkLeavingTheWorkDirectoryIsRefused)
{
    QTemporaryDir outside;
    QFile target(outside.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // A symbolic link inside the work directory points at a file in another directory, so the name
    // looks local but resolves outside and must be refused.
    ASSERT_TRUE(QFile::link(target.fileName(), dir.filePath(QStringLiteral("LINK.txt"))));
    EXPECT_TRUE(ButtonFile::path(dir.path(), QStringLiteral("LINK")).isEmpty());
}

TEST_F(ButtonFileTest, FillsBothStripsUpToThirtyTabsEach)
{
    // The header names the columns. Rows whose position is unknown (BUTTOP), lower-case (butright)
    // or missing land in neither strip.
    QByteArray text = "|Action|ButText|ToolTip|Position\n"
                      "|MAIN|&Main|Main menu|BUTRIGHT\n"
                      "|QUEU|Queue|Work queue|BUTBOTTOM\n"
                      "|X|Nowhere|Unknown|BUTTOP\n"
                      "|Y|lower|case|butright\n"
                      "|SOFF|Sign off\n"; // no position
    // The 31 extra right-hand rows plus MAIN exceed the cap. Since the last action kept is R28,
    // MAIN and R0 through R28 fill the thirty places and the rest are dropped in file order.
    for (int i = 0; i < 31; ++i)
        text += "|R" + QByteArray::number(i) + "|Tab " + QByteArray::number(i) + "|Tip|BUTRIGHT\n";
    const auto tabs = ButtonFile::read(write(QStringLiteral("B.txt"), text));
    ASSERT_TRUE(tabs.has_value());
    ASSERT_EQ(tabs->right.size(), SideTabs::kMaxPerStrip);
    EXPECT_EQ(tabs->right[0].caption, QStringLiteral("&Main"));
    EXPECT_EQ(tabs->right[0].toolTip, QStringLiteral("Main menu"));
    EXPECT_EQ(tabs->right[0].action, QStringLiteral("MAIN"));
    EXPECT_EQ(tabs->right.last().action, QStringLiteral("R28"));
    ASSERT_EQ(tabs->bottom.size(), 1);
    EXPECT_EQ(tabs->bottom[0].action, QStringLiteral("QUEU"));
    // The mask adds 1 for a non-empty right strip and 2 for a non-empty bottom strip, so both
    // strips give 3.
    EXPECT_EQ(tabs->mask(), 3);
}

TEST_F(ButtonFileTest, MasksAndUnreadableFiles)
{
    const auto right =
        ButtonFile::read(write(QStringLiteral("R.txt"), "|Position|ButText|Action\n|BUTRIGHT|A|A\n"));
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->mask(), 1);
    const auto bottom =
        ButtonFile::read(write(QStringLiteral("Bo.txt"), "|Position|ButText|Action\n|BUTBOTTOM|A|A\n"));
    ASSERT_TRUE(bottom.has_value());
    EXPECT_EQ(bottom->mask(), 2);
    // A header with no rows still reads successfully, with mask 0. Only a missing file or a
    // zero-byte file gives no value.
    const auto none = ButtonFile::read(write(QStringLiteral("N.txt"), "|Position|ButText|Action\n"));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->mask(), 0);
    EXPECT_FALSE(ButtonFile::read(dir.filePath(QStringLiteral("missing.txt"))).has_value());
    EXPECT_FALSE(ButtonFile::read(write(QStringLiteral("E.txt"), "")).has_value());
}

} // namespace
