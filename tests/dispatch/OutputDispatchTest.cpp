// The output dispatch: each record to its effect, with a stand-in host library
// that logs what is sent to the host and traced.
#include "dispatch/OutputDispatch.h"

#include "../support/TextPrinter.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "stores/clsDataServer.h"

#include "../support/QuietManagerHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Client whose callbacks do nothing and whose sendToHost returns 0; it lets comm.initialize run
// without any window behind it.
struct NoClient : QccommClient
{
    int sendToHost(const QString &, const QByteArray &) override { return 0; }
    void signOnRequested() override {}
    void windowEnd(const QString &, int) override {}
};

// What one dispatched record did: what the dispatch and the session announced,
// and what went to the host library (sends and trace lines).
struct Effects
{
    // One entry per signal in the order emitted, prefixed "gui:", "command:", "applet:" or
    // "unhandled:" to tell the sources apart.
    QStringList shown;
    // Only the log lines written during this one dispatch, with empty lines dropped.
    QStringList host;
};

// Every test gets a fresh temporary directory holding the program directory, the work directory
// and the call log. Members are built in declaration order, and dir must come first: prefs,
// connections and data use its path, manager holds references to the members before it, and
// dispatch holds manager.
class OutputDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.ProgramDir = dir.path() + QStringLiteral("/program/");
        ASSERT_TRUE(QDir().mkpath(state.ProgramDir));
        // The call target library sits in the program directory so the "library call" case can
        // load it by plain file name.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/libqccalltarget.so"),
                                state.ProgramDir + QStringLiteral("libqccalltarget.so")));
        state.WorkDir = dir.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(state.WorkDir));
        // Set before initialize so every send and trace line lands in calls.log under the test's
        // own directory; FAKE_QCCOMM_OPER is cleared so no value from the outer environment
        // reaches the run.
        qputenv("FAKE_QCCOMM_LOG", dir.filePath(QStringLiteral("calls.log")).toLocal8Bit());
        qunsetenv("FAKE_QCCOMM_OPER");
        // An ASSERT failing in SetUp stops the test before its body runs.
        ASSERT_TRUE(comm.initialize(QStringLiteral(FAKE_PROGRAM_DIR), state.WorkDir, nullptr, &client));
    }
    void TearDown() override { comm.EndCommunications(); }

    // A description table as the host's library writes it into the work directory.
    void writeDescription(const QString &stem, const QList<QPair<QString, QString>> &rows)
    {
        // Two header lines, then one row per pair. Each row opens and closes with kFieldSeparator
        // and carries LastTouched 1, e.g. ("@P1","one") becomes sep @P1 sep one sep 1 sep and a
        // newline.
        QString text = QStringLiteral("#DataServer Version: 1.1\n^udd^value^LastTouched^\n");
        for (const auto &[udd, value] : rows)
            text += kFieldSeparator + udd + kFieldSeparator + value + kFieldSeparator + QStringLiteral("1") +
                    kFieldSeparator + QLatin1Char('\n');
        // Named stem.txt in the work directory; a DLL32 record names the stem in its APPLETDATA.
        QFile f(state.WorkDir + u'/' + stem + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QByteArray hostLog() const
    {
        QFile f(dir.filePath(QStringLiteral("calls.log")));
        // A log not yet written reads as empty, so the offset before the first send is 0.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Effects dispatchRecord(Session &session, const QString &text)
    {
        Effects e;
        // The log grows across every case of a test, so only the bytes past this offset belong to
        // this record.
        const qsizetype before = hostLog().size();
        QList<QMetaObject::Connection> links;
        // The connections are kept so they can be dropped before e goes out of scope; left
        // connected, the lambdas would write into a dead local on the next dispatch.
        links << QObject::connect(&session, &Session::guiCommand, [&](const QString &c, const QString &d) {
            e.shown << QStringLiteral("gui:") + c + u'|' + d;
        });
        links << QObject::connect(&dispatch, &OutputDispatch::hostCommand, [&](Session *, const QString &c) {
            e.shown << QStringLiteral("command:") + c;
        });
        links << QObject::connect(&dispatch, &OutputDispatch::appletData,
                                  [&](Session *, const QString &applet, const QString &data) {
                                      e.shown << QStringLiteral("applet:") + applet + u'|' + data;
                                  });
        links << QObject::connect(&dispatch, &OutputDispatch::unhandled,
                                  [&](Session *, const OutputRecord &r) {
                                      e.shown << QStringLiteral("unhandled:") + r.kind + u'/' + r.object;
                                  });
        // Only signals emitted while this call runs are collected; anything emitted after it
        // returns is missed.
        dispatch.dispatch(session, OutputRecord::parse(text));
        for (const auto &link : links)
            QObject::disconnect(link);
        const QString sent = QString::fromUtf8(hostLog().mid(before));
        // A write with no trailing newline still gives its last line, and blank lines give no
        // entry.
        e.host = sent.split(u'\n', Qt::SkipEmptyParts);
        return e;
    }

    QTemporaryDir dir;
    AppState state;
    NoClient client;
    objQCCOMM comm;
    RecordingPrompter prompter;
    // Preferences read and write under the temporary directory, so no test touches a real user's
    // settings.
    Preferences prefs{dir.path()};
    qcws::ConnectionFile connections{dir.filePath(QStringLiteral("Connect.ini"))};
    qcws::clsDataServer data{qcws::TablePathPolicy({dir.path()})};
    QuietManagerHost managerHost;
    // The manager gets the state, comm, preferences, prompter, connection file and table store as
    // one bundle, with managerHost serving both host roles.
    MgrMain manager{{state, comm, prefs, prompter, connections, data}, managerHost, managerHost};
    OutputDispatch dispatch{state, comm, manager, prompter};
};

// "|name|value|...|" with the names and values given in turn.
QString record(std::initializer_list<const char *> fields)
{
    QString text = QStringLiteral("|");
    for (const char *f : fields)
        text += QString::fromUtf8(f) + u'|';
    return text;
}

TEST_F(OutputDispatchTest, EachRecordHasItsEffect)
{
    // "join" is the description the "library call" case loads: two parameters, one and two, sent
    // to call_join2 in the copied library.
    writeDescription(QStringLiteral("join"), {{"@DLLNAME", "libqccalltarget.so"},
                                              {"@FUNCTIONNAME", "call_join2"},
                                              {"@PARAMCOUNT", "2"},
                                              {"@RETURNTYPE", "BUFFERANDSIZE"},
                                              {"@P1", "one"},
                                              {"@P2", "two"}});
    // libnope.so is absent from the program directory, so its case expects load error code 2 and
    // the notFound text.
    writeDescription(QStringLiteral("nolib"), {{"@DLLNAME", "libnope.so"}, {"@FUNCTIONNAME", "f"}});
    // A path instead of a plain file name is refused before any load, with error code 13 in the
    // expected status.
    writeDescription(QStringLiteral("bypath"),
                     {{"@DLLNAME", "/usr/lib/libc.so.6"}, {"@FUNCTIONNAME", "abort"}});
    // S1.htm lets the "screen" case pass, its full work-directory path appearing in
    // SHOWSERVERPAGE.
    QFile screen(state.WorkDir + QStringLiteral("/S1.htm"));
    ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
    screen.write("<html><body>screen</body></html>");
    screen.close();
    // A screen file the host could never write itself: a link out of the work directory.
    QFile elsewhere(dir.filePath(QStringLiteral("elsewhere.htm")));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.close();
    // OUT.htm is a plain name inside the work directory, but as a link leading out of it the
    // screen is refused just like "../x".
    ASSERT_TRUE(QFile::link(elsewhere.fileName(), state.WorkDir + QStringLiteral("/OUT.htm")));

    // A menu file the host library wrote into the work directory.
    QFile menu(state.WorkDir + QStringLiteral("/WORK.PTP"));
    // An empty WORK.PTP is enough: the menu case only expects SETMENU to name its full path.
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.close();

    const QString notFound =
        QStringLiteral("not found in the program directory or the configured library directory");
    // Copied into a local so the case table below can build expected strings from it.
    const QString workDir = state.WorkDir;
    struct Case
    {
        const char *name;
        QString text;
        double version; // the host's version: below 1.4 some records also end the exchange
        QStringList shown;
        QStringList host;
        // The bSetReady value expected once the record has been dispatched.
        bool setReady;
    };
    // Each case is dispatched on its own fresh session. Kinds are matched case-sensitively:
    // "zfhstatus" and an unknown kind emit nothing, not even unhandled. The version splits
    // GQUAPOP: at 1.3 it also sends an unlock naming the task id set below and emits STATE|READY,
    // but at 1.4 it does not. Refused screen names show a status and log a REFUSED line. "a/b" is
    // built with kFieldSeparator inside the value, and only the text before it appears in the
    // message. "../work/join" resolves back to the work directory yet is still refused, with no
    // library named.
    const Case cases[] = {
        {"status without final delimiter",
         QStringLiteral("|OBJECTTYPE|ZFHSTATUS|APPLETDATA|Working"),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|Working")},
         {},
         true},
        {"status for the program only",
         record({"OBJECTTYPE", "ZFHSTATUS", "APPLETDATA", "@ZQUOR_ENDOUTPUT"}),
         1.4,
         {},
         {},
         true},
        {"host command",
         QStringLiteral("~OBJECTTYPE~CORVACOMMAND~APPLETID~IDIS|A1~"),
         1.4,
         {QStringLiteral("command:IDIS|A1")},
         {},
         false},
        {"cue card",
         record({"OBJECTTYPE", "CUECARD", "APPLETID", "CC1"}),
         1.4,
         {QStringLiteral("gui:FLOATING CUECARD|CC1"), QStringLiteral("gui:HOME|CC1")},
         {},
         true},
        {"report pop-up from an old host unlocks",
         record({"OBJECTTYPE", "GQUAPOP", "APPLETID", "R1#2", "APPLETDATA", "rows"}),
         1.3,
         {QStringLiteral("unhandled:GQUAPOP/R1#2"), QStringLiteral("gui:STATE|READY")},
         {QStringLiteral("GEXT|$SYSTEM|UNLOCK:QT7")},
         false},
        {"report pop-up from a newer host",
         record({"OBJECTTYPE", "GQUAPOP", "APPLETID", "R1#2", "APPLETDATA", "rows"}),
         1.4,
         {QStringLiteral("unhandled:GQUAPOP/R1#2")},
         {},
         false},
        {"report window record does not unlock",
         record({"OBJECTTYPE", "GQUA", "APPLETID", "R1"}),
         1.3,
         {QStringLiteral("unhandled:GQUA/R1")},
         {},
         false},
        {"timer",
         record({"OBJECTTYPE", "TIMER", "APPLETID", "T1"}),
         1.4,
         {QStringLiteral("unhandled:TIMER/T1")},
         {},
         false},
        {"kind outside the table", record({"OBJECTTYPE", "NOSUCH", "APPLETID", "X"}), 1.3, {}, {}, false},
        {"kind in another case", record({"OBJECTTYPE", "zfhstatus", "APPLETDATA", "x"}), 1.3, {}, {}, false},
        {"screen",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZFHHTML", "APPLETDATA", "S1"}),
         1.3,
         {QStringLiteral("gui:SHOWSERVERPAGE|") + workDir + QStringLiteral("/S1.htm")},
         {},
         true},
        {"screen named up out of the work directory",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZFHHTML", "APPLETDATA", "../x"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|Screen not shown: file name leaves the work directory: ../x")},
         {QStringLiteral("LOG_EVENT|ZFHHTML|REFUSED|file name leaves the work directory: ../x")},
         false},
        {"screen named by an absolute path",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZFHHTML", "APPLETDATA", "/etc/x"}),
         1.3,
         {QStringLiteral("gui:UPDATESTATUS|Screen not shown: absolute file name: /etc/x")},
         {QStringLiteral("LOG_EVENT|ZFHHTML|REFUSED|absolute file name: /etc/x")},
         true},
        {"screen named in a folder",
         QStringLiteral("|OBJECTTYPE|ZFHFORM|APPLETID|ZFHHTML|APPLETDATA|a/b") + QChar(kFieldSeparator) +
             QStringLiteral("SESSION|"),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|Screen not shown: not a plain file name: a/b")},
         {QStringLiteral("LOG_EVENT|ZFHHTML|REFUSED|not a plain file name: a/b")},
         false},
        {"screen whose file links out of the work directory",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZFHHTML", "APPLETDATA", "OUT"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|Screen not shown: file name leaves the work directory: OUT")},
         {QStringLiteral("LOG_EVENT|ZFHHTML|REFUSED|file name leaves the work directory: OUT")},
         false},
        {"command form",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZPDCMND", "APPLETDATA", "F1"}),
         1.3,
         {QStringLiteral("unhandled:ZFHFORM/ZPDCMND")},
         {},
         true},
        {"old style menu from an old host",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZPDMDSPH"}),
         1.3,
         {QStringLiteral("gui:UPDATESTATUS|Old style HTML GMENUs (ZFHFORM=ZPDMDSPH) are not supported.")},
         {},
         true},
        {"old style menu from a newer host",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ZPDMDSPH"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|Old style HTML GMENUs (ZFHFORM=ZPDMDSPH) are not supported.")},
         {},
         false},
        {"library call",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "DLL32", "APPLETDATA", "join"}),
         1.3,
         {QStringLiteral("gui:UPDATESTATUS|[2]one,two#1000")},
         {},
         false},
        {"library call to a missing library",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "DLL32", "APPLETDATA", "nolib"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|DLL load failure on libnope.so Error Code = 2")},
         {QStringLiteral("LOG_EVENT|DLL32|DLL load failure on libnope.so Error Code = 2|") + notFound},
         false},
        {"library call naming a path",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "DLL32", "APPLETDATA", "bypath"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|DLL load failure on /usr/lib/libc.so.6 Error Code = 13")},
         {QStringLiteral("LOG_EVENT|DLL32|DLL load failure on /usr/lib/libc.so.6 Error Code = 13|refused: "
                         "only a plain library file name is allowed")},
         false},
        {"library call whose description is outside the work directory",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "DLL32", "APPLETDATA", "../work/join"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|DLL load failure on  Error Code = 2")},
         {QStringLiteral("LOG_EVENT|DLL32|DLL load failure on  Error Code = 2|no library named")},
         false},
        {"applet target",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "GVBOBJECT=Orders.Form1 x", "APPLETDATA", "d"}),
         1.3,
         {QStringLiteral("applet:Orders.Form1|d")},
         {},
         false},
        {"applet target on a local page",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "gvbobject=P1 file:///w/p.htm", "APPLETDATA", "d"}),
         1.3,
         {QStringLiteral("applet:P1|d"), QStringLiteral("gui:STATE|READY")},
         {},
         false},
        {"menu file the host wrote",
         record({"OBJECTTYPE", "GACEDATA", "APPLETID", "MENU", "APPLETDATA", "MENUFILE:WORK.PTP"}),
         1.4,
         {QStringLiteral("gui:SETMENU|") + workDir + QStringLiteral("/WORK.PTP")},
         {},
         false},
        {"menu file outside the menu folders",
         record({"OBJECTTYPE", "GACEDATA", "APPLETID", "MENU", "APPLETDATA", "MENUFILE:/etc/passwd"}),
         1.4,
         {QStringLiteral("gui:UPDATESTATUS|Menu not found:/etc/passwd")},
         {},
         false},
        {"toolbar change carried as the object, with no toolbar name",
         record({"OBJECTTYPE", "GACEDATA", "APPLETID", "CHANGE"}),
         1.4,
         {QStringLiteral("gui:SETGUI|")},
         {},
         false},
        {"other form object",
         record({"OBJECTTYPE", "ZFHFORM", "APPLETID", "ORDERS", "APPLETDATA", "d"}),
         1.3,
         {QStringLiteral("applet:ORDERS|d")},
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Session per case keeps bSetReady and screen state from carrying over; only the
        // call log is shared, hence the offset in dispatchRecord.
        Session session(manager);
        session.setTaskId(QStringLiteral("QT7"));
        session.setMySessionID(QStringLiteral("QS12345"));
        session.setConnected(true);
        // 1.3 versus 1.4 is what splits the old-host and newer-host cases.
        session.setCurVersionNum(c.version);
        const Effects e = dispatchRecord(session, c.text);
        EXPECT_EQ(e.shown, c.shown);
        EXPECT_EQ(e.host, c.host);
        EXPECT_EQ(session.bSetReady(), c.setReady);
    }
}

// A cue card counts as fixed only when the manager host answers GETDATA for it; its name is
// remembered, and closing that name closes both the floating card and the fixed one.
TEST_F(OutputDispatchTest, AFixedCueCardIsRememberedAndClosedWithItsName)
{
    Session fixedCard(manager);
    Session *session = &fixedCard;
    QStringList asked;
    // Answers "y" only for FIX with data FIXED and empty for everything else, so FIX is fixed
    // while FLOAT stays floating.
    managerHost.answer = [&](const QString &operation, const QString &appletId, const QString &data) {
        asked << operation + u'|' + appletId + u'|' + data;
        return appletId == QLatin1String("FIX") && data == QLatin1String("FIXED") ? QStringLiteral("y")
                                                                                  : QString();
    };
    const auto cue = [](const char *name, const char *command) {
        return record({"OBJECTTYPE", "CUECARD", "APPLETID", name, "APPLETDATA", command});
    };
    EXPECT_EQ(dispatchRecord(*session, cue("FIX", "SHOW")).shown, QStringList{"gui:CUECARD|FIX"});
    // The question is asked exactly once, on SHOW.
    EXPECT_EQ(asked, QStringList{"GETDATA|FIX|FIXED"});
    EXPECT_EQ(session->screen().LastFixedCuecard, QStringLiteral("FIX"));

    // Closing another name leaves the fixed card; closing its own name closes both kinds.
    EXPECT_EQ(dispatchRecord(*session, cue("FLOAT", "close")).shown,
              QStringList{"gui:FLOATING CUECARDCLOSE|FLOAT"});
    EXPECT_EQ(session->screen().LastFixedCuecard, QStringLiteral("FIX"));
    EXPECT_EQ(dispatchRecord(*session, cue("FIX", "CLOSE")).shown,
              (QStringList{"gui:FLOATING CUECARDCLOSE|FIX", "gui:CUECARDCLOSE|FIX"}));
    // Closing the remembered name forgets it.
    EXPECT_TRUE(session->screen().LastFixedCuecard.isEmpty());
    EXPECT_TRUE(session->bSetReady());
}

// A form record whose session id has at least five characters connects a disconnected session and
// takes that id; four characters, an already connected session, or a status record leave it
// unchanged.
TEST_F(OutputDispatchTest, AFormRecordWithALongSessionIdConnectsTheSession)
{
    struct Case
    {
        const char *name;
        const char *kind;
        const char *sessionId;
        bool connectedBefore;
        bool connects;
    } cases[] = {
        {"form with a five-character id", "ZFHFORM", "QS123", false, true},
        {"form with a four-character id", "ZFHFORM", "QS12", false, false},
        {"form for a connected session", "ZFHFORM", "QS999", true, false},
        {"status with a long id", "ZFHSTATUS", "QS123", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session session(manager);
        session.setSessionName(QStringLiteral("PROD"));
        session.setTaskId(QStringLiteral("QT7"));
        session.setConnected(c.connectedBefore);
        session.setCurVersionNum(1.4);
        const Effects e = dispatchRecord(
            session, record({"OBJECTTYPE", c.kind, "APPLETID", "ORDERS", "SESSIONID", c.sessionId}));
        // The session is connected afterwards if it was connected before or if this record
        // connects it.
        EXPECT_EQ(session.connected(), c.connectedBefore || c.connects);
        EXPECT_EQ(e.shown.contains(QStringLiteral("gui:STATE|CONNECTED")), c.connects);
        // No session id is set beforehand, so it stays empty unless this record connects the
        // session.
        EXPECT_EQ(session.mySessionID(), c.connects ? QString::fromLatin1(c.sessionId) : QString());
    }
}

// Splits only at the CR LF pair. Empty and blank middle pieces stay, a blank remainder after the
// last pair is dropped, and a trailing pair adds nothing, e.g. "a\r\n  " gives ["a"], while "\r\n"
// alone gives one empty line.
TEST_F(OutputDispatchTest, SystemEventLinesSplitOnlyAtLineEndPairs)
{
    struct Case
    {
        const char *name;
        QString data;
        QStringList lines;
    } cases[] = {
        {"one line", QStringLiteral("QCCOMM: bad frame"), {QStringLiteral("QCCOMM: bad frame")}},
        {"empty middle pieces stay",
         QStringLiteral("a\r\n\r\n  \r\nb"),
         {QStringLiteral("a"), QString(), QStringLiteral("  "), QStringLiteral("b")}},
        {"lone CR and LF are no line end", QStringLiteral("a\rb\nc"), {QStringLiteral("a\rb\nc")}},
        {"a blank rest is dropped", QStringLiteral("a\r\n  "), {QStringLiteral("a")}},
        {"a closing line end adds nothing", QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        {"nothing", QString(), {}},
        {"only a line end", QStringLiteral("\r\n"), {QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutputDispatch::systemEventLines(c.data), c.lines);
    }
}

// A SYEV record stores its lines on the session and announces each through systemEvent, without
// setting ready; the store then keeps at most kMaxLines, dropping the oldest first.
TEST_F(OutputDispatchTest, SystemEventsAreKeptOnTheSessionUpToALimit)
{
    Session session(manager);
    session.setTaskId(QStringLiteral("QT7"));
    QStringList announced;
    QObject::connect(&dispatch, &OutputDispatch::systemEvent,
                     [&](const QString &line) { announced << line; });
    // The opening '~' makes '~' the delimiter, and the data holds two CR LF pairs.
    dispatchRecord(session, QStringLiteral("~OBJECTTYPE~SYEV~APPLETDATA~first\r\n\r\nsecond\r\n~"));
    const QStringList expected{QStringLiteral("first"), QString(), QStringLiteral("second")};
    EXPECT_EQ(session.systemEvents().lines(), expected);
    EXPECT_EQ(announced, expected);
    EXPECT_FALSE(session.bSetReady());

    // After the 3 earlier lines, kMaxLines more are added; only the last kMaxLines stay, so the
    // first kept line is "0" and the last is kMaxLines - 1.
    for (qsizetype i = 0; i < SystemEventLines::kMaxLines; ++i)
        session.systemEvents().add(QString::number(i));
    ASSERT_EQ(session.systemEvents().lines().size(), SystemEventLines::kMaxLines);
    EXPECT_EQ(session.systemEvents().lines().first(), QStringLiteral("0"));
    EXPECT_EQ(session.systemEvents().lines().last(), QString::number(SystemEventLines::kMaxLines - 1));
}

} // namespace
