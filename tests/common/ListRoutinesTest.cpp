/*
 * Covers the list helpers. SplitList splits a delimited string into items. IsLetterOrMarker tells
 * which first characters are not separators. HeaderColumns maps header names to their 1-based
 * positions. ParsePairs turns alternating keys and values into a keyed collection. ReadTaggedFile
 * reads one key and value from each line of a file.
 */
#include "lists/ListRoutines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

TEST(ListRoutinesTest, SplitList)
{
    // U+0081 as the separator lets items contain '|'.
    const QString sep129(QChar(0x81));
    struct Case
    {
        QString text;
        QStringList items;
    };
    // When the text starts with an ASCII letter, '?' or '$', the first character stays in the
    // first item and the split is on '|'. Otherwise the first character is the separator and is
    // dropped. One empty item at the end is dropped, so "||" gives one empty item, "^^^" gives
    // two, and "|" gives none.
    const Case cases[] = {
        {QStringLiteral("|A|B|"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("ABC|D"), {QStringLiteral("ABC"), QStringLiteral("D")}},
        {QStringLiteral("^X^Y"), {QStringLiteral("X"), QStringLiteral("Y")}},
        {QStringLiteral("1a1b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("A||B"), {QStringLiteral("A"), QString(), QStringLiteral("B")}},
        {QStringLiteral("?x|y|"), {QStringLiteral("?x"), QStringLiteral("y")}},
        {QStringLiteral("$x|y"), {QStringLiteral("$x"), QStringLiteral("y")}},
        {QStringLiteral("||"), {QString()}},
        {QStringLiteral("|"), {}},
        {QString(), {}},
        {QStringLiteral("^^^"), {QString(), QString()}},
        {sep129 + QStringLiteral("N") + sep129 + QStringLiteral("a|b") + sep129,
         {QStringLiteral("N"), QStringLiteral("a|b")}},
        {QStringLiteral("\x7f"
                        "a\x7f"),
         {QStringLiteral("a")}},
        // Letters are ASCII only: an accented first letter is a separator.
        {QStringLiteral("éaéb"), {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitList(c.text), c.items);
    }
}

TEST(ListRoutinesTest, IsLetterOrMarker)
{
    for (const char c : {'A', 'Z', 'a', 'z', '?', '$'})
        EXPECT_TRUE(IsLetterOrMarker(QLatin1Char(c))) << c;
    // The characters just outside A–Z and a–z, a digit, '|', U+0081 and accented letters are all
    // rejected.
    for (const char16_t c : {u'@', u'[', u'`', u'{', u'0', u'|', u'\x81', u'é', u'Ä'})
        EXPECT_FALSE(IsLetterOrMarker(QChar(c))) << int(c);
}

TEST(ListRoutinesTest, HeaderColumnsFirstPositionWins)
{
    // The items are Key(1), Value(2), KEY(3) and LastTouched(4). KEY repeats Key without regard to
    // case, so Key keeps position 1 and only three names remain.
    const KeyedCollection<int> columns = HeaderColumns(QStringLiteral("^Key^Value^KEY^LastTouched^"));
    EXPECT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.value(QStringLiteral("key")), 1);
    EXPECT_EQ(columns.value(QStringLiteral("VALUE")), 2);
    EXPECT_EQ(columns.value(QStringLiteral("LastTouched")), 4);
    EXPECT_FALSE(CollectionHasKey(columns, QStringLiteral("missing")));
}

TEST(ListRoutinesTest, ParsePairs)
{
    // Keys match without regard to case, and a repeated key takes the later value.
    const KeyedCollection<QString> later = ParsePairs(QStringLiteral("^NAME^Smith^NAME^Jones^"));
    EXPECT_EQ(later.size(), 1);
    EXPECT_EQ(later.value(QStringLiteral("name")), QStringLiteral("Jones"));

    // The first character separates whatever it is, letters too; a final value
    // needs no closing separator; empty values stay.
    const KeyedCollection<QString> pairs = ParsePairs(QStringLiteral("xAx1xBxxCx3"));
    // Keys and values come back in the order the pairs appear.
    EXPECT_EQ(pairs.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(pairs.values(), (QStringList{QStringLiteral("1"), QString(), QStringLiteral("3")}));

    // A key with no value is present with an empty value, not the default that was passed.
    const KeyedCollection<QString> odd = ParsePairs(QStringLiteral("|K|"));
    EXPECT_TRUE(CollectionHasKey(odd, QStringLiteral("K")));
    EXPECT_EQ(odd.value(QStringLiteral("K"), QStringLiteral("?")), QString());
    EXPECT_TRUE(ParsePairs(QString()).isEmpty());
}

TEST(ListRoutinesTest, ReadTaggedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.txt"));
    // A missing file gives no collection at all, which differs from an empty one.
    EXPECT_FALSE(ReadTaggedFile(path).has_value());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line is split on its own first character. The first item is the key and the third is
    // the value, a repeated key keeps its first value, and CRLF endings and blank lines are
    // accepted. A line with only two items still adds its key, which gives three entries.
    file.write("|STATUS|ignored|Ready|\r\n^TITLE^x^Main^\n\n|STATUS|x|Later|\n|SHORT|only|\n");
    file.close();
    const auto tags = ReadTaggedFile(path);
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(tags->value(QStringLiteral("status")), QStringLiteral("Ready"));
    EXPECT_EQ(tags->value(QStringLiteral("TITLE")), QStringLiteral("Main"));
    EXPECT_TRUE(tags->contains(QStringLiteral("SHORT")));
    EXPECT_EQ(tags->size(), 3);
}
