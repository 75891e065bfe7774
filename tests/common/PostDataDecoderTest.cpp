/*
 * Checks DecodePostData and UrlDecodeFields. DecodePostData turns a form body of name=value pairs
 * joined by '&' into a string of alternating names and values, each preceded by kFieldSeparator
 * with one more at the end. It also takes an '@ACTION=' pair out of the body into the action
 * argument. UrlDecodeFields undoes '+' and percent escapes, reads invalid UTF-8 as Windows-1252,
 * and leaves broken escapes as they are.
 */
#include "postdata/PostDataDecoder.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qc;

namespace {

// Builds a submit string from its items: separator before each, one at the end.
QString submit(std::initializer_list<const char *> items)
{
    // For example, {"A", "1"} gives separator, A, separator, 1, separator.
    QString s;
    for (const char *item : items)
        s += kFieldSeparator + QString::fromUtf8(item);
    return s + kFieldSeparator;
}

} // namespace

TEST(PostDataDecoderTest, WorkedExample)
{
    // The button's name decodes to "@ACTION=ENTR", so the action is ENTR and the pair itself is
    // dropped.
    QString body = QStringLiteral("CUSTNAME=Smith+%26+Co&@ACTION%3DENTR=Submit&ACCT=7");
    QString action;
    // The escaped "%26" becomes '&' only inside the value, so "Smith & Co" remains one field.
    EXPECT_EQ(DecodePostData(body, action), submit({"CUSTNAME", "Smith & Co", "ACCT", "7"}));
    EXPECT_EQ(action, QStringLiteral("ENTR"));
    // The body is rewritten in place without the action pair, and the other pairs keep their raw
    // encoding.
    EXPECT_EQ(body, QStringLiteral("CUSTNAME=Smith+%26+Co&ACCT=7"));
}

TEST(PostDataDecoderTest, ActionPairForms)
{
    struct Case
    {
        QString body;
        QString action;
        QString result;
    };
    // The marker is found in raw or escaped form and in any case, while the action keeps its own
    // spelling, as "quit" and "F+1" show ("%2B" becomes '+', not a space). An action pair needs no
    // "=value". A body with nothing but the action still yields one separator. An empty body
    // leaves the action as it was.
    const Case cases[] = {
        {QStringLiteral("@ACTION%3DENTR=Submit"), QStringLiteral("ENTR"), QString(kFieldSeparator)},
        {QStringLiteral("%40action%3Dquit=Quit&A=1"), QStringLiteral("quit"), submit({"A", "1"})},
        {QStringLiteral("A=1&@ACTION%3DF%2B1=x"), QStringLiteral("F+1"), submit({"A", "1"})},
        {QStringLiteral("A=1&@ACTION%3DNOEQUALS"), QStringLiteral("NOEQUALS"), submit({"A", "1"})},
        {QString(), QStringLiteral("kept"), QString(kFieldSeparator)},
        // The marker counts only where a name begins: an operator typed "@ACTION=DELE|"
        // into a field before the submit button.
        {QStringLiteral("NOTE=%40ACTION%3DDELE%7Cx&%40ACTION%3DENTR=Submit"), QStringLiteral("ENTR"),
         submit({"NOTE", "@ACTION=DELE|x"})},
        {QStringLiteral("NOTE=@ACTION%3DDELE%7Cx&@ACTION%3DENTR=Submit&B=2"), QStringLiteral("ENTR"),
         submit({"NOTE", "@ACTION=DELE|x", "B", "2"})},
        {QStringLiteral("NOTE=x%40action%3DDELE&@ACTION%3DENTR=Go"), QStringLiteral("ENTR"),
         submit({"NOTE", "x@action=DELE"})},
        // No button: the typed text names no action.
        {QStringLiteral("NOTE=%40ACTION%3DDELE%7C"), QStringLiteral("kept"),
         submit({"NOTE", "@ACTION=DELE|"})},
        {QStringLiteral("NOTE=@ACTION%3DDELE"), QStringLiteral("kept"), submit({"NOTE", "@ACTION=DELE"})},
        // Inside a name, not at its start.
        {QStringLiteral("X%40ACTION%3DDELE=1"), QStringLiteral("kept"), submit({"X@ACTION=DELE", "1"})},
        // At the start of a later name, in both spellings.
        {QStringLiteral("A=1&%40ACTION%3DSAVE=Save&B=2"), QStringLiteral("SAVE"),
         submit({"A", "1", "B", "2"})},
        {QStringLiteral("A=1&@action%3DSAVE=Save"), QStringLiteral("SAVE"), submit({"A", "1"})},
    };
    // The action starts as "kept", so cases that name no action show it untouched.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        QString body = c.body;
        QString action = QStringLiteral("kept");
        EXPECT_EQ(DecodePostData(body, action), c.result);
        EXPECT_EQ(action, c.action);
    }
}

TEST(PostDataDecoderTest, ValuesCannotAddFields)
{
    struct Case
    {
        QString body;
        QString result;
    };
    // An escaped '=' or '&' stays inside the value, but a raw '=' splits it into another field.
    // U+0081 is what UrlDecodeFields writes for '&' and '='. It is removed from values whether it
    // arrives as "%81" read as Windows-1252, as UTF-8 "%C2%81", or raw, so a value cannot add
    // fields.
    const Case cases[] = {
        {QStringLiteral("A=x%3Dy%26z"), submit({"A", "x=y&z"})},
        {QStringLiteral("A=x=y"), submit({"A", "x", "y"})}, // a raw "=" does split
        {QStringLiteral("A=x%81y%C2%81z"), submit({"A", "xyz"})},
        {QStringLiteral("A=x\u0081y"), submit({"A", "xy"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        QString body = c.body;
        QString action;
        EXPECT_EQ(DecodePostData(body, action), c.result);
    }
}

TEST(PostDataDecoderTest, EscapesAndBrokenEscapes)
{
    struct Case
    {
        QString text;
        QString decoded;
    };
    // A lone "%E4" is not valid UTF-8 and becomes ä through Windows-1252. A byte-order mark is
    // kept. A '%' without two hex digits stays literal, so "%%41" keeps the first '%' and decodes
    // "%41" to 'A'. Raw '&' and '=' become U+0081.
    const Case cases[] = {
        {QStringLiteral("%C3%A4+%e2%82%ac"), QStringLiteral("ä €")},
        {QStringLiteral("%E4"), QStringLiteral("ä")}, // not UTF-8: Windows-1252
        {QStringLiteral("%EF%BB%BFx"), QStringLiteral("\uFEFFx")},
        {QStringLiteral("100%"), QStringLiteral("100%")},
        {QStringLiteral("%4"), QStringLiteral("%4")},
        {QStringLiteral("%zz%4g"), QStringLiteral("%zz%4g")},
        {QStringLiteral("%%41"), QStringLiteral("%A")},
        {QStringLiteral("a&b=c"), QStringLiteral("a\u0081b\u0081c")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UrlDecodeFields(c.text), c.decoded);
    }
}
