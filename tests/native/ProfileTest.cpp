#include "ini/Profile.h"
#include "ini/ProfileDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zek;

namespace {

class ProfileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray contents() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Corva.ini"));
};

TEST_F(ProfileTest, ReadsValuesWithProfileRules)
{
    write("top=ignored\r\n"
          "[QuorCORVA]\r\n"
          "  Caption = My Title  \r\n"
          "Empty=\r\n"
          "NoEquals\r\n"
          "Eq=a=b=c\r\n"
          "Quoted=\" spaced \"\r\n"
          "caption=second\r\n"
          "[quorcorva]\r\n"
          "Later=x\r\n");
    struct Case
    {
        const char *section, *key;
        std::optional<QString> expected;
    } cases[] = {
        {"QuorCORVA", "Caption", QStringLiteral("My Title")},
        {"QUORCORVA", "CAPTION", QStringLiteral("My Title")}, // no case, first key wins
        {"QuorCORVA", "Empty", std::nullopt},                 // empty counts as absent
        {"QuorCORVA", "NoEquals", std::nullopt},
        {"QuorCORVA", "Eq", QStringLiteral("a=b=c")}, // all after the first "="
        {"QuorCORVA", "Quoted", QStringLiteral(" spaced ")},
        {"QuorCORVA", "Later", std::nullopt}, // a repeated section is not read
        {"QuorCORVA", "top", std::nullopt},
        {"Missing", "Caption", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Profile::getItem(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  c.expected);
    }
}

TEST_F(ProfileTest, ItemIsCutTo199Bytes)
{
    write("[S]\nLong=" + QByteArray(300, 'x') + "\n");
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("Long"))->size(), 199);
    // A cut never splits a character.
    write("[S]\nLong=" + QByteArray(198, 'x') + "\xC3\xA9\n");
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("Long")), QString(198, u'x'));
}

TEST_F(ProfileTest, WritesKeepLayoutAndLineEndings)
{
    write("\xEF\xBB\xBF; comment\r\n[A]\r\nOne=1\r\n\r\n[B]\r\nTwo=2\r\n");
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("a"), QStringLiteral("New"), QStringLiteral("n")));
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("B"), QStringLiteral("TWO"), QStringLiteral("22")));
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("C"), QStringLiteral("Three"), QStringLiteral("3")));
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF; comment\r\n[A]\r\nOne=1\r\nNew=n\r\n\r\n[B]\r\nTWO=22\r\n"
                                     "\r\n[C]\r\nThree=3\r\n"));

    ASSERT_TRUE(Profile::deleteEntry(path, QStringLiteral("A"), QStringLiteral("one")));
    ASSERT_TRUE(Profile::deleteSection(path, QStringLiteral("b")));
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF; comment\r\n[A]\r\nNew=n\r\n\r\n[C]\r\nThree=3\r\n"));
}

TEST_F(ProfileTest, CreatesMissingFileAndRefusesWhatWouldCorruptIt)
{
    EXPECT_TRUE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(contents(), QByteArray("[S]\nK=v\n"));
    EXPECT_FALSE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb=c")));
    EXPECT_FALSE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K=x"), QStringLiteral("v")));
    EXPECT_EQ(contents(), QByteArray("[S]\nK=v\n"));
    EXPECT_FALSE(Profile::setItem(QString(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplacedAndStaysWhole)
{
    // Root may write any file, so the refusal must come from the file's own mode.
    write("[S]\nK=old\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new")));
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("old"));
}

TEST_F(ProfileTest, OddFilesReadWithoutHarm)
{
    QByteArray binary("[S]\nK=v\n");
    binary += QByteArray("\x00\x01\xFF\xFE=\x81\n", 7);
    binary += "[T]\nLong=" + QByteArray(100 * 1024, 'y') + "\nAfter=1";
    write(binary);
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("T"), QStringLiteral("After")), QStringLiteral("1"));

    // Not UTF-8: read as Windows-1252, where 0x81 is the field separator.
    write("[S]\nSep=a\x81"
          "b\xE9\n");
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("Sep")),
              QString::fromUtf16(u"a\u0081b\u00E9"));

    write("no sections at all\nK=v\n");
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), std::nullopt);
    EXPECT_EQ(Profile::getItem(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("S"),
                               QStringLiteral("K")),
              std::nullopt);
}

TEST_F(ProfileTest, SectionReadIsCutAt2048BytesAndSaysSo)
{
    QByteArray text("[Big]\n");
    for (int i = 0; i < 100; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray(20, 'v') + "\n";
    write(text);
    const SectionRead r = Profile::readSection(path, QStringLiteral("big"));
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.truncated);
    qsizetype bytes = 1;
    for (const QString &line : r.lines)
        bytes += line.toUtf8().size() + 1;
    EXPECT_EQ(bytes, 2048);
    EXPECT_TRUE(r.lines.first().startsWith(QLatin1String("Key0=")));

    write("[Small]\nA=1\nB=2\n");
    const SectionRead small = Profile::readSection(path, QStringLiteral("Small"));
    EXPECT_FALSE(small.truncated);
    EXPECT_EQ(small.lines, QStringList({QStringLiteral("A=1"), QStringLiteral("B=2")}));
    EXPECT_FALSE(Profile::readSection(path, QStringLiteral("None")).found);
}

} // namespace
