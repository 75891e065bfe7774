/*
 * Tests Profile, a set of static calls that read and rewrite ini files by path, and SectionRead,
 * the result of reading one whole section. Reads match section and key names without case, use
 * only the first section and key of a given name, treat an empty value as absent, and cap one item
 * at 199 characters and a section at 2048. Writes edit the file in place, keep its leading bytes,
 * comments and line endings, create the file when it is missing, and refuse names or values that
 * would read back as something else. A file name that differs only in case resolves to the
 * existing file, but a link is followed only under its exact name.
 */
#include "ini/Profile.h"
#include "ini/ProfileDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zek;

namespace {

class ProfileTest : public ::testing::Test
{
protected:
    // Replaces the fixture file with raw bytes; the QFile closes as it leaves scope, so the file
    // is complete before the call under test reads it.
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
        // A file that can't be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Every test uses this mixed-case name in its own temporary directory; the case-folding test
    // relies on that exact casing.
    QString path = dir.filePath(QStringLiteral("Corva.ini"));
};

TEST_F(ProfileTest, ReadsValuesWithProfileRules)
{
    // Lines end in CRLF. 'top' comes before any header, so it belongs to no section, and
    // [quorcorva] repeats the first section under another case.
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
        // nullopt means getItem reports the key as absent.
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
        // Spaces around keys and values are trimmed, while surrounding double quotes are removed
        // and the spaces inside them stay.
        EXPECT_EQ(Profile::getItem(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  c.expected);
    }
}

TEST_F(ProfileTest, ItemIsCutTo199Characters)
{
    // é is one UTF-16 unit but two UTF-8 bytes, so 150 of them fitting shows the limit counts
    // characters, not bytes.
    const QString e = QString::fromUtf16(u"\u00E9");
    const QString smile = QString::fromUtf16(u"\U0001F600"); // one character, two UTF-16 units
    struct Case
    {
        const char *what;
        QString stored, expected;
    } cases[] = {
        {"ascii over the limit", QString(300, u'x'), QString(199, u'x')},
        {"150 two-byte characters fit", e.repeated(150), e.repeated(150)},
        {"300 two-byte characters are cut", e.repeated(300), e.repeated(199)},
        {"the 199th character is kept whole", QString(198, u'x') + e + u'y', QString(198, u'x') + e},
        {"a pair of surrogates is one character", QString(198, u'x') + smile + u'y',
         QString(198, u'x') + smile},
        {"no pair is split", QString(198, u'x') + u'y' + smile, QString(198, u'x') + u'y'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the file, so no case sees another's value.
        write("[S]\nLong=" + c.stored.toUtf8() + "\n");
        EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("Long")), c.expected);
    }
}

TEST_F(ProfileTest, SectionLimitCountsCharacters)
{
    // 10 entries of 154 characters: 1550 characters in all, but over 3000 bytes.
    QByteArray text("[Wide]\n");
    for (int i = 0; i < 10; ++i)
        text +=
            "K" + QByteArray::number(i) + "=" + QString::fromUtf16(u"\u00E9").repeated(150).toUtf8() + "\n";
    write(text);
    const SectionRead wide = Profile::readSection(path, QStringLiteral("Wide"));
    EXPECT_FALSE(wide.truncated);
    EXPECT_EQ(wide.lines.size(), 10);

    // Over 2048 characters: the read stops there, between characters.
    text = "[Wide]\n";
    // Each emoji is two UTF-16 units, so 20 lines of 150 go far past 2048 characters and force a
    // cut.
    for (int i = 0; i < 20; ++i)
        text += "K" + QByteArray::number(i) + "=" + QString::fromUtf16(u"\U0001F600").repeated(150).toUtf8() +
                "\n";
    write(text);
    const SectionRead cut = Profile::readSection(path, QStringLiteral("Wide"));
    EXPECT_TRUE(cut.truncated);
    // Counting starts at 1 for the final terminator and adds one separator per line; that total
    // must come to exactly 2048.
    qsizetype characters = 1;
    for (const QString &line : cut.lines) {
        // toUcs4 counts a surrogate pair as one character, the same unit the limit uses.
        characters += line.toUcs4().size() + 1;
        // A line ending in a high surrogate would mean the cut split a pair.
        EXPECT_FALSE(line.back().isHighSurrogate());
    }
    EXPECT_EQ(characters, 2048);
}

TEST_F(ProfileTest, WritesKeepLayoutAndLineEndings)
{
    // The leading bytes, the comment and the blank line between sections must all survive the
    // rewrites below.
    write("\xEF\xBB\xBF; comment\r\n[A]\r\nOne=1\r\n\r\n[B]\r\nTwo=2\r\n");
    // 'a' matches [A] without case; the new key goes right after A's last entry, before the blank
    // line.
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("a"), QStringLiteral("New"), QStringLiteral("n")));
    // An existing key is replaced in place and takes the casing given in the call, so Two=2
    // becomes TWO=22.
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("B"), QStringLiteral("TWO"), QStringLiteral("22")));
    // A missing section is appended at the end, using the file's CRLF endings.
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("C"), QStringLiteral("Three"), QStringLiteral("3")));
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF; comment\r\n[A]\r\nOne=1\r\nNew=n\r\n\r\n[B]\r\nTWO=22\r\n"
                                     "\r\n[C]\r\nThree=3\r\n"));

    ASSERT_TRUE(Profile::deleteEntry(path, QStringLiteral("A"), QStringLiteral("one")));
    // Deleting 'b' removes the [B] header, its entry and one of the two blank lines around it, as
    // the expected bytes show.
    ASSERT_TRUE(Profile::deleteSection(path, QStringLiteral("b")));
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF; comment\r\n[A]\r\nNew=n\r\n\r\n[C]\r\nThree=3\r\n"));
}

TEST_F(ProfileTest, CreatesMissingFileAndRefusesWhatWouldCorruptIt)
{
    EXPECT_TRUE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    // A newly created file gets plain LF endings.
    EXPECT_EQ(contents(), QByteArray("[S]\nK=v\n"));
    // A value with a line break would read back as an extra line with its own key, so it is
    // refused.
    EXPECT_FALSE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb=c")));
    // A key containing '=' would split at a different place on read.
    EXPECT_FALSE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K=x"), QStringLiteral("v")));
    // Refused writes leave the file byte for byte as it was.
    EXPECT_EQ(contents(), QByteArray("[S]\nK=v\n"));
    // An empty path is refused.
    EXPECT_FALSE(Profile::setItem(QString(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplacedAndStaysWhole)
{
    // Root may write any file, so the refusal must come from the file's own mode.
    write("[S]\nK=old\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // The write fails and the old value still reads back, so the file was neither rewritten nor
    // swapped for a new one.
    EXPECT_FALSE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new")));
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("old"));
}

TEST_F(ProfileTest, CommentLinesAreNeitherItemsNorEntries)
{
    write("[Keys]\n"
          ";F1=OLD\n"
          "  ;F2=GONE\n"
          "F1=HELP\n"
          "; a note\n"
          "F3=a;b\n");
    // Lines starting with ';', even after spaces, are comments, so their text is never matched as
    // a key.
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("Keys"), QStringLiteral(";F1")), std::nullopt);
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("Keys"), QStringLiteral(";F2")), std::nullopt);
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("Keys"), QStringLiteral("F1")), QStringLiteral("HELP"));
    // A ';' inside a value is kept; only a leading one marks a comment.
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("Keys"), QStringLiteral("F3")), QStringLiteral("a;b"));
    // readSection lists entry lines only, leaving out comment lines.
    EXPECT_EQ(Profile::readSection(path, QStringLiteral("Keys")).lines,
              QStringList({QStringLiteral("F1=HELP"), QStringLiteral("F3=a;b")}));

    // Writes leave comments alone, and a key that would read back as a comment
    // or a section header is refused.
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("Keys"), QStringLiteral("F2"), QStringLiteral("NEW")));
    // F2 is added as a new entry, and the comment mentioning F2 stays untouched.
    EXPECT_TRUE(contents().contains("  ;F2=GONE\n"));
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("Keys"), QStringLiteral("F2")), QStringLiteral("NEW"));
    const QByteArray before = contents();
    // Each key, with or without leading spaces, would read back as a comment or a header.
    for (const char *key : {";k1", " ;k1", "[k1", " [k1]"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(
            Profile::setItem(path, QStringLiteral("Keys"), QString::fromLatin1(key), QStringLiteral("v")));
    }
    // A comment can't be deleted as though it were an entry.
    EXPECT_FALSE(Profile::deleteEntry(path, QStringLiteral("Keys"), QStringLiteral(";F1")));
    EXPECT_EQ(contents(), before);
}

TEST_F(ProfileTest, AFileNameDifferingOnlyInCaseIsTheSameFile)
{
    // Only the lowercase twin of path exists at first.
    const QString lower = dir.filePath(QStringLiteral("corva.ini"));
    {
        QFile f(lower);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nK=v\n");
    }
    // Reading through the mixed-case path finds the lowercase file.
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("n")));
    ASSERT_TRUE(Profile::deleteEntry(path, QStringLiteral("S"), QStringLiteral("K")));
    // Writes also go to the lowercase file, and no second file with the requested casing appears.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("corva.ini")}));
    QFile f(lower);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\nN=n\n"));

    // The exact name wins when both exist; a name nothing matches is created as given.
    write("[S]\nK=exact\n");
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("exact"));
    // New.INI matches nothing, so it is created with the casing given.
    ASSERT_TRUE(Profile::setItem(dir.filePath(QStringLiteral("New.INI")), QStringLiteral("S"),
                                 QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("Corva.ini"), QStringLiteral("New.INI"), QStringLiteral("corva.ini")}));

    // A link is followed only under its exact name: a caseless match must not
    // lead out of the directory the caller checked.
    QTemporaryDir other;
    const QString outside = other.filePath(QStringLiteral("outside.ini"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nK=outside\n");
    }
    ASSERT_TRUE(QFile::link(outside, dir.filePath(QStringLiteral("LINKED.INI"))));
    // linked.ini matches LINKED.INI only without case, so the link is not followed and the item
    // reads as absent.
    EXPECT_EQ(Profile::getItem(dir.filePath(QStringLiteral("linked.ini")), QStringLiteral("S"),
                               QStringLiteral("K")),
              std::nullopt);
    EXPECT_EQ(Profile::getItem(dir.filePath(QStringLiteral("LINKED.INI")), QStringLiteral("S"),
                               QStringLiteral("K")),
              QStringLiteral("outside"));
}

TEST_F(ProfileTest, CarriageReturnsEndLinesAndAnOpenHeaderStillOpensItsSection)
{
    struct Case
    {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"CR only", "[A]\rK=1\r[B]\rK=2\r"},
        {"CR only, no last line end", "[A]\rK=1\r[B]\rK=2"},
        {"mixed", "[A]\r\nK=1\n[B]\rK=2\n"},
        {"header without ]", "[A]\nK=1\n[B\nK=2\n"},
        {"header without ], spaces", "[A]\nK=1\n  [ B  \nK=2\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        EXPECT_EQ(Profile::getItem(path, QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("1"));
        EXPECT_EQ(Profile::getItem(path, QStringLiteral("B"), QStringLiteral("K")), QStringLiteral("2"));
        EXPECT_EQ(Profile::readSection(path, QStringLiteral("A")).lines,
                  QStringList({QStringLiteral("K=1")}));
        // sectionNames lists A and B once each, in file order.
        EXPECT_EQ(Profile::sectionNames(path), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    }

    // A write keeps the file's own line ends and writes into the open section.
    write("[A]\rK=1\r[B\rK=2\r");
    // 'b' matches the open header "[B" without case; N=n goes after K=2 with the file's CR
    // endings.
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("b"), QStringLiteral("N"), QStringLiteral("n")));
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("one")));
    // The open header is written back as it was, without an added ']'.
    EXPECT_EQ(contents(), QByteArray("[A]\rK=one\r[B\rK=2\rN=n\r"));
    ASSERT_TRUE(Profile::deleteSection(path, QStringLiteral("B")));
    // B runs to the end of the file, so deleting it removes everything after A's entry.
    EXPECT_EQ(contents(), QByteArray("[A]\rK=one\r"));
}

TEST_F(ProfileTest, NamesThatWouldReadBackAsAnotherSectionOrKeyAreRefused)
{
    write("[A]\nK=1\n");
    const QByteArray before = contents();
    struct Case
    {
        const char *section, *key;
    } cases[] = {
        {"A]B", "K"}, {"A]", "K"},  {"]", "K"},  {"", "K"},   {"  ", "K"},   {"A", ""},
        {"A", "  "},  {"A", "K=x"}, {"A", ";K"}, {"A", "[K"}, {"A\nB", "K"}, {"A", "K\rL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_FALSE(Profile::setItem(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                      QStringLiteral("v")));
        EXPECT_EQ(contents(), before);
    }
    // An empty key is refused by deleteEntry as well.
    EXPECT_FALSE(Profile::deleteEntry(path, QStringLiteral("A"), QString()));
    EXPECT_EQ(contents(), before);
    // "[" inside a name is harmless: the name runs to the first "]".
    ASSERT_TRUE(Profile::setItem(path, QStringLiteral("[X"), QStringLiteral("K"), QStringLiteral("v")));
    // '[' inside a section name is kept as part of the name, so '[x' finds '[X' without case.
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("[x"), QStringLiteral("K")), QStringLiteral("v"));
}

TEST_F(ProfileTest, OddFilesReadWithoutHarm)
{
    QByteArray binary("[S]\nK=v\n");
    // The explicit length 7 keeps the embedded zero byte in the line.
    binary += QByteArray("\x00\x01\xFF\xFE=\x81\n", 7);
    // A 100 KiB value before 'After' shows that reading continues past a very long line; the last
    // line also has no line end.
    binary += "[T]\nLong=" + QByteArray(100 * 1024, 'y') + "\nAfter=1";
    write(binary);
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("T"), QStringLiteral("After")), QStringLiteral("1"));

    // Not UTF-8: read as Windows-1252, where 0x81 is the field separator.
    write("[S]\nSep=a\x81"
          "b\xE9\n");
    // 0x81 comes back as U+0081 and 0xE9 as é, so the whole file was decoded in that one code
    // page.
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("Sep")),
              QString::fromUtf16(u"a\u0081b\u00E9"));

    // Entries before any header belong to no section.
    write("no sections at all\nK=v\n");
    EXPECT_EQ(Profile::getItem(path, QStringLiteral("S"), QStringLiteral("K")), std::nullopt);
    // A missing file reads as absent.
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
    // 'big' finds [Big] without case.
    const SectionRead r = Profile::readSection(path, QStringLiteral("big"));
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.truncated);
    // One byte for the final terminator plus each line's UTF-8 bytes and separator must come to
    // exactly 2048.
    qsizetype bytes = 1;
    for (const QString &line : r.lines)
        bytes += line.toUtf8().size() + 1;
    EXPECT_EQ(bytes, 2048);
    // The cut keeps the start of the section.
    EXPECT_TRUE(r.lines.first().startsWith(QLatin1String("Key0=")));

    write("[Small]\nA=1\nB=2\n");
    const SectionRead small = Profile::readSection(path, QStringLiteral("Small"));
    EXPECT_FALSE(small.truncated);
    EXPECT_EQ(small.lines, QStringList({QStringLiteral("A=1"), QStringLiteral("B=2")}));
    // A missing section reports found as false.
    EXPECT_FALSE(Profile::readSection(path, QStringLiteral("None")).found);
}

} // namespace
