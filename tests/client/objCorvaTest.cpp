/*
 * Tests objCorva, a wrapper that finds a session through a Components registry and forwards its
 * members to that session as Execute calls. The fixture registers a local class under
 * objCorva::kProgId whose factory returns a FakeCorva; its GetSession upper-cases the name and
 * maps both "" and "DEMO" to one FakeSession. FakeSession records each call as
 * "operation|applet|data" and answers from a table keyed first by "operation|data", then by the
 * operation alone. The tests cover what connecting learns, the exact command text of each member,
 * opening and closing tasks, the behaviour with no class or no session, and the text conversions.
 */
#include "automation/objCorva.h"
#include "components/Components.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A session that answers from a table and records every Execute.
class FakeSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userid MEMBER m_userid)
    Q_PROPERTY(QString Password MEMBER m_password)
    Q_PROPERTY(bool SignedOn MEMBER m_signedOn)
public:
    Q_INVOKABLE QString Execute(const QString &operation, const QString &applet_id, const QString &theData)
    {
        calls << operation + u'|' + applet_id + u'|' + theData;
        // Example: Execute("getData", "$SYSTEM", "EXTERNALTASK:DEMO") finds
        // "getData|EXTERNALTASK:DEMO" and answers "T42"; Execute("SessionName", ...) has no
        // specific entry and falls back to "SessionName", answering "DEMO"; an unknown operation
        // answers an empty string.
        return answers.value(operation + u'|' + theData, answers.value(operation));
    }
    Q_INVOKABLE QString ShowApp(const QString &theMode)
    {
        calls << QStringLiteral("ShowApp|") + theMode;
        return QString();
    }

    QStringList calls;
    QHash<QString, QString> answers;
    QString m_userid = QStringLiteral("OPER1");
    // Exposed as the Password property, yet GetPassword must still return an empty string.
    QString m_password = QStringLiteral("Hunter2");
    bool m_signedOn = true;
};

class FakeCorva : public QObject
{
    Q_OBJECT
public:
    explicit FakeCorva(QHash<QString, FakeSession *> sessions) : m_sessions(std::move(sessions)) {}
    Q_INVOKABLE QObject *GetSession(const QString &SessionName)
    {
        // Upper-casing lets "demo" find the session; an unknown name yields null, which leaves the
        // wrapper unconnected.
        return m_sessions.value(SessionName.toUpper());
    }

private:
    QHash<QString, FakeSession *> m_sessions;
};

class objCorvaTest : public ::testing::Test
{
protected:
    // Both paths point nowhere, so only the class added below can be found.
    objCorvaTest() : components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"))
    {
        demo.answers = {{"SessionName", "DEMO"},
                        {"SessionID", "QS00000007"},
                        {"SessionDirectory", "/tmp/demo/"},
                        {"ServerVersionNumber", "1.5"},
                        {"ClientVersionNumber", "6.62"},
                        {"TempDirectory", "/tmp/work/"},
                        {"CorvaPath", "/opt/qc/"},
                        {"getData|EXTERNALTASK:DEMO", "T42"},
                        {"getData|NEWWATASK:DEMO", "W7"},
                        {"getData|GETSESSIONID:W7", "QS00000099"},
                        {"GEXT", "1"},
                        {"Offline", "True"},
                        {"SessionDate", "12/13/2026"}};
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId), [this] {
            // The empty key maps to the same session, so an empty session name reaches "the active
            // session".
            return new FakeCorva({{QString(), &demo}, {QStringLiteral("DEMO"), &demo}});
        });
    }

    FakeSession demo;
    qc::Components components;
};

TEST_F(objCorvaTest, AnEmptyNameTakesTheActiveSessionAndLearnsItsFacts)
{
    objCorva w(components);
    w.setSessionName(QString());
    ASSERT_FALSE(w.objQCpro().isNull());
    // The name comes from the session's own answer, not from the empty name that was set.
    EXPECT_EQ(w.SessionName(), QStringLiteral("DEMO"));
    EXPECT_EQ(w.ProSessionID(), QStringLiteral("QS00000007"));
    EXPECT_EQ(w.SessionDir(), QStringLiteral("/tmp/demo/"));
    EXPECT_DOUBLE_EQ(w.ServerVersionNumber(), 1.5);
    EXPECT_DOUBLE_EQ(w.ClientVersionNumber(), 6.62);
    EXPECT_EQ(w.tempdir(), QStringLiteral("/tmp/work/"));
    EXPECT_EQ(w.CorvaPath(), QStringLiteral("/opt/qc/"));
    EXPECT_FALSE(w.task_id().isValid()); // no task type: no task
    // The session date answer is read as month/day/year.
    EXPECT_EQ(w.GetSessionDate(), QDate(2026, 12, 13));
    EXPECT_TRUE(w.GetOffline());
}

TEST_F(objCorvaTest, MembersSendTheirCommandsAsTheWrapperTableSays)
{
    objCorva w(components);
    w.setSessionName(QStringLiteral("demo"));
    demo.calls.clear();
    w.Execute(QStringLiteral("NEWCOMMAND"), QStringLiteral("ignored"), QStringLiteral("MENU|MAIN"));
    w.LoadDll(QStringLiteral("QCEXIT.CORVAAPPLET"));
    w.LoadDll(QStringLiteral("QCEXIT.CORVAAPPLET"), QStringLiteral("/tmp/x.txt"));
    w.setOAFromFile(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("R"), QStringLiteral("K"));
    w.doClipboardCommand(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"));
    w.LOGCHANGE(1, QStringLiteral("/tmp/log"));
    w.ShowWFAPrefs();
    w.ShowPro();
    // The answer "1" for GEXT converts to the integer 1.
    EXPECT_EQ(w.GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("X")), 1);
    const QStringList expected = {
        "NEWCOMMAND||MENU|MAIN", // mySessionID ("") in place of the caller's applet id
        "LOADDLL|QCEXIT.CORVAAPPLET|",
        "LOADDLL|QCEXIT.CORVAAPPLET|/tmp/x.txt",
        "SETOAFROMFILE||^S^T^R^K^",
        "CLIPBOARD|a|b|c|d",
        "LOGCHANGE|1|/tmp/log",
        "MENUCOMMAND|MENU|PREF|WA|0",
        "ShowApp|",
        "GEXT|$SYSTEM|X",
    };
    EXPECT_EQ(demo.calls, expected);
}

TEST_F(objCorvaTest, AnExternalTaskIsOpenedOnConnectAndClosedOnDisconnect)
{
    objCorva w(components);
    w.setTaskType(QStringLiteral("EXTERNALTASK"));
    w.setSessionName(QStringLiteral("DEMO"));
    // The task id comes from getData with the task type and session name, sent with $SYSTEM as
    // applet id.
    EXPECT_EQ(w.task_id().toString(), QStringLiteral("T42"));
    EXPECT_TRUE(demo.calls.contains(QStringLiteral("getData|$SYSTEM|EXTERNALTASK:DEMO")));
    demo.calls.clear();
    w.Disconnect();
    // Disconnect closes the task with GEXT and EXTERNALTASKCLOSE plus the task id, then drops the
    // session and its name.
    EXPECT_EQ(demo.calls, QStringList{QStringLiteral("GEXT|$SYSTEM|EXTERNALTASKCLOSE:T42")});
    EXPECT_TRUE(w.objQCpro().isNull());
    EXPECT_TRUE(w.SessionName().isEmpty());
    demo.calls.clear();
    w.Disconnect(); // no task, no session: nothing sent
    EXPECT_TRUE(demo.calls.isEmpty());
}

TEST_F(objCorvaTest, AWorkstationTaskTakesItsOwnSessionIdAndATaskOfZeroIsNone)
{
    {
        objCorva w(components);
        w.setTaskType(QStringLiteral("WATASK"));
        w.setSessionName(QStringLiteral("DEMO"));
        // The WATASK type sends NEWWATASK, answered "W7"; GETSESSIONID:W7 then supplies the task's
        // own session id.
        EXPECT_EQ(w.task_id().toString(), QStringLiteral("W7"));
        EXPECT_EQ(w.mySessionID(), QStringLiteral("QS00000099"));
        demo.calls.clear();
        w.Execute(QStringLiteral("SUBMIT"), QString(), QStringLiteral("data"));
        // With a task session id, that id replaces the caller's empty applet id.
        EXPECT_EQ(demo.calls, QStringList{QStringLiteral("SUBMIT|QS00000099|data")});
        demo.calls.clear();
        w.Disconnect();
        EXPECT_EQ(demo.calls, QStringList{QStringLiteral("GEXT|$SYSTEM|CLOSEWATASK:W7")});
        EXPECT_TRUE(w.mySessionID().isEmpty());
    }
    // An answer of "0" means no task was opened, so Disconnect has nothing to close.
    demo.answers.insert(QStringLiteral("getData|EXTERNALTASK:DEMO"), QStringLiteral("0"));
    objCorva w(components);
    w.setTaskType(QStringLiteral("EXTERNALTASK"));
    w.setSessionName(QStringLiteral("DEMO"));
    EXPECT_FALSE(w.task_id().isValid());
    demo.calls.clear();
    w.Disconnect();
    EXPECT_TRUE(demo.calls.isEmpty());
}

TEST_F(objCorvaTest, WithoutAWorkstationOrSessionEveryMemberIsEmptyAndThePasswordIsNeverGiven)
{
    // No class is registered here, so connecting fails and lastError explains why.
    qc::Components none(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
    objCorva orphan(none);
    orphan.setSessionName(QStringLiteral("DEMO"));
    EXPECT_TRUE(orphan.objQCpro().isNull());
    EXPECT_FALSE(orphan.lastError().isEmpty());
    EXPECT_EQ(orphan.Execute(QStringLiteral("SessionName"), QString(), QString()), QString());
    EXPECT_EQ(orphan.GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("X")), 0);
    // Members of an unconnected wrapper return empty or zero, and lastCallFailed tells that apart
    // from a real answer of zero.
    EXPECT_TRUE(orphan.lastCallFailed());
    EXPECT_FALSE(orphan.IsSignedOn());

    objCorva w(components);
    // GetSession returns null for this name, so the wrapper stays unconnected until a known name
    // is set.
    w.setSessionName(QStringLiteral("NOSUCH"));
    EXPECT_TRUE(w.objQCpro().isNull());
    w.setSessionName(QStringLiteral("DEMO"));
    EXPECT_EQ(w.GetUID(), QStringLiteral("OPER1"));
    // An answer of 0 is an answer, not a failure.
    demo.answers.insert(QStringLiteral("GEXT"), QStringLiteral("0"));
    EXPECT_EQ(w.GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("X")), 0);
    EXPECT_FALSE(w.lastCallFailed());
    EXPECT_TRUE(w.IsSignedOn());
    // The session holds a password property, but the wrapper never gives it out.
    EXPECT_EQ(w.GetPassword(), QString());
}

TEST_F(objCorvaTest, SessionStartIsTheConnectTimeOrElseTheSessionDateAtMidnight)
{
    objCorva w(components);
    w.setSessionName(QStringLiteral("DEMO"));
    const struct
    {
        const char *answer;
        QDateTime expected;
    } cases[] = {
        {"2026-12-13T09:30:15.500+01:00",
         QDateTime(QDate(2026, 12, 13), QTime(8, 30, 15, 500), QTimeZone::utc())},
        {"2026-12-13T09:30:15Z", QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15), QTimeZone::utc())},
        {"", QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
        {"yesterday", QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        demo.answers.insert(QStringLiteral("SessionStart"), QString::fromLatin1(c.answer));
        EXPECT_EQ(w.GetSessionStart(), c.expected);
    }
    // Neither answer readable: no time at all.
    demo.answers.insert(QStringLiteral("SessionDate"), QString());
    // With the session date also cleared, the result is an invalid QDateTime.
    EXPECT_FALSE(w.GetSessionStart().isValid());
}

TEST(objCorvaConversionTest, AnswersConvertAsTheSessionWritesThem)
{
    struct Case
    {
        const char *text;
        bool boolean;
        qint16 integer;
    } cases[] = {{"True", true, 0},  {"false", false, 0}, {"1", true, 1},     {"0", false, 0},
                 {"-1", true, -1},   {"", false, 0},      {"junk", false, 0}, {"2.5", true, 2},
                 {"70000", true, 0}, {" 12 ", true, 12}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(objCorva::toBoolean(QString::fromLatin1(k.text)), k.boolean);
        EXPECT_EQ(objCorva::toInteger16(QString::fromLatin1(k.text)), k.integer);
    }
}

} // namespace

#include "objCorvaTest.moc"
