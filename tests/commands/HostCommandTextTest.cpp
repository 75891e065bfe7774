/*
 * Tests HostCommandText's static helpers without a session: command builds the host text from a
 * list, makeSubmit turns posted form text into a submit text, and fieldValue and hasField read
 * names in such a text.
 */
#include "commands/HostCommandText.h"
#include "core/AppState.h"

#include <gtest/gtest.h>

namespace {

QString X(const char *text)
{
    return QString::fromUtf8(text).replace(u'~', QChar(kFieldSeparator));
}

// Items after the fifth are name=value pairs split at the first "=", so NAME=V=2 keeps V=2; a
// blank name drops the pair and a bare word gets an empty value.
TEST(HostCommandTextTest, CommandsFromLists)
{
    const struct
    {
        QStringList list;
        const char *expected;
    } cases[] = {
        {{}, "~f990~~f991~~f992~~f993~~f994~~"},
        {{"GQUA", "MYREPORT"}, "~f990~GQUA~f991~MYREPORT~f992~~f993~~f994~~"},
        {{"GDOO", "1", "2", "3", "4", "NAME=V=2", "=blank", " =x", "FLAG"},
         "~f990~GDOO~f991~1~f992~2~f993~3~f994~4~NAME~V=2~FLAG~~"},
        // The separator inside a value or name never makes a field of its own.
        {{"GQUA", X("A~f990~STOP"), "", "", "", X("N~M=V~W")},
         "~f990~GQUA~f991~Af990STOP~f992~~f993~~f994~~NM~VW~"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostCommandText::command(c.list), X(c.expected)) << c.expected;
}

// The head is added once even when already present, every result ends with a separator, and an
// empty or lone-separator text gives just the head.
TEST(HostCommandTextTest, SubmitTextsGetTheHeadOnceAndEntrForAnEmptyAction)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"~f990~~f991~x~", "~ZFHFORM~ZFHHTML~f990~ENTR~f991~x~"},
        {"~f990~SAVE~A~1", "~ZFHFORM~ZFHHTML~f990~SAVE~A~1~"},
        {"~ZFHFORM~ZFHHTML~f990~~", "~ZFHFORM~ZFHHTML~f990~ENTR~"},
        {"~A~~f990~~f990~~", "~ZFHFORM~ZFHHTML~A~~f990~ENTR~f990~~"}, // only the first f990
        {"~A~f990~B~", "~ZFHFORM~ZFHHTML~A~f990~B~"},                 // a value "f990" is no name
        {"~A~1~f990", "~ZFHFORM~ZFHHTML~A~1~f990~ENTR~"},
        {"", "~ZFHFORM~ZFHHTML~"},
        {"~", "~ZFHFORM~ZFHHTML~"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostCommandText::makeSubmit(X(c.text)), X(c.expected)) << c.text;
}

TEST(HostCommandTextTest, FieldsOfSubmitTexts)
{
    const QString text = X("~ZFHFORM~ZFHHTML~@OPER-ID~demo~@password~pw~EMPTY~");
    // Names match regardless of case, and a field with an empty value still counts as present.
    EXPECT_EQ(HostCommandText::fieldValue(text, QStringLiteral("@PASSWORD")), QStringLiteral("pw"));
    EXPECT_TRUE(HostCommandText::hasField(text, QStringLiteral("empty")));
    // Values are not names, and the head's ZFHFORM is not a field.
    EXPECT_FALSE(HostCommandText::hasField(text, QStringLiteral("demo")));
    EXPECT_FALSE(HostCommandText::hasField(text, QStringLiteral("ZFHFORM")));
}

} // namespace
