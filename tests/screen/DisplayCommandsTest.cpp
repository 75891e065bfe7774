/*
 * Feeds GUI commands and server page directives to a fake session and checks what reaches the fake
 * window and main frame through their logs, and what the session state records. A directive is a
 * list of fields, each preceded by the 0x81 separator; in these cases the first names the page,
 * the second carries a frameset directive, the third frameset HTML, the fourth $CLOSE, and the
 * fifth, when set, a placement under which the page is shown floating. Command names and state
 * values are matched regardless of case.
 */
#include "screen/DisplayCommands.h"

#include "ScreenFakes.h"
#include "config/Preferences.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The session gets the fake frame at construction and the fake window afterwards; ProgramDir and
// sessionDir give commands their own places to resolve files.
class DisplayCommandsTest : public ::testing::Test
{
protected:
    DisplayCommandsTest() : prefs(dir.path() + QStringLiteral("/")), session(app, prefs, &frame)
    {
        app.WorkDir = dir.path(); // as the program names it: no closing "/"
        app.ProgramDir = dir.path() + QStringLiteral("/prog/");
        session.window = &window;
        session.sessionDir = dir.path() + QStringLiteral("/S101/");
    }

    void gui(const QString &command, const QString &data = QString())
    {
        QString d = data;
        session.do_gui_command(command, d);
    }

    // Joins the items into one directive, each prefixed by 0x81: {"A", "B"} becomes separator, A,
    // separator, B, with no trailing separator.
    static QString directive(std::initializer_list<const char *> items)
    {
        QString d;
        for (const char *i : items)
            d += QChar(0x81) + QString::fromUtf8(i);
        return d;
    }

    QTemporaryDir dir;
    AppState app;
    Preferences prefs;
    FakeMainFrame frame;
    FakeWindow window;
    FakeSession session;
};

// While embedded, navigation, menu and fixed cue card commands only update the session state and
// touch neither window nor frame; once no longer embedded, navigate to SESSION reaches the window
// without changing the recorded URL.
TEST_F(DisplayCommandsTest, NavigateBookkeepingHappensEvenWhileEmbeddedAndHidden)
{
    app.Embedded = true;
    gui(QStringLiteral("NAVIGATEFORM"), QStringLiteral("/w/s1.htm"));
    gui(QStringLiteral("SETMENU"), QStringLiteral("/w/menu.ptp"));
    gui(QStringLiteral("CUECARD"), QStringLiteral("HINTS"));
    EXPECT_EQ(session.state.LastFixedCuecard, QStringLiteral("HINTS")); // replayed when shown
    EXPECT_EQ(session.state.lasturl, QStringLiteral("/w/s1.htm"));
    EXPECT_EQ(session.state.thePages.value(QStringLiteral("SESSION")).theFile, QStringLiteral("/w/s1.htm"));
    EXPECT_EQ(session.state.LastMenu, QStringLiteral("/w/menu.ptp"));
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_TRUE(frame.log.isEmpty());

    app.Embedded = false;
    gui(QStringLiteral("navigate"), QStringLiteral("SESSION"));
    EXPECT_EQ(window.log, QStringList{QStringLiteral("Navigate:SESSION")});
    EXPECT_EQ(session.state.lasturl, QStringLiteral("/w/s1.htm"));
}

// The server's ZCXDATE and ZCXTIME set the frame's clock: 01JAN99 with 10:30 gives 1 January 1999
// at 10:30, so the two-digit year 99 is read as 1999. Without a directive the form itself is
// navigated and recorded as the SESSION page.
TEST_F(DisplayCommandsTest, PlainScreenNavigatesTheFormAndSynchronisesTheClock)
{
    session.serverValues[QStringLiteral("ZCXDATE")] = QStringLiteral("01JAN99");
    session.serverValues[QStringLiteral("ZCXTIME")] = QStringLiteral("10:30");
    session.commands.ShowServerPage(QStringLiteral("/w/s1.htm"), QString());
    EXPECT_EQ(window.log, QStringList{QStringLiteral("NavigateForm:/w/s1.htm")});
    EXPECT_EQ(frame.systemdate, QDateTime(QDate(1999, 1, 1), QTime(10, 30)));
    EXPECT_EQ(session.state.thePages.value(QStringLiteral("SESSION")).theFile, QStringLiteral("/w/s1.htm"));
}

// The first page with a frameset directive writes the frameset to a file under WorkDir named
// fr…_MAIN.htm, with tags upper-cased and each frame source replaced by about:blank, switches the
// layout to it and then navigates the named frame; the same frameset again only navigates the
// frame.
TEST_F(DisplayCommandsTest, FramesetIsWrittenOnceThenFramesAreNavigated)
{
    const QString frameset =
        directive({"", "FRAMESET:MAIN", "<frameset><frame name=session src=x.htm></frameset>", "", ""});
    session.commands.ShowServerPage(QStringLiteral("/w/s1.htm"), frameset);
    ASSERT_EQ(window.log.size(), 2);
    ASSERT_TRUE(
        window.log[0].startsWith(QStringLiteral("ChangeLayout:") + app.WorkDir + QStringLiteral("/fr")));
    // Skips the 13 characters of "ChangeLayout:" to get the written file's path.
    const QString file = window.log[0].mid(13);
    EXPECT_TRUE(file.endsWith(QStringLiteral("_MAIN.htm")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<FRAMESET><FRAME NAME=SESSION SRC=about:blank></FRAMESET>\n"));
    EXPECT_EQ(window.log[1], QStringLiteral("NavigateFrame:SESSION,/w/s1.htm"));
    EXPECT_EQ(session.state.currentFrameset, QStringLiteral("MAIN"));
    EXPECT_EQ(session.state.lastFramesUrl, file);

    window.log.clear();
    session.commands.ShowServerPage(QStringLiteral("/w/s2.htm"), frameset);
    EXPECT_EQ(window.log, QStringList{QStringLiteral("NavigateFrame:SESSION,/w/s2.htm")});
}

// A CLEAR frameset directive drops the pages of other frames, here MENU, while POPUP, shown
// floating because it had a placement, stays.
TEST_F(DisplayCommandsTest, ClearDropsOtherFramePagesButKeepsFloatingOnes)
{
    session.commands.ShowServerPage(QStringLiteral("/w/m.htm"), directive({"MENU", "", "", "", ""}));
    session.commands.ShowServerPage(QStringLiteral("/w/p.htm"),
                                    directive({"POPUP", "", "", "", "10,10,200,200"}));
    session.commands.ShowServerPage(QStringLiteral("/w/s.htm"),
                                    directive({"SESSION", "FRAMESET:B:CLEAR", "", "", ""}));
    EXPECT_FALSE(session.state.thePages.contains(QStringLiteral("MENU")));
    EXPECT_TRUE(session.state.thePages.contains(QStringLiteral("POPUP")));
    EXPECT_TRUE(frame.log.contains(QStringLiteral("floatpage:NAVIGATEPAGE,POPUP")));
}

// $CLOSE on the main SESSION page produces no window or frame call, while for a floating page name
// or *ALL it becomes a CLOSEPAGE floating page command.
TEST_F(DisplayCommandsTest, CloseDirectives)
{
    session.commands.ShowServerPage(QStringLiteral("/w/s.htm"), directive({"SESSION", "", "", "", ""}));
    window.log.clear();
    frame.log.clear();
    session.commands.ShowServerPage(QStringLiteral("/w/s.htm"), directive({"SESSION", "", "", "$CLOSE", ""}));
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_TRUE(frame.log.isEmpty());

    session.commands.ShowServerPage(QStringLiteral("/w/p.htm"), directive({"POP", "", "", "", "L"}));
    session.commands.ShowServerPage(QStringLiteral("/w/p.htm"), directive({"POP", "", "", "$CLOSE", ""}));
    session.commands.ShowServerPage(QStringLiteral("/w/p.htm"), directive({"*ALL", "", "", "$CLOSE", ""}));
    EXPECT_EQ(frame.log.mid(frame.log.size() - 2), (QStringList{QStringLiteral("floatpage:CLOSEPAGE,POP"),
                                                                QStringLiteral("floatpage:CLOSEPAGE,*ALL")}));
}

// A page name with a slash fills the named div of the named frame from the file; NAVIGATEFRAME to
// NOPAGE produces no window call.
TEST_F(DisplayCommandsTest, SectionPageFillsADivFromItsFile)
{
    session.commands.ShowServerPage(QStringLiteral("/w/d.htm"),
                                    directive({"SESSION/DETAIL", "", "", "", ""}));
    EXPECT_EQ(window.log, QStringList{QStringLiteral("PopulateDiv:DETAIL,SESSION,/w/d.htm")});
    window.log.clear();
    gui(QStringLiteral("NAVIGATEFRAME"), QStringLiteral("NOPAGE"));
    EXPECT_TRUE(window.log.isEmpty());
}

// "Saved    extra words" is expected to show as "Saved ", while blank text or the end-of-output
// marker shows the pending status instead, and the pending text is cleared by the end. With the
// status bar off the panel keeps its old text.
TEST_F(DisplayCommandsTest, StatusText)
{
    frame.pendingStatus = QStringLiteral("pending");
    const struct
    {
        const char *in;
        const char *shown;
    } cases[] = {{"Saved    extra words", "Saved "}, {"  ", "pending"}, {"@ZQUOR_ENDOUTPUT", "pending"}};
    for (const auto &c : cases) {
        gui(QStringLiteral("UPDATESTATUS"), QString::fromUtf8(c.in));
        EXPECT_EQ(frame.panels.value(QStringLiteral("ZFHSTATUS")), QString::fromUtf8(c.shown)) << c.in;
    }
    EXPECT_TRUE(frame.pendingStatus.isEmpty());
    frame.statusBar = false;
    gui(QStringLiteral("UPDATESTATUS"), QStringLiteral("hidden"));
    EXPECT_EQ(frame.panels.value(QStringLiteral("ZFHSTATUS")), QStringLiteral("pending"));
}

// " busy " and "BUSY" together log a single busy; CONNECTED sets the session READY and the tree
// file under ProgramDir; CONNECTING and DISCONNECT set the caption, and disconnect also logs a
// menu reset and an empty gui entry. Window states arrive upper-cased.
TEST_F(DisplayCommandsTest, States)
{
    gui(QStringLiteral("STATE"), QStringLiteral(" busy "));
    gui(QStringLiteral("STATE"), QStringLiteral("BUSY"));
    EXPECT_EQ(frame.log, QStringList{QStringLiteral("busy")});
    gui(QStringLiteral("STATE"), QStringLiteral("CONNECTED"));
    EXPECT_EQ(session.state.currentState, QStringLiteral("READY"));
    EXPECT_EQ(session.state.treefile, app.ProgramDir + QStringLiteral("qcpro.ptp"));
    gui(QStringLiteral("STATE"), QStringLiteral("CONNECTING"));
    EXPECT_EQ(frame.caption, QStringLiteral("QuorCORVA - Connecting to Demo"));
    gui(QStringLiteral("STATE"), QStringLiteral("DISCONNECT"));
    EXPECT_EQ(frame.caption, QStringLiteral("QuorCORVA - (not connected)"));
    EXPECT_TRUE(frame.log.contains(QStringLiteral("disconnect-menus")));
    EXPECT_TRUE(frame.log.contains(QStringLiteral("gui:,,")));
    gui(QStringLiteral("WINDOWSTATE"), QStringLiteral("tile"));
    EXPECT_EQ(frame.log.last(), QStringLiteral("windowstate:TILE"));
}

// READY republishes the status panel's text through the frame, sets the unnamed panel to Ready and
// logs ready, without changing the status panel.
TEST_F(DisplayCommandsTest, ReadyRefreshesTheStatusPanelsThroughTheMainFrame)
{
    frame.panels[QStringLiteral("ZFHSTATUS")] = QStringLiteral("Work item saved.");
    gui(QStringLiteral("STATE"), QStringLiteral(" ready "));
    EXPECT_EQ(frame.statusShown, QStringList{QStringLiteral("Work item saved.")});
    EXPECT_EQ(frame.panels.value(QStringLiteral("ZFHSTATUS")), QStringLiteral("Work item saved."));
    EXPECT_EQ(frame.panels.value(QString()), QStringLiteral("Ready"));
    EXPECT_EQ(frame.log, QStringList{QStringLiteral("ready")});

    // Only READY asks for it.
    frame.statusShown.clear();
    for (const char *state : {"BUSY", "SIGNED_ON", "SIGNED_OFF", "MOBILE"}) {
        SCOPED_TRACE(state);
        gui(QStringLiteral("STATE"), QString::fromLatin1(state));
        EXPECT_TRUE(frame.statusShown.isEmpty());
    }
}

// The 0x81 separator splits the document path from the data passed with it.
TEST_F(DisplayCommandsTest, NavigateDocSplitsPathAndData)
{
    gui(QStringLiteral("NAVIGATEDOC"), QStringLiteral("/d/x.vbd") + QChar(0x81) + QStringLiteral("DATA"));
    EXPECT_EQ(window.log, QStringList{QStringLiteral("NavigateDoc:/d/x.vbd,DATA")});
}

} // namespace

// Cue card commands read NAME.FIELD values from the host, so OTHER's text is ignored, and the
// fixed and floating commands get the same values; fixed stays false because no FIXED value was
// sent. Closing reads no values, snapshot uses the session's last URL and printing uses its own
// argument.
TEST_F(DisplayCommandsTest, CueCardsAreShownWithTheHostsValuesOfTheirName)
{
    session.getData = {{QStringLiteral("HINT.TEXT"), QStringLiteral("<b>Check the amount</b>")},
                       {QStringLiteral("HINT.TITLE"), QStringLiteral("Hint")},
                       {QStringLiteral("HINT.MINIMIZED"), QStringLiteral("y")},
                       {QStringLiteral("HINT.RIGHT"), QStringLiteral("25")},
                       {QStringLiteral("OTHER.TEXT"), QStringLiteral("not this one")}};
    gui(QStringLiteral("CUECARD"), QStringLiteral("HINT"));
    gui(QStringLiteral("FLOATING CUECARD"), QStringLiteral("HINT"));
    ASSERT_EQ(frame.fixedCards.size(), 1);
    ASSERT_EQ(frame.floatingCards.size(), 1);
    for (const CueCardValues &card : {frame.fixedCards.first(), frame.floatingCards.first()}) {
        EXPECT_EQ(card.appletId, QStringLiteral("HINT"));
        EXPECT_EQ(card.text, QStringLiteral("<b>Check the amount</b>"));
        EXPECT_EQ(card.title, QStringLiteral("Hint"));
        EXPECT_TRUE(card.minimized);
        EXPECT_FALSE(card.fixed);
        EXPECT_EQ(card.right, QStringLiteral("25"));
        EXPECT_TRUE(card.left.isEmpty()); // not sent: empty
    }
    // Closing reads nothing.
    const qsizetype reads = session.callsOf(QStringLiteral("GETDATA")).size();
    gui(QStringLiteral("FLOATING CUECARDCLOSE"), QStringLiteral("HINT"));
    EXPECT_EQ(session.callsOf(QStringLiteral("GETDATA")).size(), reads);
    EXPECT_EQ(frame.log.last(), QStringLiteral("floatcue:CUECARDCLOSE,HINT"));

    session.state.lasturl = QStringLiteral("/w/screen.htm");
    gui(QStringLiteral("FLOATING SNAPSHOT"));
    gui(QStringLiteral("FLOATING PRINTHTML"), QStringLiteral("/w/p.htm"));
    EXPECT_EQ(frame.log.mid(frame.log.size() - 2),
              (QStringList{QStringLiteral("snapshot:/w/screen.htm"), QStringLiteral("print:/w/p.htm")}));
}
