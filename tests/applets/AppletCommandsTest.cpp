// The applet-side command routines: each one call of the session's Execute.
#include "AppletCommands.h"
#include "StandInSession.h"

#include "../support/TextPrinter.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using qcapplet::AppletCommands;

// Each test gets a fresh session and a command object bound to it through
// qc::Component::fromObject, so calls recorded in one test never show up in another.
class AppletCommandsTest : public ::testing::Test
{
protected:
    StandInSession session;
    // commands is declared after session, so it is built after the session it wraps and destroyed
    // before it.
    AppletCommands commands{qc::Component::fromObject(&session)};
};

TEST_F(AppletCommandsTest, EachRoutineSendsOneCommand)
{
    struct Case
    {
        const char *expected;
        // run returns what the routine gave back. Every case expects "1" back and exactly one
        // recorded call equal to expected, with the routine's arguments in the order the host
        // command takes them.
        std::function<QString()> run;
    };
    const Case cases[] = {
        {"Execute|LOCK||x",
         [&] { return commands.execCommand(QStringLiteral("LOCK"), QStringLiteral("x")); }},
        {"Execute|SUBMITCOMMAND|QCPLIST|SAVE",
         [&] { return commands.submitCommand(QStringLiteral("SAVE"), QStringLiteral("QCPLIST")); }},
        {"Execute|NEWCOMMAND|QS0001|WORK",
         [&] { return commands.newCommand(QStringLiteral("WORK"), QStringLiteral("QS0001")); }},
        {"Execute|NEWCOMMAND|NO_HISTORY|WORK",
         [&] { return commands.newCommandNoHistory(QStringLiteral("WORK")); }},
        {"Execute|GETDATA|QCPLIST|LEFT",
         [&] { return commands.getAppletData(QStringLiteral("QCPLIST"), QStringLiteral("LEFT")); }},
        {"Execute|GEXT|$SYSTEM|CLOSE",
         [&] { return commands.gextCommand(QStringLiteral("$SYSTEM"), QStringLiteral("CLOSE")); }},
        {"Execute|TempDirectory||", [&] { return commands.sessionInfo(QStringLiteral("TempDirectory")); }},
        {"Execute|SessionDirectory||",
         [&] { return commands.sessionInfo(QStringLiteral("SessionDirectory")); }},
        {"Execute|CLIPBOARD||LOAD_DLL||", [&] { return commands.loadDllClipboard(); }},
    };
    // Clearing calls before each case means the comparison sees only that routine's call.
    // SCOPED_TRACE puts the expected text into any failure message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        session.calls.clear();
        EXPECT_EQ(c.run(), QStringLiteral("1"));
        EXPECT_EQ(session.calls, QStringList({QString::fromLatin1(c.expected)}));
    }
    // Not a session value: nothing is asked.
    session.calls.clear();
    // A name other than TempDirectory or SessionDirectory returns an empty string and records no
    // call at all.
    EXPECT_EQ(commands.sessionInfo(QStringLiteral("Password")), QString());
    EXPECT_TRUE(session.calls.isEmpty());
}

TEST_F(AppletCommandsTest, TheScratchPadCallsAndAGoneSessionFailQuietly)
{
    // The values are set ahead so scratch_get_values has something to return; with a count of 2
    // only "a" and "b" come back.
    session.values = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    commands.scratch_add_udd_value(QStringLiteral("CUST"), QStringLiteral("4711"));
    EXPECT_EQ(commands.scratch_get_values(QStringLiteral("CUST"), 2), QStringList({"a", "b"}));
    commands.scratch_add_command(QStringLiteral("WORK"), "1", "2", "3", "4");
    // The three scratch routines are recorded in call order, each as its own name followed by its
    // arguments, joined by "|".
    EXPECT_EQ(session.calls, QStringList({"scratch_add_udd_value|CUST|4711", "scratch_get_values|CUST|2",
                                          "scratch_add_command|WORK|1|2|3|4"}));

    // A session object without these members, and no session at all.
    QObject other;
    // Both objects must answer every call with an empty result instead of failing. One is bound to
    // a plain QObject and the other is default-built with no session.
    for (AppletCommands c : {AppletCommands(qc::Component::fromObject(&other)), AppletCommands()}) {
        c.scratch_add_udd_value(QStringLiteral("CUST"), QStringLiteral("1"));
        EXPECT_TRUE(c.scratch_get_values(QStringLiteral("CUST"), 5).isEmpty());
        c.scratch_add_command(QStringLiteral("WORK"), {}, {}, {}, {});
        EXPECT_EQ(c.execCommand(QStringLiteral("LOCK"), QString()), QString());
        EXPECT_EQ(c.loadDllClipboard(), QString());
    }
}

TEST_F(AppletCommandsTest, AnActionIsASubmitOrAMenuCommand)
{
    struct Case
    {
        const char *action;
        bool flagBefore;
        const char *answer;
        const char *expected;
        bool flagAfter;
    };
    // For SUBMIT, the command defaults to ENTR and the applet to empty, and lower case is
    // accepted. An unclosed "(" falls back to those defaults. None of these cases changes the
    // flag. For MENU, the flag goes out as "1" or "0". Afterwards an answer of "1" leaves it true,
    // "0" makes it false, and "" turns false into true.
    const Case cases[] = {
        {"SUBMIT", false, "1", "Execute|SUBMITCOMMAND||ENTR", false},
        {"submit:SAVE", true, "1", "Execute|SUBMITCOMMAND||SAVE", true},
        {"SUBMIT(QCPLIST):OPEN", false, "1", "Execute|SUBMITCOMMAND|QCPLIST|OPEN", false},
        {"SUBMIT(QCPLIST", false, "1", "Execute|SUBMITCOMMAND||ENTR", false},
        {"MENU|FILE|EXIT", true, "1", "Execute|MENUCOMMAND|MENU|FILE|EXIT|1", true},
        {"MENU|FILE|EXIT", false, "0", "Execute|MENUCOMMAND|MENU|FILE|EXIT|0", false},
        {"MENU|VIEW|FIND", true, "0", "Execute|MENUCOMMAND|MENU|VIEW|FIND|1", false},
        {"MENU|VIEW|FIND", false, "", "Execute|MENUCOMMAND|MENU|VIEW|FIND|0", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        session.calls.clear();
        session.answer = QString::fromLatin1(c.answer);
        bool flag = c.flagBefore;
        commands.menuOrSubmitAction(QString::fromLatin1(c.action), flag);
        EXPECT_EQ(session.calls, QStringList({QString::fromLatin1(c.expected)}));
        EXPECT_EQ(flag, c.flagAfter);
    }
}

TEST_F(AppletCommandsTest, AFormIsPlacedInWholeScreenUnitsRoundedHalfToEven)
{
    struct Case
    {
        QSize screen;
        const char *left, *right, *top, *bottom;
        std::optional<QRect> expected;
    };
    // In the first case a 1000-wide screen gives 10 pixels a unit, so left 10 is x 100 and right
    // 60 gives width 500. The 800-high screen gives 8 pixels a unit, so top 5 is y 40 and bottom
    // 55 gives height 400. A top of 0, a bottom of 0.4 or an empty top yields no geometry.
    const Case cases[] = {
        {{1000, 800}, "10", "60", "5", "55", QRect(100, 40, 500, 400)},
        // 12.5 pixels a unit is 12, 13.5 is 14; 10.5 percent is 10, 11.5 is 12.
        {{1250, 1350}, "10.5", "20.5", "11.5", "12.5", QRect(120, 168, 120, 0)},
        {{1000, 800}, "10", "60", "0", "55", std::nullopt},
        {{1000, 800}, "10", "60", "5", "0.4", std::nullopt},
        {{1000, 800}, "10", "60", "", "55", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << ' ' << c.right << ' ' << c.top << ' ' << c.bottom);
        EXPECT_EQ(AppletCommands::formGeometry(c.screen, QString::fromLatin1(c.left),
                                               QString::fromLatin1(c.right), QString::fromLatin1(c.top),
                                               QString::fromLatin1(c.bottom)),
                  c.expected);
    }
}

// Without an explicit name, the applet comes from the form's applet_id property, and LEFT, RIGHT,
// TOP and BOTTOM are asked in that order. All-"0" answers leave the form where it was.
TEST_F(AppletCommandsTest, AFormAsksForItsOwnAppletsPosition)
{
    QWidget form;
    form.setProperty("applet_id", QStringLiteral("QCPLIST"));
    const QRect before = form.geometry();
    session.answer = QStringLiteral("0");
    commands.positionAppletForm(form);
    EXPECT_EQ(session.calls, QStringList({"Execute|GETDATA|QCPLIST|LEFT", "Execute|GETDATA|QCPLIST|RIGHT",
                                          "Execute|GETDATA|QCPLIST|TOP", "Execute|GETDATA|QCPLIST|BOTTOM"}));
    EXPECT_EQ(form.geometry(), before);

    session.calls.clear();
    session.answer = QStringLiteral("10");
    // Answers keyed by exact call text override the default answer, so OTHER reports 10, 50, 10
    // and 60. The form then takes what formGeometry computes for its own screen, which shows the
    // given applet name replaces applet_id.
    session.answers.insert(QStringLiteral("Execute|GETDATA|OTHER|RIGHT"), QStringLiteral("50"));
    session.answers.insert(QStringLiteral("Execute|GETDATA|OTHER|BOTTOM"), QStringLiteral("60"));
    commands.positionAppletForm(form, QStringLiteral("OTHER"));
    const QSize screen = form.screen()->geometry().size();
    EXPECT_EQ(form.geometry(), AppletCommands::formGeometry(screen, "10", "50", "10", "60").value());
}

} // namespace
