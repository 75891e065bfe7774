// The workbench attaching with ChooseSession: what it is told, which session
// becomes its own, and which window opens.
#include "AutomationFixture.h"
#include "components/Component.h"

#include <QFile>

namespace {

// Adds a recording workbench, which ChooseSession receives as the client's reference, and a way to
// set AutoConnect through the preferences file.
class ChooseSessionTest : public AutomationFixture
{
protected:
    // Called by name, as a client does, with the workbench's object as the reference.
    void choose()
    {
        // A new automation object is made for each call over the fixture's shared context, and it
        // is called by member name as an outside client would call it.
        const qc::Component corva = qc::Component::adopt(new CORVA(*context));
        const qc::CallResult r =
            corva.call(QStringLiteral("ChooseSession"), {QVariant::fromValue<QObject *>(&workbench)});
        // A failed assertion here ends only this helper; the calling test goes on, and its own
        // checks then report.
        ASSERT_TRUE(r.ok()) << r.errorString.toStdString();
    }
    void setAutoConnect(const QByteArray &value)
    {
        QFile ini(dir.filePath(QStringLiteral("Corva.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Opening WriteOnly truncates the file, so each case's value replaces the last one;
        // LoadPreferences must follow before the change is seen, which the check below confirms.
        ini.write("[QuorCORVA]\nAutoConnect=" + value + "\n");
        ini.close();
        prefs.LoadPreferences();
        ASSERT_EQ(prefs.autoConnect(), QString::fromLatin1(value));
    }
    RecordingWorkbench workbench;
};

TEST_F(ChooseSessionTest, OneConnectedSessionBecomesTheWorkbenchsOwn)
{
    Session *prod = addSession(QStringLiteral("PROD"), true);
    Session *idle = addSession(QStringLiteral("IDLE"), false);
    // IDLE starts as the workbench's session, so the checks below show the flag moving from it to
    // PROD.
    idle->setWorkbenchConnected(true);
    choose();
    EXPECT_EQ(workbench.told, QStringList({"SessionName||PROD"}));
    EXPECT_TRUE(prod->WorkbenchConnected());
    EXPECT_FALSE(idle->WorkbenchConnected());
    EXPECT_EQ(windows.selections, 0); // not embedded
    EXPECT_EQ(windows.choosers, 0);
    // Any ChooseSession clears the flag, even one that opened no window.
    EXPECT_FALSE(state.FirstChooseSession);
    EXPECT_EQ(context->workbench().object(), &workbench);
}

TEST_F(ChooseSessionTest, WithoutConnectionThePlaceholderIsTheWorkbenchsAndItHearsNoName)
{
    // With no session added, the workbench gets the manager's placeholder.
    Session *placeholder = manager->placeholderSession();
    choose();
    EXPECT_EQ(workbench.told, QStringList({"SessionName||"}));
    EXPECT_TRUE(placeholder->WorkbenchConnected());
    // An unconnected session reports no name either.
    workbench.told.clear();
    addSession(QStringLiteral("IDLE"), false);
    choose();
    EXPECT_EQ(workbench.told, QStringList({"SessionName||"}));
}

TEST_F(ChooseSessionTest, EmbeddedWorkstationConnectsAutomaticallyOnlyTheFirstTime)
{
    struct Case
    {
        const char *name;
        QByteArray autoConnect;
        bool connected;
        bool firstChoose;
        bool expectSelection;
    };
    // When expectSelection is true, the connection selection window opens and there is no
    // automatic connect; only when the window stays shut is the workbench also told Connecting
    // with the partner name. Only the first row connects automatically: a first call, a real
    // partner name and an unconnected session.
    const QList<Case> cases = {
        {"first time, AutoConnect names a partner", "PROD", false, true, false},
        {"AutoConnect NONE counts as empty", "NONE", false, true, true},
        {"AutoConnect none, any case", "none", false, true, true},
        {"not the first ChooseSession", "PROD", false, false, true},
        {"the active session is connected", "PROD", true, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        setAutoConnect(k.autoConnect);
        // These are reset on every pass, since the cases share one fixture and each ChooseSession
        // clears FirstChooseSession.
        state.Embedded = true;
        state.FirstChooseSession = k.firstChoose;
        windows.selections = 0;
        workbench.told.clear();
        Session *s = addSession(QStringLiteral("PROD"), k.connected);
        choose();
        EXPECT_EQ(windows.selections, k.expectSelection ? 1 : 0);
        // A session reports its name only while it is connected, so the unconnected cases expect
        // an empty name.
        const QString name = k.connected ? QStringLiteral("PROD") : QString();
        QStringList expected{QStringLiteral("SessionName||") + name};
        if (!k.expectSelection)
            expected << QStringLiteral("Connecting||PROD");
        EXPECT_EQ(workbench.told, expected);
        EXPECT_FALSE(state.FirstChooseSession);
        // The session is removed at once, so the next case again finds a single PROD session.
        manager->removeSession(s, MgrMain::Deletion::Now);
    }
}

TEST_F(ChooseSessionTest, TwoConnectedSessionsAreOfferedAndTheChoiceIsTold)
{
    state.Embedded = true;
    addSession(QStringLiteral("ONE"), true);
    addSession(QStringLiteral("IDLE"), false);
    Session *two = addSession(QStringLiteral("TWO"), true);
    choose();
    EXPECT_EQ(windows.choosers, 1);
    EXPECT_EQ(windows.chooserNames, QStringList({"ONE", "TWO"}));
    EXPECT_EQ(windows.selections, 0);
    EXPECT_TRUE(workbench.told.isEmpty()); // nothing until the operator chooses
    ASSERT_TRUE(windows.choose);

    windows.choose(QStringLiteral("TWO"));
    EXPECT_TRUE(two->WorkbenchConnected());
    EXPECT_EQ(workbench.told, QStringList({"SessionName||TWO"}));

    // A session that ended while the chooser was open is no choice.
    workbench.told.clear();
    choose();
    // The callback is copied before the removal and then called with the ended session's name;
    // nothing is told and no error reaches the test.
    auto pick = windows.choose;
    manager->removeSession(two, MgrMain::Deletion::Now);
    pick(QStringLiteral("TWO"));
    EXPECT_TRUE(workbench.told.isEmpty());
}

TEST_F(ChooseSessionTest, ChooserOffersAtMostElevenSessions)
{
    QStringList names;
    for (int i = 1; i <= 13; ++i) {
        names << QStringLiteral("S%1").arg(i);
        addSession(names.constLast(), true);
    }
    choose();
    // Of thirteen connected sessions, the chooser lists the first eleven in the order they were
    // added.
    EXPECT_EQ(windows.chooserNames, names.mid(0, CORVA::kMaxChooserSessions));
    EXPECT_EQ(windows.chooserNames.size(), 11);
}

TEST_F(ChooseSessionTest, WorkbenchThatFailsToAnswerChangesNothingElse)
{
    // An object without Execute: the call fails, the session is still the workbench's.
    QObject mute;
    Session *prod = addSession(QStringLiteral("PROD"), true);
    CORVA corva(*context);
    // It is called directly rather than by name, so the workbench's silence cannot show up as a
    // call error; the checks show that the session and the first-call flag changed anyway.
    corva.ChooseSession(&mute);
    EXPECT_TRUE(prod->WorkbenchConnected());
    EXPECT_FALSE(state.FirstChooseSession);
}

} // namespace
