/*
 * Drives CommLibrary through fake transport callbacks. The send callback stores each task's
 * outgoing bytes, and hookNotify is fed host messages frame by frame. Tests read results back
 * through getData, which returns either the next queued record or a named session value, and
 * decode the stored bytes into Messages again. Most tests follow the sequence NEWUSERTASK,
 * Connected, Welcome, SessionId, and then traffic. External tasks are created on a greeted
 * connection and share it.
 */
#include "CommLibrary.h"
#include "protocol/FrameCodec.h"
#include "protocol/OutputRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace qcproto;
using qccomm::CommLibrary;

namespace {

// A library with its work directory, the bytes it sent per task, and the
// callbacks it made.
class CommLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // init refuses a work directory that does not exist, so it is made first.
        ASSERT_TRUE(QDir(root.path()).mkdir("work"));
        workDir = root.filePath("work");
        ASSERT_TRUE(start());
    }

    // Also called again after a case has ended the library. send returns sendResult, which is 0 by
    // default; a test sets another value to make sending fail.
    bool start()
    {
        CommLibrary::Callbacks callbacks;
        callbacks.send = [this](const QString &task, const QByteArray &bytes) {
            sent[task].append(bytes);
            return sendResult;
        };
        callbacks.signOn = [this] { ++signOns; };
        callbacks.windowEnd = [this](const QString &task, int code) { windowEnds.append({task, code}); };
        return lib.init(root.path(), workDir, callbacks);
    }

    // A task that is connected and greeted, with session id "QS00000001".
    QString readyTask()
    {
        // A $SYSTEM NEWUSERTASK request returns the new task's id as the data.
        const QString task = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Demo"));
        // Connected makes the library send its greeting, a HELLO followed by a CLIENTSTATE.
        EXPECT_TRUE(lib.hookNotify(task, CommLibrary::Connected, nullptr, 0));
        deliver(task, Message::make(MessageType::Welcome, {"1", "TESTHOST"}));
        // From here on the task can also be reached by the session id "QS00000001".
        deliver(task, Message::make(MessageType::SessionId, {"QS00000001"}));
        return task;
    }

    // Hands every frame of the message over, as the workstation would.
    void deliver(const QString &task, const Message &m) { deliverBytes(task, encodeFrames(m)); }
    // Cuts the stream into frames and hands each one over. The loop stops at the first result that
    // is not a whole frame, so any trailing incomplete bytes are never delivered.
    void deliverBytes(const QString &task, const QByteArray &stream)
    {
        FrameSplitter splitter;
        splitter.append(stream);
        QByteArray f;
        while (splitter.next(f) == FrameSplitter::Result::Frame)
            lib.hookNotify(task, CommLibrary::Frame, f.constData(), int(f.size()));
    }

    // Decodes every byte ever sent for the task from the beginning, so each call returns the whole
    // history; tests read the newest message with back().
    QList<Message> sentMessages(const QString &task)
    {
        FrameSplitter splitter;
        MessageAssembler assembler;
        splitter.append(sent.value(task));
        QList<Message> out;
        QByteArray f;
        while (splitter.next(f) == FrameSplitter::Result::Frame) {
            Message m;
            QString error;
            // Only complete messages are kept; frames that are still partial or fail to assemble
            // are skipped.
            if (assembler.add(f, m, error) == MessageAssembler::Status::Complete)
                out.append(m);
        }
        return out;
    }

    // getData with an empty name returns the next queued record, and an empty result means the
    // queue is empty.
    QStringList drain(const QString &task)
    {
        QStringList records;
        for (QByteArray r = lib.getData(task, ""); !r.isEmpty(); r = lib.getData(task, ""))
            records.append(QString::fromUtf8(r));
        return records;
    }

    // Maps each record to its OBJECTTYPE, for example SYEV for the library's error events.
    static QStringList kinds(const QStringList &records)
    {
        QStringList out;
        for (const QString &r : records)
            out.append(OutputRecord::parse(r).kind);
        return out;
    }

    QTemporaryDir root;
    QString workDir;
    CommLibrary lib;
    // Keyed by the task id the library passes to the send callback.
    QHash<QString, QByteArray> sent;
    int sendResult = 0;
    int signOns = 0;
    QList<QPair<QString, int>> windowEnds;
};

} // namespace

TEST_F(CommLibraryTest, InitNeedsAnExistingWorkDirectoryAndASendCallback)
{
    CommLibrary other;
    // The work directory is missing, although a send callback is given.
    EXPECT_FALSE(
        other.init(root.path(), root.filePath("missing"), {[](auto &, auto &) { return 0; }, {}, {}}));
    // The work directory exists, but the callbacks are empty.
    EXPECT_FALSE(other.init(root.path(), workDir, {}));
    // A library whose init failed hands out no task.
    EXPECT_TRUE(other.getData("$SYSTEM", "NEWUSERTASK:x").isEmpty());
}

TEST_F(CommLibraryTest, GreetsTheHostOnConnectAndSendsOnlyWhenConnected)
{
    const QString a = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Demo"));
    // The $SYSTEM target and the command name are matched regardless of case, and each request
    // returns a new id.
    const QString b = QString::fromUtf8(lib.getData("$system", "newusertask:Other"));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    // A task cannot send before it is connected.
    EXPECT_FALSE(lib.gext(a, "|f990|ENTR|", false));

    ASSERT_TRUE(lib.hookNotify(a, CommLibrary::Connected, nullptr, 0));
    const QList<Message> greeting = sentMessages(a);
    ASSERT_EQ(greeting.size(), 2);
    EXPECT_EQ(greeting[0].type, MessageType::Hello);
    EXPECT_EQ(greeting[0].text(0), QString::number(kProtocolVersion));
    // The greeting carries the protocol version in field 0 and the task's own id in field 2.
    EXPECT_EQ(greeting[0].text(2), a);
    EXPECT_EQ(greeting[1].type, MessageType::ClientState);
    EXPECT_TRUE(greeting[1].fields.contains("Demo"));

    EXPECT_TRUE(lib.gext(a, "|f990|ENTR|", true));
    const Message command = sentMessages(a).back();
    EXPECT_EQ(command.type, MessageType::Command);
    // A Command carries the task id, the text, and "1" or "0" for the third argument of gext.
    EXPECT_EQ(command.fields, (QList<QByteArray>{a.toUtf8(), "|f990|ENTR|", "1"}));
    EXPECT_TRUE(sent.value(b).isEmpty());

    // Any nonzero send result makes gext report failure.
    sendResult = 10053;
    EXPECT_FALSE(lib.gext(a, "|f990|ENTR|", false));
}

TEST_F(CommLibraryTest, HandsOutRecordsOnePerCallInOrderWithFilesWrittenFirst)
{
    const QString task = readyTask();
    // A File message is written into the work directory when it arrives, ahead of the records that
    // refer to it.
    deliver(task, Message::make(MessageType::File, {"QS00000001_main.htm", "<html>main</html>"}));
    const QStringList texts = {
        "|OBJECTTYPE|ZFHFORM|APPLETID|ZFHHTML|SESSIONID|QS00000001|APPLETDATA|QS00000001_main|",
        "|OBJECTTYPE|ZFHSTATUS|APPLETDATA|one|", "|OBJECTTYPE|ZFHSTATUS|APPLETDATA|two|"};
    for (const QString &t : texts)
        deliver(task, Message::make(MessageType::OutputRecord, {t.toUtf8()}));

    EXPECT_TRUE(QFile::exists(QDir(workDir).filePath("QS00000001_main.htm")));
    // Records come out one per call in arrival order, whether the task is named by its id or by
    // its session id.
    EXPECT_EQ(lib.getData("QS00000001", ""), texts[0].toUtf8()); // the session id finds the task too
    EXPECT_EQ(lib.getData(task, ""), texts[1].toUtf8());
    EXPECT_EQ(lib.getData(task, ""), texts[2].toUtf8());
    EXPECT_TRUE(lib.getData(task, "").isEmpty());
    // An unknown task id gives empty data rather than an error.
    EXPECT_TRUE(lib.getData("QT999", "").isEmpty());
}

TEST_F(CommLibraryTest, AnswersSessionValuesAndSendsBySessionId)
{
    const QString task = readyTask();
    // A value the host has not sent yet reads as empty.
    EXPECT_TRUE(lib.getData("QS00000001", "ZCXOPER").isEmpty());
    deliver(task, Message::make(MessageType::Value, {"ZCXOPER", "demo"}));
    deliver(task, Message::make(MessageType::Value, {"ZCXMAJOR", "1"}));
    deliver(task, Message::make(MessageType::Value, {"ZCXMINOR", "5"}));
    deliver(task, Message::make(MessageType::Value, {"ZCXAPP", "Demo"}));
    EXPECT_EQ(lib.getData("QS00000001", "ZCXOPER"), "demo");
    // Value names are matched regardless of case.
    EXPECT_EQ(lib.getData("QS00000001", "zcxmajor"), "1");
    EXPECT_EQ(lib.getData("QS00000001", "ZCXMINOR"), "5");
    EXPECT_EQ(lib.getData("QS00000001", "ZCXAPP"), "Demo");
    EXPECT_TRUE(lib.gext("QS00000001", "|ZFHFORM|ZFHHTML|f990|STOP|", false));
    // Field 1 of the sent Command is the text exactly as given.
    EXPECT_EQ(sentMessages(task).back().text(1), "|ZFHFORM|ZFHHTML|f990|STOP|");
}

TEST_F(CommLibraryTest, RejectsBadHostInputWithAnErrorEventAndKeepsTheRest)
{
    // Each of the nine bad inputs below must give one SYEV error event, and the good record at the
    // end must still arrive.
    const QString task = readyTask();
    QByteArray unknownType = encodeFrames(Message::make(MessageType::Value, {"a", "b"}));
    // Overwrites byte 2 to give a frame that the test names an unknown type.
    unknownType[2] = char(0x7E);
    // Keeps only the first kMaxFrameSize bytes of a 100000-byte File message, so the message is
    // never completed.
    const QByteArray partial =
        encodeFrames(Message::make(MessageType::File, {"big.htm", QByteArray(100000, 'b')}))
            .left(kMaxFrameSize);
    const QString outsideName = "../escape.htm";

    deliverBytes(task, unknownType);
    // The 13 bytes end in a lone UTF-8 lead byte.
    deliver(task, Message::make(MessageType::OutputRecord, {QByteArray("|OBJECTTYPE|\xC3", 13)}));
    // The next three names would reach outside the work directory or contain a NUL; none of these
    // files may be written.
    deliver(task, Message::make(MessageType::File, {outsideName.toUtf8(), "x"}));
    deliver(task, Message::make(MessageType::File, {"/tmp/qccomm-escape.htm", "x"}));
    deliver(task, Message::make(MessageType::File, {QByteArray("a\0b.htm", 7), "x"}));
    // This WindowEnd counts among the error events, and the windowEnd callback must not be called.
    deliver(task, Message::make(MessageType::WindowEnd, {"7"}));
    deliver(task, Message::make(MessageType::OutputRecord, {QByteArray("|OBJECTTYPE|A\0B|", 16)}));
    // A HELLO coming from the host is refused.
    deliver(task, Message::make(MessageType::Hello, {"1", "x", "y"}));
    deliverBytes(task, partial);
    deliver(task, Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|ZFHSTATUS|APPLETDATA|still here|"}));

    const QStringList records = drain(task);
    // Nine error events in input order, followed by the good record. Index 6 is the record with
    // the NUL and index 8 is the message that was cut short.
    ASSERT_EQ(records.size(), 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(OutputRecord::parse(records[i]).kind, "SYEV") << records[i].toStdString();
        EXPECT_TRUE(OutputRecord::parse(records[i]).data.startsWith("QCCOMM: "));
    }
    EXPECT_TRUE(records[6].contains("NUL"));
    EXPECT_TRUE(records[8].contains("cut short"));
    EXPECT_EQ(OutputRecord::parse(records[9]).data, "still here");
    EXPECT_FALSE(QFile::exists(root.filePath("escape.htm")));
    EXPECT_FALSE(QFile::exists("/tmp/qccomm-escape.htm"));
    EXPECT_TRUE(QDir(workDir).isEmpty());
    EXPECT_TRUE(windowEnds.isEmpty());
}

TEST_F(CommLibraryTest, RefusesFramesWhoseLengthDoesNotHold)
{
    const QString task = readyTask();
    const QByteArray good = encodeFrames(Message::make(MessageType::Value, {"ZCXAPP", "x"}));
    // Each length shown is refused: 1 byte, a null pointer, and one byte short of the frame.
    EXPECT_FALSE(lib.hookNotify(task, CommLibrary::Frame, good.constData(), 1));
    EXPECT_FALSE(lib.hookNotify(task, CommLibrary::Frame, nullptr, 10));
    EXPECT_FALSE(lib.hookNotify(task, CommLibrary::Frame, good.constData(), int(good.size()) - 1));
    EXPECT_TRUE(lib.hookNotify(task, CommLibrary::Frame, good.constData(), int(good.size())));
    // Each refused frame leaves its own error event, and the correctly sized frame stores its
    // value.
    EXPECT_EQ(kinds(drain(task)), (QStringList{"SYEV", "SYEV", "SYEV"}));
    EXPECT_EQ(lib.getData(task, "ZCXAPP"), "x");
    // A frame for an unknown task is refused.
    EXPECT_FALSE(lib.hookNotify("QT404", CommLibrary::Frame, good.constData(), int(good.size())));
}

TEST_F(CommLibraryTest, AFrameThatDoesNotHoldTogetherIsRefusedAtOnceAndSaysWhy)
{
    QByteArray overrun = encodeFrames(Message::make(MessageType::Value, {"ZCXAPP", "x"}));
    overrun[kHeaderSize] = char(0x7F); // the first field claims more bytes than the frame has
    QByteArray unknownOverrun = overrun;
    unknownOverrun[2] = char(0x7E);
    QByteArray badFlags = encodeFrames(Message::make(MessageType::Value, {"ZCXAPP", "x"}));
    // Byte 3 is given a flag bit that the test names unknown.
    badFlags[3] = char(0x40);
    // What the simulator's bad-length fault leaves: a frame with the next frame's first bytes.
    const QByteArray next = encodeFrames(Message::make(MessageType::Value, {"ZCXAPP", "next"}));
    QByteArray swallowed = encodeFrames(Message::make(MessageType::Value, {"ZCXAPP", "x"})) + next.left(7);
    // Byte 0 is set to the new total, so the frame claims its own bytes plus the 7 bytes borrowed
    // from the next frame.
    swallowed[0] = char(swallowed.size());
    const struct
    {
        const char *name;
        QByteArray frame;
    } cases[] = {
        {"field overrun", overrun},
        {"unknown type, field overrun", unknownOverrun},
        {"unknown flags", badFlags},
        {"length taken from the next frame", swallowed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh task, so one refusal cannot affect the next.
        const QString task = readyTask();
        // A frame that does not hold together is refused at once, leaves exactly one out-of-step
        // event, and its value is not stored.
        EXPECT_FALSE(lib.hookNotify(task, CommLibrary::Frame, c.frame.constData(), int(c.frame.size())));
        const QStringList records = drain(task);
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(OutputRecord::parse(records[0]).kind, "SYEV");
        EXPECT_TRUE(records[0].contains("out of step")) << records[0].toStdString();
        EXPECT_EQ(lib.getData(task, "ZCXAPP"), "");
    }
}

TEST_F(CommLibraryTest, AVersionMismatchIsAClearErrorAndStopsTheConversation)
{
    const QString task = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Demo"));
    lib.hookNotify(task, CommLibrary::Connected, nullptr, 0);
    // A record that arrives before WELCOME becomes an error event.
    deliver(task, Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|EARLY|"}));
    deliver(task, Message::make(MessageType::Welcome, {"99", "FUTUREHOST"}));
    deliver(task, Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|ZFHSTATUS|APPLETDATA|late|"}));
    const QStringList records = drain(task);
    // The five records are the early-record error, the mismatch as an error event and as a status,
    // the STOP status, and the error for the record sent after the refusal.
    ASSERT_EQ(records.size(), 5);
    EXPECT_TRUE(records[0].contains("before WELCOME"));
    const QString expected = "The host speaks protocol version 99; this library speaks version 1.";
    EXPECT_EQ(records.filter(expected).size(), 2); // error event and status
    EXPECT_EQ(OutputRecord::parse(records[3]).data, "STOP");
    EXPECT_TRUE(records[4].contains("after the host refused us"));
    // The record sent after the refusal is not passed on.
    EXPECT_TRUE(records.filter("|late|").isEmpty());

    // The host's side of the same: it refuses our HELLO.
    const QString other = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Other"));
    lib.hookNotify(other, CommLibrary::Connected, nullptr, 0);
    deliver(other, Message::make(MessageType::Error, {"1", "protocol version 1 is not supported"}));
    const QStringList refusal = drain(other);
    ASSERT_EQ(refusal.size(), 2);
    // The host's refusal becomes a status with its text, followed by STOP, and the task can no
    // longer send.
    EXPECT_EQ(OutputRecord::parse(refusal[0]).data, "Host error: protocol version 1 is not supported");
    EXPECT_EQ(OutputRecord::parse(refusal[1]).data, "STOP");
    EXPECT_FALSE(lib.gext(other, "|f990|ENTR|", false));
}

TEST_F(CommLibraryTest, CallsTheSignOnAndWindowEndCallbacks)
{
    const QString task = readyTask();
    // One SIGNONREQUEST calls the signOn callback once.
    deliver(task, Message::make(MessageType::SignOnRequest));
    deliver(task, Message::make(MessageType::WindowEnd, {"1"}));
    deliver(task, Message::make(MessageType::WindowEnd, {"2"}));
    EXPECT_EQ(signOns, 1);
    // Each WINDOWEND calls the windowEnd callback in arrival order with the task id and the code
    // as a number.
    EXPECT_EQ(windowEnds, (QList<QPair<QString, int>>{{task, 1}, {task, 2}}));

    lib.encryptedLogin(task, "demo", "pw");
    lib.cancelLogin(task);
    const QList<Message> out = sentMessages(task);
    // encryptedLogin sends SIGNON with the user and password fields as given, and cancelLogin
    // follows it with SIGNONCANCEL.
    EXPECT_EQ(out[out.size() - 2].type, MessageType::SignOn);
    EXPECT_EQ(out[out.size() - 2].fields, (QList<QByteArray>{"demo", "pw"}));
    EXPECT_EQ(out.back().type, MessageType::SignOnCancel);
}

TEST_F(CommLibraryTest, ALostLiveConnectionEndsTheSessionButAFailedConnectDoesNot)
{
    const QString live = readyTask();
    deliver(live, Message::make(MessageType::Value, {"ZCXOPER", "demo"}));
    ASSERT_EQ(lib.getData(live, "ZCXOPER"), "demo");
    // Losing a connection that had a live conversation ends the session with two status records,
    // and sending fails afterwards.
    lib.hookNotify(live, CommLibrary::Error, "Connection aborted", 10053);
    EXPECT_EQ(kinds(drain(live)), (QStringList{"ZFHSTATUS", "ZFHSTATUS"}));
    EXPECT_FALSE(lib.gext(live, "|f990|ENTR|", false));

    // Connected again, the task starts a new conversation: the old session's
    // values are gone, the host will send its own.
    lib.hookNotify(live, CommLibrary::Connected, nullptr, 0);
    EXPECT_TRUE(lib.getData(live, "ZCXOPER").isEmpty());
    EXPECT_EQ(lib.channel("QS00000001"), nullptr);
    EXPECT_TRUE(lib.gext(live, "|f990|ENTR|", false));

    const QString connecting = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Demo"));
    // An error before any greeting gives a single status that carries the code and the text.
    lib.hookNotify(connecting, CommLibrary::Error, "Connection refused", 10061);
    const QStringList records = drain(connecting);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(OutputRecord::parse(records[0]).data, "Host connection error 10061: Connection refused");
}

TEST_F(CommLibraryTest, SystemCommandsCloseTasks)
{
    const QString a = readyTask();
    const QString b = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:B"));
    lib.hookNotify(b, CommLibrary::Connected, nullptr, 0);

    // UNLOCK goes out on task a with $SYSTEM as its first field.
    EXPECT_TRUE(lib.gext("$SYSTEM", "UNLOCK:" + a, false));
    EXPECT_EQ(sentMessages(a).back().fields[0], "$SYSTEM");
    // CLOSE sends a Close on every connected task.
    EXPECT_TRUE(lib.gext("$SYSTEM", "CLOSE", false));
    EXPECT_EQ(sentMessages(a).back().type, MessageType::Close);
    EXPECT_EQ(sentMessages(b).back().type, MessageType::Close);

    // CLOSEUSERTASK removes the task and its session-id name, so closing it again fails, as does
    // an unknown system command.
    EXPECT_TRUE(lib.gext("$SYSTEM", "CLOSEUSERTASK:" + a, false));
    EXPECT_EQ(lib.channel(a), nullptr);
    EXPECT_EQ(lib.channel("QS00000001"), nullptr);
    EXPECT_FALSE(lib.gext("$SYSTEM", "CLOSEUSERTASK:" + a, false));
    EXPECT_FALSE(lib.gext("$SYSTEM", "NOTASK", false));
}

TEST_F(CommLibraryTest, TraceHoldsEveryMessageButNoPassword)
{
    const QString traceFile = root.filePath("trace.log");
    // Tracing starts here, and everything up to the matching logChange(false) is written to the
    // file.
    lib.logChange(true, traceFile);
    const QString task = readyTask();
    const QString sep = QStringLiteral("\u0081");
    lib.gext("QS00000001", "|ZFHFORM|ZFHHTML|@OPER-ID|demo|@PASSWORD|Hunter2-screen|", false);
    lib.gext("QS00000001", sep + "ZFHFORM" + sep + "ZFHHTML" + sep + "f6p1" + sep + "Hunter2-old" + sep,
             false);
    lib.encryptedLogin(task, "demo", "Hunter2-dialog");
    lib.logEvent(task, "", "SUBMIT", "|@PASSWORD|Hunter2-event|");
    deliver(task, Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|ZFHSTATUS|APPLETDATA|hello|"}));
    lib.logChange(false, {});
    lib.gext("QS00000001", "|f990|AFTEROFF|", false);

    QFile f(traceFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(trace.contains("Hunter2")) << trace.toStdString();
    // Four passwords are masked: the @PASSWORD field in pipe form, the f6p1 field in separator
    // form, the SIGNON password, and the @PASSWORD field in the logged event.
    EXPECT_EQ(trace.count("*****"), 4);
    for (const char *expected :
         {">> ", "HELLO", "WELCOME", "SESSIONID", "COMMAND", "SIGNON", "LOGEVENT", "hello"})
        EXPECT_TRUE(trace.contains(expected)) << expected;
    // Nothing sent after tracing is switched off appears in the file.
    EXPECT_FALSE(trace.contains("AFTEROFF"));
}

TEST_F(CommLibraryTest, TraceMasksASecretTheWorkstationNamedInAnyField)
{
    const QString traceFile = root.filePath("trace.log");
    lib.logChange(true, traceFile);
    const QString task = readyTask();
    const QString sep = QStringLiteral("\u0081");
    // An empty secret is passed as well; the checks below still find the expected masked trace.
    lib.addTraceSecret(QString());
    lib.addTraceSecret("Hunter2");
    lib.gext("QS00000001",
             sep + "f990" + sep + "GQUA" + sep + "f991" + sep + "Hunter2" + sep + "f992" + sep + "77" + sep,
             false);
    // The secret is also masked inside free text passed to logEvent.
    lib.logEvent(task, "", "GQUA|[f6p1]|[CUST]", "typed Hunter2");
    // Only the most recent secrets are kept.
    for (int i = 0; i < CommLibrary::kMaxTraceSecrets; ++i)
        lib.addTraceSecret("other" + QString::number(i));
    lib.gext("QS00000001", "|f990|GQUA|f991|Hunter2|", false);
    lib.logChange(false, {});

    QFile f(traceFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(trace.contains(sep + "f991" + sep + "*****" + sep + "f992" + sep + "77"))
        << trace.toStdString();
    EXPECT_TRUE(trace.contains("LOGEVENT " + task + "  GQUA|[f6p1]|[CUST] typed *****"))
        << trace.toStdString();
    // The single clear occurrence is the send made after the secret was pushed out.
    EXPECT_EQ(trace.count("Hunter2"), 1);
    EXPECT_TRUE(trace.contains("|f991|Hunter2|"));
}

TEST_F(CommLibraryTest, RuleRecordsGoToTheNamedFileAndRuleFilesToTheHost)
{
    const QString task = readyTask();
    // With no rule destination set, the rule record is lost with one error event.
    deliver(task, Message::make(MessageType::RuleRecord, {"lost"}));
    EXPECT_EQ(kinds(drain(task)), QStringList{"SYEV"});

    // The destination is a file name inside the work directory, and a rule record is written there
    // as is.
    lib.setRuleDestination("rule.out");
    deliver(task, Message::make(MessageType::RuleRecord, {"RULE-DATA"}));
    QFile out(QDir(workDir).filePath("rule.out"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "RULE-DATA");

    QFile src(QDir(workDir).filePath("rule.in"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write("NEW-RULE");
    src.close();
    // sendRuleFile reads the file from the work directory and sends the session id, the type, the
    // key and the file's contents.
    lib.sendRuleFile("QS00000001", "rule.in", "ACTIVITY", "KEY1");
    EXPECT_EQ(sentMessages(task).back().fields,
              (QList<QByteArray>{"QS00000001", "ACTIVITY", "KEY1", "NEW-RULE"}));
    // An external task's page travels on its owner's connection, named for the task.
    const QByteArray external = lib.getData("$SYSTEM", "EXTERNALTASK:Demo");
    ASSERT_FALSE(external.isEmpty());
    lib.sendRuleFile(QString::fromUtf8(external), "rule.in", "GMENU", "MENU1");
    // For an external task, the same message goes on the owning connection with the external
    // task's id first.
    EXPECT_EQ(sentMessages(task).back().fields, (QList<QByteArray>{external, "GMENU", "MENU1", "NEW-RULE"}));
}

TEST_F(CommLibraryTest, AnExternalTaskAttachesToTheLiveConnectionOfThatName)
{
    // An external task needs a connection of that name that has already been greeted with WELCOME.
    EXPECT_TRUE(lib.getData("$SYSTEM", "EXTERNALTASK:Demo").isEmpty()); // no task yet
    const QString connecting = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Demo"));
    lib.hookNotify(connecting, CommLibrary::Connected, nullptr, 0);
    EXPECT_TRUE(lib.getData("$SYSTEM", "EXTERNALTASK:Demo").isEmpty()); // not greeted yet

    const QString task = readyTask();
    // The name is matched regardless of case, ids begin with "QX", and each request gives a new
    // id.
    const QString ext = QString::fromUtf8(lib.getData("$system", "externaltask:DEMO"));
    ASSERT_TRUE(ext.startsWith("QX")) << ext.toStdString();
    const QString second = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
    EXPECT_NE(second, ext);
    EXPECT_TRUE(lib.getData("$SYSTEM", "EXTERNALTASK:Other").isEmpty());
    // Another name or an empty name gives no task.
    EXPECT_TRUE(lib.getData("$SYSTEM", "EXTERNALTASK:").isEmpty());
    EXPECT_EQ(lib.channel(ext), nullptr); // never a connection's id

    EXPECT_TRUE(lib.gext(ext, "OFFSTACK:GQUA|DEMO/WORKQUEUE| | ||", false));
    // The connection that is connected but not greeted gets nothing new; its last message is still
    // its CLIENTSTATE.
    EXPECT_EQ(sentMessages(connecting).back().type, MessageType::ClientState);
    const Message command = sentMessages(task).back();
    EXPECT_EQ(command.type, MessageType::Command);
    // The command goes out on the greeted connection with the external id first and "0" for false.
    EXPECT_EQ(command.fields, (QList<QByteArray>{ext.toUtf8(), "OFFSTACK:GQUA|DEMO/WORKQUEUE| | ||", "0"}));
    EXPECT_TRUE(lib.gext(ext, "MORE", true));
    EXPECT_EQ(sentMessages(task).back().text(2), "1");
}

TEST_F(CommLibraryTest, RecordsThatNameAnExternalTaskGoToItsQueueOnly)
{
    const QString task = readyTask();
    const QString ext = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
    const QString other = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
    // A task of another connection is unknown to this one.
    const QString b = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:B"));
    lib.hookNotify(b, CommLibrary::Connected, nullptr, 0);
    deliver(b, Message::make(MessageType::Welcome, {"1", "TESTHOST"}));
    const QString extOfB = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:B"));
    ASSERT_FALSE(extOfB.isEmpty());

    const struct
    {
        const char *name;
        QByteArray target;
        // Cases where the record names no task, the connection itself or its session id land in
        // the connection's own queue. A known external task of this connection gets the record
        // alone, and any other task gets an error event.
        QString queue; // where the record lands; "" when it is dropped
    } cases[] = {
        {"no task field", {}, task},
        {"empty task field", "", task},
        {"the connection's own task id", task.toUtf8(), task},
        {"its session id", "QS00000001", task},
        {"an external task", ext.toUtf8(), ext},
        {"the other external task", other.toUtf8(), other},
        {"an unknown task", "QX999", {}},
        {"another connection's external task", extOfB.toUtf8(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = QByteArray("|OBJECTTYPE|GQUALIST|APPLETDATA|") + c.name + "|";
        QList<QByteArray> fields{text};
        // A null target sends no task field at all, while "" sends an empty one; QByteArray keeps
        // these two cases apart.
        if (!c.target.isNull())
            fields.append(c.target);
        deliver(task, Message::make(MessageType::OutputRecord, fields));
        const QStringList own = drain(task);
        const QStringList first = drain(ext);
        const QStringList second = drain(other);
        const QStringList ofB = drain(extOfB);
        EXPECT_TRUE(ofB.isEmpty());
        if (c.queue.isEmpty()) {
            ASSERT_EQ(own.size(), 1); // the error event
            EXPECT_EQ(OutputRecord::parse(own[0]).kind, "SYEV");
            EXPECT_TRUE(own[0].contains("unknown task")) << own[0].toStdString();
            EXPECT_TRUE(first.isEmpty() && second.isEmpty());
            continue;
        }
        // Exactly the expected queue holds the record, and the other two stay empty.
        const QHash<QString, QStringList> queues{{task, own}, {ext, first}, {other, second}};
        for (auto it = queues.begin(); it != queues.end(); ++it)
            EXPECT_EQ(it.value(), it.key() == c.queue ? QStringList{QString::fromUtf8(text)} : QStringList())
                << it.key().toStdString();
    }
    // Values are the connection's; an external task answers records only.
    deliver(task, Message::make(MessageType::Value, {"ZCXOPER", "demo"}));
    // Session values belong to the connection, so an external task has none to answer with.
    EXPECT_TRUE(lib.getData(ext, "ZCXOPER").isEmpty());
}

TEST_F(CommLibraryTest, ClosingAnExternalTaskTellsTheHostAndForgetsItsQueue)
{
    const QString task = readyTask();
    const QString ext = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
    deliver(task,
            Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|GQUALIST|APPLETDATA|x|", ext.toUtf8()}));

    // Closing an external task sends the $SYSTEM command to the host on the owning connection and
    // forgets the task together with its queued record.
    EXPECT_TRUE(lib.gext("$SYSTEM", "EXTERNALTASKCLOSE:" + ext, false));
    EXPECT_EQ(sentMessages(task).back().fields,
              (QList<QByteArray>{"$SYSTEM", ("EXTERNALTASKCLOSE:" + ext).toUtf8(), "0"}));
    EXPECT_EQ(lib.externalTask(ext), nullptr);
    EXPECT_TRUE(lib.getData(ext, "").isEmpty());
    EXPECT_FALSE(lib.gext(ext, "MORE", false));
    // A second close, or a close for an unknown id, fails.
    EXPECT_FALSE(lib.gext("$SYSTEM", "EXTERNALTASKCLOSE:" + ext, false));
    EXPECT_FALSE(lib.gext("$SYSTEM", "EXTERNALTASKCLOSE:QX404", false));

    // A record for it now is a record for an unknown task.
    deliver(task,
            Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|GQUALIST|APPLETDATA|y|", ext.toUtf8()}));
    EXPECT_EQ(kinds(drain(task)), QStringList{"SYEV"});
}

TEST_F(CommLibraryTest, ExternalTasksEndWithTheirConnection)
{
    const struct
    {
        const char *name;
        std::function<void(CommLibrary &, const QString &task)> end;
        bool lostStatus; // the task is kept, told that the connection is gone
    } cases[] = {
        {"the connection is closed",
         [](CommLibrary &l, const QString &t) { l.gext("$SYSTEM", "CLOSEUSERTASK:" + t, false); }, false},
        {"the library ends", [](CommLibrary &l, const QString &) { l.end(); }, false},
        {"the connection is lost",
         [](CommLibrary &l, const QString &t) {
             l.hookNotify(t, CommLibrary::Error, "Connection reset", 10054);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have ended the library, so it is started again.
        ASSERT_TRUE(start()); // after the case before, that may have ended it
        const QString task = readyTask();
        const QString ext = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
        ASSERT_FALSE(ext.isEmpty());
        c.end(lib, task);
        // A close or an end removes the external task outright.
        if (!c.lostStatus) {
            EXPECT_EQ(lib.externalTask(ext), nullptr);
            EXPECT_FALSE(lib.gext(ext, "MORE", false));
            continue;
        }
        const QStringList records = drain(ext);
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(OutputRecord::parse(records[0]).kind, "ZFHSTATUS");
        // A lost connection keeps the external task but queues one ZFHSTATUS with ERROR in it, and
        // sending through the task fails.
        EXPECT_TRUE(OutputRecord::parse(records[0]).data.contains("ERROR"));
        EXPECT_FALSE(lib.gext(ext, "MORE", false));
        // Connected again, the task has a new conversation that knows no external task.
        lib.hookNotify(task, CommLibrary::Connected, nullptr, 0);
        EXPECT_EQ(lib.externalTask(ext), nullptr);
        // Closes the connection so the next case starts without it.
        lib.gext("$SYSTEM", "CLOSEUSERTASK:" + task, false);
    }
}

TEST_F(CommLibraryTest, AnExternalQueueIsBoundedAndSaysSoOnce)
{
    const QString task = readyTask();
    const QString ext = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
    const QByteArray text = "|OBJECTTYPE|GQUALIST|APPLETDATA|row|";
    // Sends three more records than the limit allows; the extra records are dropped.
    for (qsizetype i = 0; i < qccomm::ExternalTask::kMaxRecords + 3; ++i)
        deliver(task, Message::make(MessageType::OutputRecord, {text, ext.toUtf8()}));
    EXPECT_EQ(lib.externalTask(ext)->queuedRecords(), qccomm::ExternalTask::kMaxRecords);
    const QStringList own = drain(task);
    ASSERT_EQ(own.size(), 1);
    // The three overflows give only one "is full" event, on the owning connection.
    EXPECT_TRUE(own[0].contains("is full"));

    // Room again: records are taken, and a later overflow is told again.
    EXPECT_EQ(lib.getData(ext, ""), text);
    deliver(task, Message::make(MessageType::OutputRecord,
                                {"|OBJECTTYPE|ZFHSTATUS|APPLETDATA|last|", ext.toUtf8()}));
    deliver(task, Message::make(MessageType::OutputRecord, {text, ext.toUtf8()}));
    EXPECT_EQ(drain(task).size(), 1);
    const QStringList queued = drain(ext);
    EXPECT_EQ(queued.size(), qccomm::ExternalTask::kMaxRecords);
    EXPECT_EQ(OutputRecord::parse(queued.back()).data, "last");
}

TEST_F(CommLibraryTest, AnExternalTaskIdIsNeverAHostSessionId)
{
    const QString task = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:Demo"));
    lib.hookNotify(task, CommLibrary::Connected, nullptr, 0);
    deliver(task, Message::make(MessageType::Welcome, {"1", "TESTHOST"}));
    // The host takes "QX1" as its session id, so the next external id skips to "QX2".
    deliver(task, Message::make(MessageType::SessionId, {"QX1"}));
    const QString ext = QString::fromUtf8(lib.getData("$SYSTEM", "EXTERNALTASK:Demo"));
    EXPECT_EQ(ext, "QX2");

    // The other way round: a host may not take an external task's id.
    const QString b = QString::fromUtf8(lib.getData("$SYSTEM", "NEWUSERTASK:B"));
    lib.hookNotify(b, CommLibrary::Connected, nullptr, 0);
    deliver(b, Message::make(MessageType::Welcome, {"1", "TESTHOST"}));
    deliver(b, Message::make(MessageType::SessionId, {ext.toUtf8()}));
    // A session id equal to an existing external task's id is refused with an error event and does
    // not become a name for the connection.
    EXPECT_EQ(kinds(drain(b)), QStringList{"SYEV"});
    EXPECT_EQ(lib.channel(ext), nullptr);
}
