/*
 * Tests PageDirective::parse, which splits a separator-led directive into trimmed items, and
 * PrepareFramesetHtml, which rewrites a frameset page before it is shown.
 */
#include "screen/PageDirective.h"

#include <gtest/gtest.h>

namespace {

// Puts the separator before each item, so {"a","b"} gives sep a sep b.
QString directive(std::initializer_list<const char *> items)
{
    QString d;
    for (const char *i : items)
        d += QChar(0x81) + QString::fromUtf8(i);
    return d;
}

TEST(PageDirectiveTest, ShortDirectiveIsAPlainScreen)
{
    // One separator and two letters are too short to hold items, so the directive counts as a
    // plain screen.
    EXPECT_TRUE(PageDirective::parse(QString(QChar(0x81)) + "ab").plain);
}

TEST(PageDirectiveTest, ItemsAreTrimmedAndAnEmptyPageIsTheSessionPage)
{
    // The first item is blank, so the page name falls back to SESSION; the second,
    // FRAMESET:MAIN:CLEAR, gives the frameset name and option once trimmed.
    const PageDirective d =
        PageDirective::parse(directive({" ", " FRAMESET:MAIN:CLEAR ", "<html/>", "", ""}));
    EXPECT_FALSE(d.plain);
    EXPECT_EQ(d.pageName, QStringLiteral("SESSION"));
    EXPECT_EQ(d.framesetName, QStringLiteral("MAIN"));
    EXPECT_EQ(d.framesetOption, QStringLiteral("CLEAR"));
    EXPECT_FALSE(d.close);
}

TEST(PageDirectiveTest, AllWithCloseClosesEveryFloatingPage)
{
    EXPECT_TRUE(PageDirective::parse(directive({"*ALL", "", "", "$CLOSE", ""})).closesAllFloating());
    // Without $CLOSE in its place, *ALL alone does not close floating pages.
    EXPECT_FALSE(PageDirective::parse(directive({"*ALL", "", "", "", "x"})).closesAllFloating());
}

TEST(PageDirectiveTest, FramesetSourcesBecomeBlankAndTheElementUpperCase)
{
    const QString html = QStringLiteral("<html><head><title>t</title></head>"
                                        "<frameset rows=\"50%,50%\"><frame name=\"session\" src=\"a b.htm\">"
                                        "<frame name=menu src=menu.htm></frameset></html>");
    // Every frame src becomes about:blank, and the frameset and frame tags, their attribute names
    // and the frame names are upper-cased, while other tags and the rows value stay as written.
    EXPECT_EQ(PrepareFramesetHtml(html),
              QStringLiteral("<html><head><title>t</title></head>"
                             "<FRAMESET ROWS=\"50%,50%\"><FRAME NAME=\"SESSION\" SRC=\"about:blank\">"
                             "<FRAME NAME=MENU SRC=about:blank></FRAMESET></html>"));
}

TEST(PageDirectiveTest, TextWithoutAFramesetStaysAsItIs)
{
    // Without a frameset, src= in plain text is left alone.
    EXPECT_EQ(PrepareFramesetHtml(QStringLiteral("<p>src=x</p>")), QStringLiteral("<p>src=x</p>"));
}

} // namespace
