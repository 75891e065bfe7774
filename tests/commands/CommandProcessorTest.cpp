/*
 * Runs command texts through CommandProcessor::ProcessCommand on the fixture's session and checks
 * what each one becomes. The checks cover the exact text and service sent to the host, a queued
 * pending command, window requests, notices, launches, prompts and saved history rows. Each call
 * builds a new CommandProcessor over the shared services, so nothing carries over inside the
 * processor. The session's screen state does carry over: it turns BUSY after a successful send and
 * makes the next command queue instead of going out, so tests reset it between sends. Every test
 * starts from a fresh fixture, so the recorded lists hold only that test's effects.
 */
#include "commands/CommandProcessor.h"
#include "CommandFixture.h"

#include <QDir>

namespace {

class CommandProcessorTest : public CommandFixture
{
protected:
    // Returns ProcessCommand's result unchanged; the default history argument NO_HISTORY keeps the
    // command out of the history table, as the history test shows.
    int process(const QString &text, bool submit = false,
                const QString &history = QStringLiteral("NO_HISTORY"))
    {
        return CommandProcessor(*services).ProcessCommand(*session, text, submit, history);
    }
    // What one command sent, "" when nothing was sent.
    QString sentFor(const QString &text, bool submit = false,
                    const QString &history = QStringLiteral("NO_HISTORY"))
    {
        // Sets READY first because a BUSY state left by a previous send would queue this command
        // instead of sending it; if a command sends more than once, only its last text is
        // returned.
        host.sent.clear();
        session->screen().currentState = QStringLiteral("READY");
        process(text, submit, history);
        return host.sent.isEmpty() ? QString() : host.sent.last().text;
    }
};

TEST_F(CommandProcessorTest, HostCommandTexts)
{
    // Fields the bracket cases read: CUSTNO is 123, A is "|evil" and B is "x]y". A arrives as
    // "evil" in f991 and B's bracket is kept, so a substituted value never starts a new parameter.
    form = X("~CUSTNO~123~A~|evil~B~x]y");
    // Each command here carries f990 to f994 in order, empty where the text gives fewer parts:
    // "GQUA|MYREPORT|X" fills f990 to f992 only. A "QUOR:" prefix is dropped with case kept, a
    // leading comma makes commas the splitter so "a|b" stays one parameter, and a separator inside
    // a parameter is removed rather than sent as a field.
    const struct
    {
        QString text;
        const char *expected;
    } cases[] = {
        {"GQUA|MYREPORT|X", "~f990~GQUA~f991~MYREPORT~f992~X~f993~~f994~~"},
        {"QUOR:gqua|r", "~f990~gqua~f991~r~f992~~f993~~f994~~"},
        {"XACE:doai", "~f990~AIX~f991~~f992~~f993~~f994~~"},
        {"XACE:GQUA|R", "~f990~GQUA~f991~R~f992~~f993~~f994~~"},
        {",GQUA,a|b", "~f990~GQUA~f991~a|b~f992~~f993~~f994~~"},
        {"|||", "~f990~~f991~~f992~~f993~~f994~~"},
        {"GQUA|" + X("A~f990~STOP"), "~f990~GQUA~f991~Af990STOP~f992~~f993~~f994~~"},
        // Fields in brackets: the current value; values never add list items.
        {"GQUA|MYREPORT|[CUSTNO]", "~f990~GQUA~f991~MYREPORT~f992~123~f993~~f994~~"},
        {"GQUA|[A]|[NONE]|[b]", "~f990~GQUA~f991~evil~f992~~f993~x]y~f994~~"},
        {"GQUA|[CUSTNO", "~f990~GQUA~f991~[CUSTNO~f992~~f993~~f994~~"},
        {"GQUA|]x[CUSTNO]", "~f990~GQUA~f991~]x[CUSTNO]~f992~~f993~~f994~~"},
        {"GQUA|[[CUSTNO]]", "~f990~GQUA~f991~]~f992~~f993~~f994~~"},
        {"GQUA|[A|B]", "~f990~GQUA~f991~~f992~~f993~~f994~~"},
    };
    // In the bracket cases, a field missing from the form gives an empty value and [b] finds B
    // regardless of case, while the unclosed "[CUSTNO" and "]x[CUSTNO]" go as typed; the streamed
    // text names the failing input.
    for (const auto &c : cases)
        EXPECT_EQ(sentFor(c.text), X(c.expected)) << c.text.toStdString();
    // The service is the session ID that SetUp gave, QS0001.
    EXPECT_EQ(host.sent.last().service, QStringLiteral("QS0001"));
}

TEST_F(CommandProcessorTest, EmptyAndHugeTexts)
{
    // An empty text returns 0 and sends nothing.
    EXPECT_EQ(process(QString()), 0);
    EXPECT_TRUE(host.sent.isEmpty());

    // A 100 KiB parameter goes through whole, without truncation.
    const QString big(100 * 1024, u'A');
    EXPECT_EQ(sentFor("GQUA|" + big), X("~f990~GQUA~f991~") + big + X("~f992~~f993~~f994~~"));
    // A long chain of prefixes costs no stack.
    QString chain;
    // 20000 prefixes make 100000 characters, all stripped before GQUA is sent.
    for (int i = 0; i < 20000; ++i)
        chain += QStringLiteral("QUOR:");
    EXPECT_EQ(sentFor(chain + QStringLiteral("GQUA")), X("~f990~GQUA~f991~~f992~~f993~~f994~~"));
    // "XACE" re-enters command processing; a deep nest stops instead of overflowing.
    QString nested;
    for (int i = 0; i < 5000; ++i)
        nested += QStringLiteral("XACE|");
    EXPECT_EQ(sentFor(nested + QStringLiteral("GQUA")), QString());
    // Two nested XACE still reach the host, so the depth at which nesting stops lies between 2 and
    // 5000.
    EXPECT_EQ(sentFor(QStringLiteral("XACE|XACE|GQUA|R")), X("~f990~GQUA~f991~R~f992~~f993~~f994~~"));
}

TEST_F(CommandProcessorTest, PostedFormsAndSubmitMode)
{
    // A value with "&" and spaces, to show that posted values go out unaltered.
    const QString fields = X("~CUSTNAME~Smith & Co~AMOUNT~1~");
    // A button's action with the posted fields; the form is not read again.
    EXPECT_EQ(sentFor(fields, true, QStringLiteral("PENDING_ACTION:SAVE")),
              X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~CUSTNAME~Smith & Co~AMOUNT~1~"));
    EXPECT_TRUE(frames.isEmpty());
    // A blank action sends the posted fields as they are; an empty f990 becomes ENTR.
    EXPECT_EQ(sentFor(X("~f990~~X~1~"), true, QStringLiteral("PENDING_ACTION: ")),
              X("~ZFHFORM~ZFHHTML~f990~ENTR~X~1~"));
    // Without submit, an empty action after a lowercase "pending_action:" sends the posted fields
    // unchanged and without the ZFHFORM head, so the prefix matches regardless of case.
    EXPECT_EQ(sentFor(fields, false, QStringLiteral("pending_action:")), fields);
    // A posted form's first field is never taken as a command of its own.
    EXPECT_EQ(sentFor(X("~RUN~/bin/sh~"), true, QStringLiteral("PENDING_ACTION:")),
              X("~ZFHFORM~ZFHHTML~RUN~/bin/sh~"));
    // The RUN field of that posted form started no program.
    EXPECT_TRUE(launcher.programs.isEmpty());
    // An action naming fields takes their posted values.
    EXPECT_EQ(sentFor(fields, false, QStringLiteral("PENDING_ACTION:GQUA|[AMOUNT]")),
              X("~f990~GQUA~f991~1~f992~~f993~~f994~~CUSTNAME~Smith & Co~AMOUNT~1~"));
    // Substituting [AMOUNT] from the posted fields needed no form read either.
    EXPECT_TRUE(frames.isEmpty());

    // Submit mode reads the form of the frame the history argument names.
    form = X("~A~1~B~2");
    // The sent text is the head, the five command fields, then the read form's pairs closed with a
    // separator.
    EXPECT_EQ(sentFor(QStringLiteral("SAVE"), true, QStringLiteral("INFO")),
              X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~A~1~B~2~"));
    EXPECT_EQ(frames, QStringList({QStringLiteral("INFO")}));
    // An empty history argument still reads the form, and "|" leaves f990 empty, which becomes
    // ENTR.
    EXPECT_EQ(sentFor(QStringLiteral("|"), true, QString()),
              X("~ZFHFORM~ZFHHTML~f990~ENTR~f991~~f992~~f993~~f994~~A~1~B~2~"));
    // Paging and back are plain commands even in submit mode.
    frames.clear();
    // Lowercase pagf stays lowercase and goes out without the head or a form read.
    EXPECT_EQ(sentFor(QStringLiteral("pagf"), true, QString()), X("~f990~pagf~f991~~f992~~f993~~f994~~"));
    EXPECT_TRUE(frames.isEmpty());
}

TEST_F(CommandProcessorTest, SubmitModeKeepsEveryValueOfTheReadFormAndCloses)
{
    // The read form ends with its last value, which may be empty; no form at all is "".
    const struct
    {
        const char *name;
        const char *form;
        const char *sent;
    } cases[] = {
        {"no fields", "", "~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~"},
        {"last value empty", "~A~1~NOTES~", "~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~A~1~NOTES~~"},
        {"only an empty value", "~NOTES~", "~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~NOTES~~"},
        {"last value set", "~A~1", "~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~A~1~"},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form = X(c.form);
        // An empty last value is sent as an empty value plus the closing separator, while an empty
        // form adds nothing after f994.
        EXPECT_EQ(sentFor(QStringLiteral("SAVE"), true, QStringLiteral("SESSION")), X(c.sent));
    }
}

TEST_F(CommandProcessorTest, SignOnIsCapturedAndStopSignsOff)
{
    // The session starts in the pool to show that sign-on keeps it there and the stop sign-off
    // takes it out.
    session->setInPool(true);
    form = X("~@OPER-ID~demo~@PASSWORD~Secret-1");
    // A bare separator submitted with an empty history reads the form, and its @OPER-ID and
    // @PASSWORD values become the session's user id and password.
    sentFor(QString(X("~")), true, QString());
    EXPECT_EQ(session->userid(), QStringLiteral("demo"));
    EXPECT_EQ(session->Password(), QStringLiteral("Secret-1"));
    EXPECT_TRUE(session->InPool());

    // f5p1 and f6p1 are read as user id and password too, replacing the earlier pair.
    form = X("~f5p1~old~f6p1~pw");
    sentFor(QString(X("~")), true, QString());
    EXPECT_EQ(session->userid(), QStringLiteral("old"));
    EXPECT_EQ(session->Password(), QStringLiteral("pw"));

    // A posted operator ID of stop is still sent, but it clears the stored user id and password
    // and takes the session out of the pool.
    EXPECT_EQ(sentFor(X("~@OPER-ID~stop~@PASSWORD~x~"), true, QStringLiteral("PENDING_ACTION:")),
              X("~ZFHFORM~ZFHHTML~@OPER-ID~stop~@PASSWORD~x~"));
    EXPECT_TRUE(session->userid().isEmpty());
    EXPECT_TRUE(session->Password().isEmpty());
    EXPECT_FALSE(session->InPool());
}

TEST_F(CommandProcessorTest, StopKeepsThePoolOnlyForAPoolTest)
{
    session->setInPool(true);
    // STOP with POOLTEST is sent and the session stays pooled; a plain lowercase stop is sent and
    // leaves the pool.
    EXPECT_EQ(sentFor(QStringLiteral("STOP|POOLTEST")), X("~f990~STOP~f991~POOLTEST~f992~~f993~~f994~~"));
    EXPECT_TRUE(session->InPool());
    EXPECT_EQ(sentFor(QStringLiteral("stop")), X("~f990~stop~f991~~f992~~f993~~f994~~"));
    EXPECT_FALSE(session->InPool());
}

TEST_F(CommandProcessorTest, BusyQueuesOneCommandAndRefusesTheNext)
{
    session->screen().currentState = QStringLiteral("BUSY");
    // While BUSY, the first command is built and stored as the pending command, returning 1
    // without a send.
    EXPECT_EQ(process(QStringLiteral("GQUA|1")), 1);
    // A second command finds the slot taken and returns 0; the pending text is still the first
    // one.
    EXPECT_EQ(process(QStringLiteral("GQUA|2")), 0);
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(session->PendingCommand(), X("~f990~GQUA~f991~1~f992~~f993~~f994~~"));
}

TEST_F(CommandProcessorTest, SendingSetsBusyOrBeeps)
{
    // A successful send returns 1 and marks the screen BUSY.
    EXPECT_EQ(process(QStringLiteral("GQUA")), 1);
    EXPECT_EQ(session->screen().currentState, QStringLiteral("BUSY"));
    session->screen().currentState = QStringLiteral("READY");
    // A refused send returns 0, beeps once and leaves the screen READY.
    host.answer = false;
    EXPECT_EQ(process(QStringLiteral("GQUA")), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(session->screen().currentState, QStringLiteral("READY"));

    // With no session ID nothing is sent, and the services ask for the connection selection window
    // with ONLINE.
    session->setMySessionID({});
    host.sent.clear();
    EXPECT_EQ(process(QStringLiteral("GQUA")), 0);
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(windows, QStringList({QStringLiteral("CONNECTSELECTION:ONLINE")}));
}

TEST_F(CommandProcessorTest, HistoryRecordsOperatorCommandsButNoSecrets)
{
    useHistory();
    // Creates the session's history table, whose row count the count lambda reads through the data
    // server.
    session->check_history_table();
    const auto count = [&] { return dataServer->GetRecordCount(session->tableHistory()); };
    // An empty history argument lets the command be recorded.
    process(QStringLiteral("GQUA|R1"), false, QString());
    EXPECT_EQ(count(), 1);
    // Clearing the state after each send keeps the next command from being queued as BUSY.
    session->screen().currentState.clear();
    process(QStringLiteral("GQUA|R2"), false, QStringLiteral("NO_HISTORY"));
    // A button's f990 action is not history; a typed command is.
    session->screen().currentState.clear();
    process(QString(X("~")), true, QStringLiteral("PENDING_ACTION:SAVE"));
    EXPECT_EQ(count(), 1);
    session->screen().currentState.clear();
    // A posted form with &COMMAND counts as an operator command and is recorded.
    process(X("~&COMMAND~GQUA~&PRM1~R3~"), true, QStringLiteral("PENDING_ACTION:"));
    EXPECT_EQ(count(), 2);
    session->screen().currentState.clear();
    // The same kind of form carrying @PASSWORD is not recorded.
    process(X("~&COMMAND~GQUA~@PASSWORD~pw~"), true, QStringLiteral("PENDING_ACTION:"));
    EXPECT_EQ(count(), 2);
    // Recording tells the history window its session; it asks for no window.
    EXPECT_TRUE(windows.isEmpty());
    // One HISTORY notice per recorded row, two in all.
    EXPECT_EQ(notices, QStringList({QStringLiteral("HISTORY"), QStringLiteral("HISTORY")}));
    // Without command access, nothing more is recorded.
    state.NoCommandAccess = true;
    session->screen().currentState.clear();
    process(QStringLiteral("GQUA|R4"), false, QString());
    EXPECT_EQ(count(), 2);
    // Saving writes the table to Historyfname, where the recorded commands appear and the password
    // does not.
    ASSERT_TRUE(dataServer->dbSaveTable(session->tableHistory()));
    QFile f(session->Historyfname());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("R1")) && text.contains(QLatin1String("R3")));
    EXPECT_FALSE(text.contains(QLatin1String("pw")));
}

TEST_F(CommandProcessorTest, PrefixedForms)
{
    QList<QUrl> browsed;
    webPages.browser = [&](const QUrl &u) {
        browsed << u;
        return true;
    };
    services->setWebPages(&webPages);
    // A navigate command with an http URL opens the browser once and returns 1.
    EXPECT_EQ(process(QStringLiteral("NETSCAPE:navigate|Title|0:0:50:50|http://127.0.0.1/a|b")), 1);
    ASSERT_EQ(browsed.size(), 1);
    EXPECT_EQ(browsed[0].host(), QStringLiteral("127.0.0.1"));
    // A file URL reaches no browser; the operator gets the not-found prompt instead.
    process(QStringLiteral("NETSCAPE:navigate|t|p|file:///etc/passwd"));
    EXPECT_EQ(browsed.size(), 1);
    EXPECT_EQ(prompter.prompts.last().text,
              QStringLiteral("Netscape not found.  Make sure its location is on the PATH system variable"));

    // A bare URL becomes a NAVIGATE gui command with the text as typed, case included.
    EXPECT_EQ(process(QStringLiteral("HTTP://127.0.0.1/page")), 1);
    EXPECT_EQ(gui.last(), QStringLiteral("NAVIGATE:HTTP://127.0.0.1/page"));

    // FILE|EXIT returns 0 and marks the manager as about to exit.
    EXPECT_EQ(process(QStringLiteral("MENU:FILE|EXIT")), 0);
    EXPECT_TRUE(manager->AboutToExit());
    process(QStringLiteral("MENU:NOSUCH|X"));
    EXPECT_EQ(prompter.prompts.last().text, QStringLiteral("Not a properly structured MENU command."));
    EXPECT_EQ(prompter.prompts.last().title, QStringLiteral("Error"));
    // The history argument steers the message log: "0" asks to open it and returns 1, "True" asks
    // to close it and returns 0, and a pipe after MENU works like the colon.
    EXPECT_EQ(process(QStringLiteral("MENU:TOOLS|LOGGING"), false, QStringLiteral("0")), 1);
    EXPECT_EQ(process(QStringLiteral("MENU|TOOLS|LOGGING"), false, QStringLiteral("True")), 0);
    EXPECT_EQ(windows, QStringList({QStringLiteral("MESSAGELOG:OPEN"), QStringLiteral("MESSAGELOG:CLOSE")}));
    // host.sent stayed empty through this whole test, so none of these prefixed forms went to the
    // host.
    EXPECT_EQ(process(QStringLiteral("XACE:PRINT")), 0);
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(CommandProcessorTest, HelpReferences)
{
    // The help home ends with a slash, matching how the expected paths below are joined.
    const QString home = dir.path() + QStringLiteral("/help/");
    QDir().mkpath(home + QStringLiteral("prohelp/prohelp"));
    // An empty file is enough for HLPS to show R535.HLP.
    QFile(home + QStringLiteral("R535.HLP")).open(QIODevice::WriteOnly);
    loadPreferences("HelpHome=" + home.toUtf8() + "\n");
    QList<QUrl> shown;
    webPages.help = [&](const QUrl &u) {
        shown << u;
        return true;
    };
    services->setWebPages(&webPages);
    // A page after "?" is taken relative to the prohelp directory, and the history argument "7"
    // comes back as the result.
    EXPECT_EQ(process(QStringLiteral("HELP:prohelp.chm?/x.htm"), false, QStringLiteral("7")), 7);
    // Without a page, the shown file is promain.htm in prohelp/prohelp, and an empty history
    // returns 0.
    EXPECT_EQ(process(QStringLiteral("HELP:PROHELP.CHM"), false, QString()), 0);
    process(QStringLiteral("HLPS"));
    // A page that climbs with ../ is still shown under the home's prohelp directory.
    process(QStringLiteral("HELP:prohelp.chm?/../../../etc/passwd"));
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].toLocalFile(), home + QStringLiteral("prohelp/x.htm"));
    EXPECT_EQ(shown[1].toLocalFile(), home + QStringLiteral("prohelp/prohelp/promain.htm"));
    EXPECT_EQ(shown[2].toLocalFile(), home + QStringLiteral("R535.HLP"));
    EXPECT_TRUE(shown[3].toLocalFile().startsWith(home + QStringLiteral("prohelp")));
    // None of the four shown pages raised a prompt.
    EXPECT_TRUE(prompter.prompts.isEmpty());
    // An absent help file gives the Help File Not Found error.
    process(QStringLiteral("HELP:missing.chm?/x.htm"));
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Help File Not Found"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Error"));
}

TEST_F(CommandProcessorTest, FilesAndProgramsNeverGoThroughAShell)
{
    // A file name with spaces, a semicolon, $( ) and backquotes, which must reach the launcher as
    // one unchanged path.
    const QString odd = dir.path() + QStringLiteral("/a b;rm -rf ~ $(id) `x`.txt");
    EXPECT_EQ(process(QStringLiteral("FILE:") + odd), 1);
    EXPECT_EQ(launcher.documents, QStringList({odd}));
    // A parameter after the path makes the processor ask with Yes and No first; with no queued
    // answer the document still opens.
    process(QStringLiteral("FILE:") + odd + QStringLiteral("|param"));
    EXPECT_EQ(launcher.documents, QStringList({odd, odd}));
    EXPECT_EQ(prompter.prompts.last().buttons, Prompter::Buttons::YesNo);
    // The operator says no: nothing opens.
    prompter.answers << Prompter::Answer::No;
    process(QStringLiteral("FILE:|/tmp/x.doc|--flag"));
    EXPECT_EQ(launcher.documents.size(), 2);

    // Programs run only when the preferences name them, with an argument list.
    process(QStringLiteral("RUN|/bin/sh|-c 'touch x'"));
    // An unlisted RUN starts nothing and shows a warning.
    EXPECT_TRUE(launcher.programs.isEmpty());
    EXPECT_EQ(prompter.prompts.last().icon, Prompter::Icon::Warning);
    // Lists /bin/echo between pipes as the one allowed program.
    loadPreferences("RunPrograms=|/bin/echo|\n");
    // echo resolves to /bin/echo; arguments split at spaces, double quotes group "b c", and
    // "$(id);ls" arrives as one plain argument.
    process(QStringLiteral("RUN|echo|a \"b c\" $(id);ls"));
    ASSERT_EQ(launcher.programs.size(), 1);
    EXPECT_EQ(launcher.programs[0], QStringList({"/bin/echo", "a", "b c", "$(id);ls"}));
    // FILE: naming a listed program starts it as a program rather than opening it as a document.
    process(QStringLiteral("FILE:|/bin/echo|x"));
    EXPECT_EQ(launcher.programs.size(), 2);
    EXPECT_TRUE(host.sent.isEmpty());
    // "RUN" without a program goes to the host.
    EXPECT_EQ(sentFor(QStringLiteral("RUN")), X("~f990~RUN~f991~~f992~~f993~~f994~~"));
}

TEST_F(CommandProcessorTest, LocalActions)
{
    QStringList applets;
    appletHost.command = [&](Session &, const QString &a, const QString &c, const QString &d) {
        applets << a + u':' + c + u':' + d;
        return QString();
    };
    services->setAppletHost(&appletHost);
    const struct
    {
        const char *text;
        const char *window;
    } windowCases[] = {
        {"CACH", "CACHEREVIEW:"}, {"ghie", "HIERARCHY:POINT"},       {"OHIE", "HIERARCHY:OPERATOR"},
        {"IFND", "FIND:"},        {"ACTN|ACTN", "ACTIONCOMPLETER:"}, {"ACTN|RULE", "ACTIONCOMPLETER:RULE"},
    };
    for (const auto &c : windowCases) {
        windows.clear();
        // Window codes match in any case, as ghie shows, and each opens its window and returns 1.
        EXPECT_EQ(process(QString::fromLatin1(c.text)), 1);
        EXPECT_EQ(windows, QStringList({QString::fromLatin1(c.window)})) << c.text;
    }
    process(QStringLiteral("HOME"));
    EXPECT_EQ(gui.last(), QStringLiteral("HOME:"));
    // GSYE goes to the system events applet, not the host: "a||c" becomes the data "|a", and no
    // parameters give empty data.
    process(QStringLiteral("GSYE|a||c"));
    process(QStringLiteral("GSYE"));
    EXPECT_EQ(applets, QStringList({"qcsysevents.corvaapplet:FILE:|a", "qcsysevents.corvaapplet:FILE:"}));
    // Without command access the action windows stay shut.
    state.NoCommandAccess = true;
    windows.clear();
    process(QStringLiteral("ACTN"));
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(host.sent.isEmpty());
    // Rule form methods answer for themselves; without one the host gets it.
    EXPECT_EQ(sentFor(QStringLiteral("RULE|a|b")), X("~f990~RULE~f991~a~f992~b~f993~~f994~~"));
    QStringList ruleParameters;
    ruleForms.method = [&](Session &, const QStringList &p) {
        ruleParameters = p;
        return std::optional<QString>(QStringLiteral("done"));
    };
    services->setRuleForms(&ruleForms);
    // With a rule form method set, gflm is answered locally and nothing is sent.
    EXPECT_EQ(sentFor(QStringLiteral("gflm|a|b")), QString());
    // Parameters reach the method uppercased and padded to four, so "a|b" becomes A, B and two
    // empty strings.
    EXPECT_EQ(ruleParameters, QStringList({"A", "B", "", ""}));
    // TRY with OTHER is still sent, while TRY with FAILBACK sends nothing.
    EXPECT_EQ(sentFor(QStringLiteral("TRY|OTHER")), X("~f990~TRY~f991~OTHER~f992~~f993~~f994~~"));
    EXPECT_EQ(sentFor(QStringLiteral("TRY|FAILBACK")), QString());
}

TEST_F(CommandProcessorTest, GotoWorkbenchStartsItsProgramOrSaysThereIsNone)
{
    // The workbench program is looked for directly in ProgramDir.
    const QString program = state.ProgramDir + QStringLiteral("qcwbench");
    // With the program missing, the command returns 1, prompts with its path and opens no window.
    EXPECT_EQ(process(QStringLiteral("GOTOWB")), 1);
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text,
              QStringLiteral("The workbench cannot be started: this workstation has no workbench program (") +
                  program + u')' + u'.');
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(launcher.programs.isEmpty());

    // A file that is not a program is not started either.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    process(QStringLiteral("gotowb"));
    EXPECT_EQ(prompter.prompts.size(), 2);
    EXPECT_TRUE(launcher.programs.isEmpty());

    // Once the owner may execute the file, it starts with no arguments and no new prompt.
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
    process(QStringLiteral("GOTOWB"));
    EXPECT_EQ(launcher.programs, QList<QStringList>({QStringList{program}}));
    EXPECT_EQ(prompter.prompts.size(), 2);

    // A registered workbench is brought forward instead.
    services->setWorkbenchRegistered(true);
    process(QStringLiteral("GOTOWB"));
    EXPECT_EQ(windows, QStringList({QStringLiteral("WORKBENCH:SHOWAPP")}));
    // WORKBENCH:SHOWAPP is the only window, and no second start happened.
    EXPECT_EQ(launcher.programs.size(), 1);
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(CommandProcessorTest, ASubstitutedPasswordIsNamedForTheTraceAndKeptOutOfTheHistory)
{
    useHistory();
    session->check_history_table();
    // f6p1 and @password hold secrets; f5p1 and CUST do not.
    form = X("~f5p1~demo~f6p1~Hunter2~CUST~77~@password~pw2");
    process(QStringLiteral("GQUA|[f6p1]|[CUST]"), false, QString());
    // The host gets the value; the trace is told it is a secret.
    EXPECT_EQ(host.sent.last().text, X("~f990~GQUA~f991~Hunter2~f992~77~f993~~f994~~"));
    EXPECT_EQ(host.masked, QStringList({QStringLiteral("Hunter2")}));
    session->screen().currentState.clear();
    // A bracket after text still substitutes; @PASSWORD matches @password regardless of case, and
    // F6P1 masks Hunter2 again, giving three masked entries in order.
    process(QStringLiteral("GQUA|x[@PASSWORD]|[CUST]|[F6P1]"), false, QString());
    EXPECT_EQ(host.masked, QStringList({"Hunter2", "pw2", "Hunter2"}));
    // Fields that are no secret are nothing to mask.
    session->screen().currentState.clear();
    process(QStringLiteral("GQUA|[CUST]|[f5p1]"), false, QString());
    EXPECT_EQ(host.masked.size(), 3);

    ASSERT_TRUE(dataServer->dbSaveTable(session->tableHistory()));
    QFile f(session->Historyfname());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(text.contains(QLatin1String("Hunter2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("pw2"))) << text.toStdString();
    // The file still holds demo, so the missing secrets are not explained by an empty table.
    EXPECT_TRUE(text.contains(QLatin1String("demo")));
}

} // namespace
