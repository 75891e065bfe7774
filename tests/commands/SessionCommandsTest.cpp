/*
 * Exercises SessionCommands::Execute, which takes an operation, an applet id and data and answers
 * with a string such as "1"/"0", "TRUE"/"FALSE" or a value. The helper sets currentState to READY
 * before every call, so each operation starts from a session able to send. Results are checked in
 * the host's sent list, files under the session directory, prompts, applet calls, windows and
 * notices. Operation names are matched without regard to case throughout.
 */
#include "commands/SessionCommands.h"
#include "CommandFixture.h"

#include <QDir>
#include <QTimeZone>

namespace {

class SessionCommandsTest : public CommandFixture
{
protected:
    QString execute(const QString &operation, const QString &appletId, const QString &data)
    {
        // SUBMIT leaves the state BUSY, so resetting it here keeps earlier calls from affecting
        // later ones.
        session->screen().currentState = QStringLiteral("READY");
        return SessionCommands(*session, *services).Execute(operation, appletId, data);
    }
};

TEST_F(SessionCommandsTest, SubmitGoesOnlyToTheSessionItNames)
{
    // The applet id must name this session (compared without case). Another id is refused with a
    // message and nothing is sent.
    EXPECT_EQ(execute(QStringLiteral("SUBMIT"), QStringLiteral("QS0002"), QStringLiteral("x")),
              QStringLiteral("Invalid session Id"));
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(execute(QStringLiteral("submit"), QStringLiteral("qs0001"), QStringLiteral("x")),
              QStringLiteral("1"));
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].service, QStringLiteral("qs0001"));
    EXPECT_EQ(session->screen().currentState, QStringLiteral("BUSY"));
    // When the host declines the send, SUBMIT answers "0".
    host.answer = false;
    EXPECT_EQ(execute(QStringLiteral("SUBMIT"), QStringLiteral("QS0001"), QStringLiteral("x")),
              QStringLiteral("0"));
}

TEST_F(SessionCommandsTest, MobileSubmitsGoToFilesOfTheirOwn)
{
    // Offline, each SUBMIT writes its data plus a newline to a new file under SessionDir() +
    // "mobile" and sends nothing. Two submits give two files.
    session->setOffLine(true);
    EXPECT_EQ(execute(QStringLiteral("SUBMIT"), QStringLiteral("QS0001"), QStringLiteral("first")),
              QStringLiteral("1"));
    EXPECT_EQ(execute(QStringLiteral("SUBMIT"), QStringLiteral("QS0001"), QStringLiteral("second")),
              QStringLiteral("1"));
    EXPECT_TRUE(host.sent.isEmpty());
    const QDir mobile(session->SessionDir() + QStringLiteral("mobile"));
    const QStringList files = mobile.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    QStringList texts;
    for (const QString &f : files) {
        QFile file(mobile.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        texts << QString::fromUtf8(file.readAll());
    }
    texts.sort();
    EXPECT_EQ(texts, QStringList({"first\n", "second\n"}));
    // "12/31/2026" and "9:05:01 PM" become "12_31_2026_9_05_01PM": slashes and colons turn into
    // underscores, date and time are joined by one, and the space before PM is dropped.
    EXPECT_EQ(SessionCommands::mobileFileName(QStringLiteral("12/31/2026"), QStringLiteral("9:05:01 PM")),
              QStringLiteral("12_31_2026_9_05_01PM"));
}

TEST_F(SessionCommandsTest, OperatorCommandsAndTheirFlags)
{
    // SUBMITCOMMAND to the SESSION frame appends the form fields after ZFHFORM and ZFHHTML, and
    // records that frame.
    form = X("~A~1");
    EXPECT_EQ(execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("SESSION"), QStringLiteral("SAVE")),
              QStringLiteral("1"));
    EXPECT_EQ(host.sent.last().text, X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~A~1~"));
    EXPECT_EQ(frames.last(), QStringLiteral("SESSION"));
    EXPECT_EQ(execute(QStringLiteral("NEWCOMMAND"), QStringLiteral("NO_HISTORY"), QStringLiteral("GQUA")),
              QStringLiteral("1"));
    EXPECT_EQ(host.sent.last().text, X("~f990~GQUA~f991~~f992~~f993~~f994~~"));
    // MENUCOMMAND: theData "0" passes a false flag, anything else a true one.
    EXPECT_EQ(
        execute(QStringLiteral("MENUCOMMAND"), QStringLiteral("MENU|TOOLS|LOGGING"), QStringLiteral("0")),
        QStringLiteral("1"));
    // Both "MENU|TOOLS|LOGGING" and "MENU:TOOLS|LOGGING" reach the menu. The answer is the flag
    // after the call: "1" when LOGGING opened, "0" when it closed.
    EXPECT_EQ(execute(QStringLiteral("MENUCOMMAND"), QStringLiteral("MENU:TOOLS|LOGGING"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(windows, QStringList({"MESSAGELOG:OPEN", "MESSAGELOG:CLOSE"}));

    // Other operations are commands when applet_id is a flag.
    host.sent.clear();
    // Here the applet id must read as a boolean. Empty or "maybe" answers empty and sends nothing.
    // "True" sends with the form, "0" sends the bare command.
    EXPECT_EQ(execute(QStringLiteral("GQUA|R"), QString(), QString()), QString());
    EXPECT_EQ(execute(QStringLiteral("GQUA|R"), QStringLiteral("maybe"), QString()), QString());
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(execute(QStringLiteral("SAVE"), QStringLiteral("True"), QStringLiteral("NO_HISTORY")),
              QStringLiteral("1"));
    EXPECT_TRUE(host.sent.last().text.startsWith(X("~ZFHFORM~ZFHHTML~f990~SAVE~")));
    EXPECT_EQ(execute(QStringLiteral("SAVE"), QStringLiteral("0"), QStringLiteral("NO_HISTORY")),
              QStringLiteral("1"));
    EXPECT_EQ(host.sent.last().text, X("~f990~SAVE~f991~~f992~~f993~~f994~~"));
}

TEST_F(SessionCommandsTest, SendingOperations)
{
    // FORCEGEXT sends forced and GEXT unforced. GEXT16 answers "0" and sends nothing, so four
    // calls leave three texts.
    EXPECT_EQ(execute(QStringLiteral("FORCEGEXT"), QStringLiteral("SVC"), QStringLiteral("t1")),
              QStringLiteral("1"));
    EXPECT_EQ(execute(QStringLiteral("gext"), QStringLiteral("SVC"), QStringLiteral("t2")),
              QStringLiteral("1"));
    EXPECT_EQ(execute(QStringLiteral("GEXT16"), QStringLiteral("SVC"), QStringLiteral("t3")),
              QStringLiteral("0"));
    EXPECT_EQ(execute(QStringLiteral("SETSWITCHES"), QStringLiteral("SVC"), QStringLiteral("YZG2")),
              QStringLiteral("1"));
    ASSERT_EQ(host.sent.size(), 3);
    EXPECT_TRUE(host.sent[0].forced);
    EXPECT_FALSE(host.sent[1].forced);
    // SETSWITCHES is sent wrapped in a GMET command, with the utility call joined by semicolons in
    // the last field.
    const QString d(QChar(0x7f));
    EXPECT_EQ(host.sent[2].text, d + "f990" + d + "GMET" + d + "f991" + d + d + "f992" + d + "@INPUT" + d +
                                     "f993" + d + d + "@GMETPRM1" + d + "GUTL;SETSWITCHES;YZG2" + d);
    // A help file that does not exist answers "0" and prompts.
    EXPECT_EQ(execute(QStringLiteral("WINHELP"), QString(), QStringLiteral("nothere.chm")),
              QStringLiteral("0"));
    EXPECT_EQ(prompter.prompts.last().text, QStringLiteral("Help File Not Found"));
}

TEST_F(SessionCommandsTest, ItemsOnlyInTheWorkstationsOwnFiles)
{
    // Item data starts with the separator and reads |file|section|key, with a fourth field for the
    // value when setting.
    const auto item = [&](const QString &data) {
        return execute(QStringLiteral("GETITEM"), QString(), data);
    };
    EXPECT_EQ(execute(QStringLiteral("SETITEM"), QString(), QStringLiteral("|own.ini|S|K|v1")),
              QStringLiteral("TRUE"));
    EXPECT_EQ(item(QStringLiteral("|own.ini|S|K")), QStringLiteral("v1"));
    // A relative name resolves under ProgramDir, and key lookup ignores case, so the absolute path
    // with key "k" finds the same value.
    EXPECT_EQ(item(u'|' + state.ProgramDir + QStringLiteral("own.ini|S|k")), QStringLiteral("v1"));
    EXPECT_EQ(item(QStringLiteral("|own.ini|S")), QString());
    // Three items write nothing, and say so.
    EXPECT_EQ(execute(QStringLiteral("SETITEM"), QString(), QStringLiteral("|own.ini|S|K")),
              QStringLiteral("FALSE"));
    EXPECT_EQ(item(QStringLiteral("|own.ini|S|K")), QStringLiteral("v1"));
    // Nothing outside the program, work and session directories.
    const QString outside = QFileInfo(dir.path()).absolutePath() + QStringLiteral("/qc-commands-outside.ini");
    // Files outside the allowed directories are refused, whether named absolutely or through "..",
    // and are never created.
    for (const QString &file : {outside, QStringLiteral("../qc-commands-outside.ini")})
        EXPECT_EQ(execute(QStringLiteral("SETITEM"), QString(), u'|' + file + QStringLiteral("|S|K|v")),
                  QStringLiteral("FALSE"));
    EXPECT_FALSE(QFileInfo::exists(outside));
    // A link inside ProgramDir that points outside still reads as empty.
    QFile::link(QStringLiteral("/etc"), state.ProgramDir + QStringLiteral("etc"));
    EXPECT_EQ(item(QStringLiteral("|etc/os-release|x|y")), QString());
    EXPECT_EQ(execute(QStringLiteral("SETITEM"), QString(), QStringLiteral("|S1/s.ini|A|B|C")),
              QStringLiteral("TRUE"));
}

TEST_F(SessionCommandsTest, Questions)
{
    // Before a connection the session has no start time to give.
    EXPECT_EQ(execute(QStringLiteral("SessionStart"), QString(), QString()), QString());
    session->setSessionName(QStringLiteral("LIVE"));
    session->setSessionStart(QDateTime(QDate(2026, 12, 31), QTime(8, 5, 7, 250), QTimeZone(3600)));
    session->setSessionDate(QDate(2026, 12, 31));
    session->setCurVersionNum(1.5);
    host.values.insert(QStringLiteral("ZCXAPP"), QStringLiteral("R"));
    // "getdata" returns the host value named by the data (ZCXAPP). The start time comes back in
    // ISO form with milliseconds and offset, and the date as MM/dd/yyyy. None of these sends
    // anything.
    const struct
    {
        const char *operation;
        QString expected;
    } cases[] = {
        {"ClientVersionNumber", "Release 6.6       [build 6.62.0002 : 01-Nov-00]"},
        {"getdata", "R"},
        {"SessionID", "QS0001"},
        {"SessionName", "LIVE"},
        {"SessionDate", "12/31/2026"},
        {"sessionstart", "2026-12-31T08:05:07.250+01:00"},
        {"ServerVersionNumber", "1.5"},
        {"CorvaPath", state.ProgramDir},
        {"TempDirectory", state.WorkDir},
        {"Offline", "False"},
        {"RUNJAVA", "FALSE"},
        {"TableHistory", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(execute(QString::fromLatin1(c.operation), QString(), QStringLiteral("ZCXAPP")), c.expected)
            << c.operation;
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(SessionCommandsTest, AppletsAndWorkbench)
{
    QStringList applets;
    // The applet host's reply is not passed back: LOADDLL still answers empty.
    appletHost.command = [&](Session &, const QString &a, const QString &c, const QString &d) {
        applets << a + u':' + c + u':' + d;
        return QStringLiteral("ignored");
    };
    services->setAppletHost(&appletHost);
    EXPECT_EQ(execute(QStringLiteral("LOADDLL"), QStringLiteral("X.CORVAAPPLET"), QStringLiteral("d")),
              QString());
    execute(QStringLiteral("PASSDATA"), QStringLiteral("X.CORVAAPPLET"), QStringLiteral("t"));
    execute(QStringLiteral("VIEWREPORT"), QString(), QStringLiteral("r"));
    // LOADDLL maps to FILE and PASSDATA to TAGDATA on the named applet, while VIEWREPORT goes to
    // QCPLIST with MSG27.
    EXPECT_EQ(applets, QStringList({"X.CORVAAPPLET:FILE:d", "X.CORVAAPPLET:TAGDATA:t",
                                    "QCPLIST.CORVAAPPLET:MSG27:r"}));

    // The workbench id is matched without case. Unregistering asks the manager to exit only when
    // the program runs Embedded.
    execute(QStringLiteral("REGISTER"), QStringLiteral("WB"), QString());
    EXPECT_TRUE(services->workbenchRegistered());
    execute(QStringLiteral("UNREGISTER"), QStringLiteral("wb"), QString());
    EXPECT_FALSE(services->workbenchRegistered());
    EXPECT_FALSE(manager->AboutToExit());
    state.Embedded = true;
    execute(QStringLiteral("UNREGISTER"), QStringLiteral("wb"), QString());
    EXPECT_TRUE(manager->AboutToExit());
}

TEST_F(SessionCommandsTest, BookkeepingAsksForNoWindow)
{
    // Recording a command, handing out the history table, the workbench leaving and
    // the host ending windows open nothing: a missing window has nothing to say then.
    useHistory();
    session->check_history_table();
    // Without NO_HISTORY the command is recorded as one row in the history table.
    EXPECT_EQ(execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("GQUA|R1")),
              QStringLiteral("1"));
    EXPECT_EQ(dataServer->GetRecordCount(session->tableHistory()), 1);
    EXPECT_EQ(execute(QStringLiteral("TableHistory"), QString(), QString()), session->tableHistory());
    execute(QStringLiteral("UNREGISTER"), QStringLiteral("WB"), QString());
    services->windowEnd(*session, QStringLiteral("GQUAWINDOWEND:ALL"));
    execute(QStringLiteral("APPLETEXIT"), QStringLiteral("X.CORVAAPPLET"), QString());
    EXPECT_TRUE(windows.isEmpty()) << windows.join(u' ').toStdString();
    // Both history steps and the host's end are announced as notices, even though none of them
    // opens a window.
    EXPECT_EQ(notices, QStringList({"HISTORY", "HISTORY", "SESSIONCHOOSER"}));

    // What the operator asks of an applet is still announced.
    execute(QStringLiteral("LOADDLL"), QStringLiteral("X.CORVAAPPLET"), QStringLiteral("d"));
    EXPECT_EQ(notices.last(), QStringLiteral("X.CORVAAPPLET:FILE"));
}

} // namespace
