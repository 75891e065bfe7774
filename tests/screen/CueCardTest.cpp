/*
 * Checks the window-free rules behind cue cards: reading card values through a host callback,
 * turning percent edges and layout strings into twip rectangles, writing each shown card to a
 * numbered HTML file while keeping the number of such files bounded, and deciding which
 * navigations a card lets through or turns into commands. Each check feeds fixed inputs and
 * compares the returned value, so the case tables double as a statement of the rules.
 */
#include "screen/CueCard.h"
#include "screen/CueCardFile.h"
#include "screen/CueNavigation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A screen of 1000 x 500 pixels: one percent is 150 twips across and 75 down.
const QSize kScreen(15000, 7500);

// Builds values with only the four edge strings set; every other field keeps its default.
CueCardValues card(const char *left, const char *top, const char *right, const char *bottom)
{
    CueCardValues c;
    c.left = QString::fromUtf8(left);
    c.top = QString::fromUtf8(top);
    c.right = QString::fromUtf8(right);
    c.bottom = QString::fromUtf8(bottom);
    return c;
}

// read asks for each of the eight fields exactly once, in the order checked below; " y " with its
// spaces still sets fixed, and fields the callback leaves empty stay empty instead of failing.
TEST(CueCardTest, ValuesAreReadByFieldAndMissingOnesAreEmpty)
{
    QStringList asked;
    const CueCardValues c = CueCardValues::read(QStringLiteral("HINT"), [&](const QString &field) {
        asked << field;
        if (field == QLatin1String("FIXED"))
            return QStringLiteral(" y ");
        if (field == QLatin1String("TITLE"))
            return QStringLiteral("Hint");
        return QString();
    });
    EXPECT_EQ(asked, (QStringList{"TEXT", "TITLE", "FIXED", "MINIMIZED", "LEFT", "RIGHT", "TOP", "BOTTOM"}));
    EXPECT_EQ(c.appletId, QStringLiteral("HINT"));
    EXPECT_EQ(c.title, QStringLiteral("Hint"));
    EXPECT_TRUE(c.fixed);
    EXPECT_FALSE(c.minimized);
    EXPECT_TRUE(c.text.isEmpty());
    EXPECT_FALSE(CuePlacement::cueCardRect(c, kScreen)); // no values: no placement
}

// One percent is 150 twips across and 75 down, so the plain case gives left 10 → 1500, top 20 →
// 1500, right 60 → 9000 (width 7500) and bottom 80 → 6000 (height 4500). Edges over 100 stop at
// the screen edge (right 250 → 15000), a left that is negative, fractional, non-numeric or too
// long becomes 0, and a top of 0 or below, a missing bottom or an empty box gives no placement at
// all.
TEST(CueCardTest, FloatingCardPlacementFromPercentEdges)
{
    struct Case
    {
        const char *name;
        CueCardValues card;
        std::optional<QRect> rect;
    };
    const Case cases[] = {
        {"plain", card("10", "20", "60", "80"), QRect(1500, 1500, 7500, 4500)},
        {"spaces around numbers", card(" 10", "20 ", "60", "80"), QRect(1500, 1500, 7500, 4500)},
        {"edges beyond 100 % stop at the screen", card("50", "50", "250", "1000"),
         QRect(7500, 3750, 7500, 3750)},
        {"negative left counts as 0", card("-40", "10", "30", "20"), QRect(0, 750, 4500, 750)},
        {"negative top is 0: no placement", card("10", "-5", "30", "20"), std::nullopt},
        {"top 0: no placement", card("10", "0", "90", "50"), std::nullopt},
        {"bottom missing: no placement", card("10", "10", "90", ""), std::nullopt},
        {"not a number counts as 0", card("x", "10", "50", "20"), QRect(0, 750, 7500, 750)},
        {"fractions are not whole numbers", card("10.5", "10", "50", "20"), QRect(0, 750, 7500, 750)},
        {"right left of left: empty box, no placement", card("60", "10", "20", "20"), std::nullopt},
        {"bottom above top: no placement", card("10", "50", "20", "20"), std::nullopt},
        {"too long to be a number counts as 0", card("99999999999999999999", "10", "20", "20"),
         QRect(0, 750, 3000, 750)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CuePlacement::cueCardRect(c.card, kScreen), c.rect);
    }
}

// The width is the given percent of the frame width: 25 of 12000 is 3000, 150 is clamped to the
// whole 12000, and a negative or empty percent gives no width.
TEST(CueCardTest, FixedPanelWidthIsRightPercentOfTheFrame)
{
    EXPECT_EQ(CuePlacement::fixedPanelWidth(QStringLiteral("25"), 12000), 3000);
    EXPECT_EQ(CuePlacement::fixedPanelWidth(QStringLiteral("150"), 12000), 12000);
    EXPECT_EQ(CuePlacement::fixedPanelWidth(QStringLiteral("-10"), 12000), std::nullopt);
    EXPECT_EQ(CuePlacement::fixedPanelWidth(QString(), 12000), std::nullopt);
}

// A layout is WINDOW, then left, top, right and bottom percents, then an optional style as the
// sixth field; kind and style are matched regardless of case and the style comes back upper-cased.
// 10:10:50:50 gives x 1500, y 750 and a 40 % by 40 % box of 6000 by 3000 twips. Another kind, too
// few fields, a zero top or bottom, or a non-numeric edge gives nothing.
TEST(CueCardTest, PageLayouts)
{
    struct Case
    {
        const char *layout;
        std::optional<QRect> rect;
        const char *style;
    };
    const Case cases[] = {
        {"WINDOW:10:10:50:50", QRect(1500, 750, 6000, 3000), ""},
        {"window:10:10:50:50:modal", QRect(1500, 750, 6000, 3000), "MODAL"},
        {"WINDOW:10:10:50:50:TOPMOST", QRect(1500, 750, 6000, 3000), "TOPMOST"},
        {"WINDOW:10:10:50:50:MODAL:X", QRect(1500, 750, 6000, 3000), ""}, // seven fields: no style
        {"WINDOW:10:0:90:50", std::nullopt, ""},
        {"WINDOW:10:10:90:0", std::nullopt, ""},
        {"FRAME:10:10:50:50", std::nullopt, ""},
        {"WINDOW", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"WINDOW:a:10:b:50", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        const auto layout = CuePlacement::pageLayout(QString::fromUtf8(c.layout), kScreen);
        // ASSERT rather than EXPECT: when presence differs the test stops here, so *c.rect below
        // is only read when an expected rect exists.
        ASSERT_EQ(layout.has_value(), c.rect.has_value());
        if (layout) {
            EXPECT_EQ(layout->rect, *c.rect);
            EXPECT_EQ(layout->style, QString::fromUtf8(c.style));
        }
    }
}

// Each call writes a fresh cue….htm file and returns its path: a fixed BODY opening line with
// colours, the card text unchanged as the second line even when it closes BODY itself or holds a
// script, and a closing line. An empty directory name or a directory that does not exist gives an
// empty path instead of a file.
TEST(CueCardTest, EachShowingWritesANewNumberedFileOfThreeLines)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("<p>Amount \u20ac 5</p></BODY></HTML><script>x()</script>");
    const QString first = CueCardFile::WriteCueCardFile(dir.path(), text);
    const QString second = CueCardFile::WriteCueCardFile(dir.path(), text);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("cue")));
    EXPECT_TRUE(first.endsWith(QLatin1String(".htm")));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0),
              QStringLiteral("<HTML><BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#0000EE\" "
                             "VLINK=\"#551A8B\" ALINK=\"#FF0000\">"));
    EXPECT_EQ(lines.value(1), text);
    EXPECT_EQ(lines.value(2), QStringLiteral("</BODY></HTML>"));
    EXPECT_TRUE(CueCardFile::WriteCueCardFile(QString(), text).isEmpty());
    EXPECT_TRUE(CueCardFile::WriteCueCardFile(dir.filePath(QStringLiteral("missing/dir")), text).isEmpty());
}

// Writing many cards prunes the oldest files so that no more than thirty cue files remain, and the
// newest one written is still among them.
TEST(CueCardTest, AThousandCardsLeaveOnlyTheNewestThirtyFiles)
{
    QTemporaryDir dir;
    QString last;
    for (int i = 0; i < 1000; ++i)
        last = CueCardFile::WriteCueCardFile(dir.path(), QStringLiteral("card %1").arg(i));
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("cue*.htm")}, QDir::Files);
    EXPECT_LE(files.size(), 30);
    EXPECT_GE(files.size(), 29); // the queue is shared with the other tests' files
    EXPECT_TRUE(QFile::exists(last));
}

// Requests are judged against the work directory: its own files and web pages proceed; other local
// paths, directories, climbing out with .., about: pages, snapshots and anything in a fixed card
// are refused; command links, action.quor queries and posted forms are refused but raise a
// command. In a posted body the percent-decoded field @ACTION=SAVE becomes the applet id
// PENDING_ACTION:SAVE and each remaining name and value is preceded by the 0x81 separator, with
// one more closing the data.
TEST(CueCardTest, NavigationInsideCueCards)
{
    using Raise = CueNavigationDecision::Raise;
    const QString work = QStringLiteral("/tmp/corvatmp7");
    const CueNavigation rules(work);
    const QString sep(QChar(0x81));
    struct Case
    {
        const char *name;
        CueNavigationRequest request;
        bool proceed;
        Raise raise;
        QString appletId;
        QString data;
        bool closeSoon = false;
    };
    const auto req = [](const QString &url) {
        CueNavigationRequest r;
        r.url = url;
        return r;
    };
    // A form posted to action.quor; the modal copy only adds the MODAL style, which makes the
    // decision also ask for the card to close soon.
    CueNavigationRequest post = req(QStringLiteral("file:///tmp/corvatmp7/action.quor"));
    post.postBody = QStringLiteral("AMT=5&%40ACTION%3DSAVE=Save");
    CueNavigationRequest modal = post;
    modal.style = QStringLiteral("MODAL");
    CueNavigationRequest snapshot = req(QStringLiteral("file:///tmp/corvatmp7/cue1.htm"));
    snapshot.snapshot = true;
    CueNavigationRequest fixedWeb = req(QStringLiteral("http://example.com/"));
    fixedWeb.fixedCard = true;
    CueNavigationRequest fixedRes = req(QStringLiteral("res://x.dll/page"));
    fixedRes.fixedCard = true;
    const Case cases[] = {
        {"own file", req(QStringLiteral("file:///tmp/corvatmp7/cue3.htm")), true, Raise::Nothing, {}, {}},
        {"file outside the work directory",
         req(QStringLiteral("file:///etc/x.htm")),
         false,
         Raise::Nothing,
         {},
         {}},
        {"climbing out of the work directory",
         req(QStringLiteral("file:///tmp/corvatmp7/../x.htm")),
         false,
         Raise::Nothing,
         {},
         {}},
        {"a directory", req(QStringLiteral("file:///home/")), false, Raise::Nothing, {}, {}},
        {"a directory without its slash", req(QStringLiteral("file:///tmp")), false, Raise::Nothing, {}, {}},
        {"a document is a command",
         req(QStringLiteral("file:///tmp/corvatmp7/report.pdf")),
         false,
         Raise::NewCommand,
         {},
         QStringLiteral("file:///tmp/corvatmp7/report.pdf")},
        {"web page", req(QStringLiteral("http://example.com/a.htm")), true, Raise::Nothing, {}, {}},
        {"about", req(QStringLiteral("about:blank")), false, Raise::Nothing, {}, {}},
        {"command link",
         req(QStringLiteral("MENU:|WORK|QUEU")),
         false,
         Raise::NewCommand,
         {},
         QStringLiteral("MENU:|WORK|QUEU")},
        {"action query",
         req(QStringLiteral("file:///tmp/corvatmp7/action.quor?OPEN")),
         false,
         Raise::NewCommand,
         {},
         QStringLiteral("OPEN")},
        {"action without query",
         req(QStringLiteral("file:///tmp/corvatmp7/action.quor")),
         false,
         Raise::Nothing,
         {},
         {}},
        {"posted form", post, false, Raise::SubmitCommand, QStringLiteral("PENDING_ACTION:SAVE"),
         sep + QStringLiteral("AMT") + sep + QStringLiteral("5") + sep},
        {"posted form in a modal page", modal, false, Raise::SubmitCommand,
         QStringLiteral("PENDING_ACTION:SAVE"), sep + QStringLiteral("AMT") + sep + QStringLiteral("5") + sep,
         true},
        {"snapshot", snapshot, false, Raise::Nothing, {}, {}},
        {"fixed card, web", fixedWeb, false, Raise::Nothing, {}, {}},
        {"fixed card, resource", fixedRes, false, Raise::Nothing, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CueNavigationDecision d = rules.InterceptCueNavigation(c.request);
        EXPECT_EQ(d.proceed, c.proceed);
        EXPECT_EQ(d.raise, c.raise);
        EXPECT_EQ(d.appletId, c.appletId);
        EXPECT_EQ(d.data, c.data);
        EXPECT_EQ(d.closeSoon, c.closeSoon);
    }
}

} // namespace
