// libqccomm.so, loaded by name, against the host simulator over loopback TCP,
// through the real callbacks.
#include "WorkstationHarness.h"

#include "ActionJson.h"
#include "DemoFlowReader.h"
#include "HostServer.h"
#include "UserStore.h"
#include "protocol/OutputRecord.h"

#include "../support/CoreApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hostsim::HostAction;
using hostsim::HostServer;
using qcproto::OutputRecord;

namespace {

// This password seeds alice's account and is also searched for in the trace, which must never show
// it in clear.
constexpr auto kPassword = "Loop-Secret-42";

class LoopbackTest : public ::testing::Test
{
protected:
    // The order matters: load the demo flow, add one user, start the host on a free port, create
    // the work folder and then start the library. Each ASSERT stops the test at the first step
    // that fails, because later steps need the earlier ones.
    void SetUp() override
    {
        testApplication();
        QString error;
        std::optional<hostsim::DemoFlow> flow =
            hostsim::DemoFlowReader::readFolder(QStringLiteral(QC_HOSTSIM_DEMO_DIR), &error);
        ASSERT_TRUE(flow) << error.toStdString();
        demo = *flow;
        users = hostsim::UserStore::fromText(hostsim::UserStore::makeLine("alice", kPassword, 1000));
        host.setDemo(demo, users);
        // Port 0 lets the system choose a free port, and connectedTask reads it back with
        // host.port().
        ASSERT_TRUE(host.listen(0, &error)) << error.toStdString();
        ASSERT_TRUE(QDir(root.path()).mkdir("work"));
        workDir = root.filePath("work");
        ASSERT_TRUE(harness.start(QStringLiteral(QC_PROGRAM_DIR), workDir, &error)) << error.toStdString();
    }

    // Opens a DEMO task and connects it to the host. It uses EXPECT because gtest's ASSERT macros
    // work only in functions that return void.
    QString connectedTask()
    {
        const QString task = harness.newTask("DEMO");
        EXPECT_FALSE(task.isEmpty());
        harness.connectTask(task, host.port());
        return task;
    }

    // Gives an empty string when the trace file cannot be opened.
    QString readTrace() const
    {
        QFile f(root.filePath("trace.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // trace.log sits in root beside work, apart from the screen files the library writes into
    // workDir.
    QTemporaryDir root;
    QString workDir;
    hostsim::DemoFlow demo;
    hostsim::UserStore users;
    HostServer host;
    WorkstationHarness harness;
};

} // namespace

TEST_F(LoopbackTest, SignsOnThroughTheDemoScreensWithThePasswordMaskedInTheTrace)
{
    harness.logChange(true, root.filePath("trace.log"));
    const QString task = connectedTask();

    // The first record is the sign-on form. Its sessionId is the target for getData and gext, and
    // its data plus .htm names the screen file.
    const OutputRecord first = OutputRecord::parse(harness.waitForRecord(task));
    ASSERT_EQ(first.kind, "ZFHFORM");
    EXPECT_EQ(first.object, "ZFHHTML");
    const QString session = first.sessionId;
    EXPECT_GT(session.size(), 4);
    const QString screenFile = first.data + ".htm";
    EXPECT_TRUE(harness.recordsWithFiles.back().second.contains(screenFile));
    QFile signOnScreen(QDir(workDir).filePath(screenFile));
    ASSERT_TRUE(signOnScreen.open(QIODevice::ReadOnly));
    const QByteArray html = signOnScreen.readAll();
    for (const char *needle : {"Signon Screen", "@OPER-ID", "@PASSWORD"})
        EXPECT_TRUE(html.contains(needle)) << needle;
    EXPECT_EQ(OutputRecord::parse(harness.waitForRecord(task)).data, "Please sign on.");
    // The task itself holds no data; the demo's version values and the still-empty operator are
    // kept under the session id.
    EXPECT_TRUE(harness.getData(task).isEmpty());
    EXPECT_EQ(harness.getData(session, "ZCXMAJOR"), demo.major);
    EXPECT_EQ(harness.getData(session, "ZCXMINOR"), demo.minor);
    EXPECT_TRUE(harness.getData(session, "ZCXOPER").isEmpty());

    ASSERT_EQ(
        harness.gext(session, QStringLiteral("|ZFHFORM|ZFHHTML|@OPER-ID|alice|@PASSWORD|") + kPassword + "|"),
        1);
    // The host's menus and toolbar are announced first; then the main menu.
    const OutputRecord tools = OutputRecord::parse(harness.waitForRecord(task));
    EXPECT_EQ(tools.kind, QStringLiteral("GACEDATA")) << tools.data.toStdString();
    // Records are skipped until one holds the text, so the menu is found however many setup
    // records come first.
    const OutputRecord menu = OutputRecord::parse(harness.waitForRecordContaining(task, "_mainmenu"));
    EXPECT_EQ(menu.data, session + "_mainmenu");
    EXPECT_EQ(OutputRecord::parse(harness.waitForRecord(task)).data, "Signed on. Choose a task.");
    EXPECT_EQ(harness.getData(session, "ZCXOPER"), "alice");
    QFile menuFile(QDir(workDir).filePath(menu.data + ".htm"));
    ASSERT_TRUE(menuFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(menuFile.readAll().contains("Operator alice"));

    // Sends the same kind of command with U+0081 in place of | as the separator. Sign-off must end
    // in a STOP record and clear ZCXOPER.
    const QString sep = QStringLiteral("\u0081");
    harness.gext(session, sep + "ZFHFORM" + sep + "ZFHHTML" + sep + "f990" + sep + "SOFF" + sep);
    QStringList seen;
    EXPECT_FALSE(harness.waitForRecordContaining(task, "|STOP|", &seen).isEmpty())
        << seen.join("\n").toStdString();
    EXPECT_TRUE(harness.getData(session, "ZCXOPER").isEmpty());

    // In the trace the password field is masked with asterisks, and the incoming SESSIONID message
    // is logged with its task and session.
    const QString trace = readTrace();
    EXPECT_FALSE(trace.contains(kPassword));
    EXPECT_TRUE(trace.contains("@PASSWORD|*****|"));
    EXPECT_TRUE(trace.contains("<< " + task + " SESSIONID [" + session + "]"));
}

TEST_F(LoopbackTest, SignsOnThroughTheSignOnRequestAndEncryptedLogin)
{
    demo.signOnByRequest = true;
    host.setDemo(demo, users);
    harness.logChange(true, root.filePath("trace.log"));
    const QString task = connectedTask();
    // Polls in 10 ms waits, up to 500 times, until the library has reported a sign-on request.
    for (int i = 0; i < 500 && harness.signOnRequests == 0; ++i)
        harness.waitForRecord(task, 10);
    ASSERT_EQ(harness.signOnRequests, 1);

    // A wrong password gives a failure record and then a second sign-on request, and the right one
    // reaches the main menu. Both attempts appear in the trace with the password masked.
    harness.encryptedLogin(task, "alice", "Bad-Guess-7");
    EXPECT_FALSE(harness.waitForRecordContaining(task, "Sign-on failed").isEmpty());
    for (int i = 0; i < 500 && harness.signOnRequests == 1; ++i)
        harness.waitForRecord(task, 10);
    EXPECT_EQ(harness.signOnRequests, 2);

    harness.encryptedLogin(task, "alice", kPassword);
    EXPECT_FALSE(harness.waitForRecordContaining(task, "_mainmenu").isEmpty());
    const QString trace = readTrace();
    EXPECT_FALSE(trace.contains(kPassword));
    EXPECT_FALSE(trace.contains("Bad-Guess-7"));
    EXPECT_EQ(trace.count("SIGNON [alice] *****"), 2);
}

TEST_F(LoopbackTest, ScriptedRecordsArriveOnePerCallInOrderAndReceivedCommandsCanBeRead)
{
    // With the demo off, only the scripted rule answers. The pattern's dot matches either
    // separator, and the actions come back as three status records in order and then a window end
    // carrying 2.
    host.setDemoEnabled(false);
    host.script().addRule(QRegularExpression("f990.PING"),
                          {HostAction::status("one"), HostAction::status("two"), HostAction::status("three"),
                           HostAction::windowEnd(2)},
                          true);
    const QString task = connectedTask();
    // The host learns the session id only after the library has connected, so the test polls
    // before building commands.
    for (int i = 0; i < 500 && host.sessionIds().isEmpty(); ++i)
        harness.waitForRecord(task, 10);
    ASSERT_EQ(host.sessionIds().size(), 1);
    const QString session = host.sessionIds().front();

    // The session id reaches the library before any record that names it.
    EXPECT_EQ(harness.gext(session, "|f990|PING|"), 1);
    QStringList data;
    for (int i = 0; i < 3; ++i)
        data.append(OutputRecord::parse(harness.waitForRecord(task)).data);
    EXPECT_EQ(data, (QStringList{"one", "two", "three"}));
    EXPECT_EQ(harness.windowEnds, (QList<QPair<QString, int>>{{task, 2}}));

    // sendNow pushes a record the library did not ask for, and it arrives on the task with the
    // session id filled in.
    EXPECT_EQ(host.sendNow(session, {HostAction::record("ZFHFORM", "GVBOBJECT=Orders.Form1 x", "payload")}),
              1);
    const OutputRecord pushed = OutputRecord::parse(harness.waitForRecord(task));
    EXPECT_EQ(pushed.object, "GVBOBJECT=Orders.Form1 x");
    EXPECT_EQ(pushed.sessionId, session);

    // The host keeps every message it receives. In a Command, field 0 names the target and field 1
    // holds the command text.
    const auto received = host.script().received();
    QStringList commands;
    for (const auto &m : received) {
        if (m.type == qcproto::MessageType::Command)
            commands.append(QString::fromUtf8(m.fields[1]));
    }
    EXPECT_EQ(commands, QStringList{"|f990|PING|"});
    EXPECT_EQ(received.front().type, qcproto::MessageType::Hello);
}

TEST_F(LoopbackTest, HostsBadInputGivesErrorEventsWhileTheConnectionGoesOn)
{
    host.setDemoEnabled(false);
    const QString task = connectedTask();
    for (int i = 0; i < 500 && host.sessionIds().isEmpty(); ++i)
        harness.waitForRecord(task, 10);
    ASSERT_EQ(host.sessionIds().size(), 1);
    // A type this version does not know, framed as every message is (one empty field).
    const QByteArray unknownType("\x08\x00\x7E\x00\x00\x00\x00\x00", 8);
    // Three bad items are followed by a good status. Each bad item should raise one SYEV event,
    // neither file may land outside the work folder, and the final status must still arrive on the
    // same connection.
    host.sendNow("*", {HostAction::rawBytes(unknownType), HostAction::file("../escape.htm", "x"),
                       HostAction::file("/tmp/qcloopback-escape.htm", "x"), HostAction::status("after")});
    QStringList seen;
    EXPECT_FALSE(harness.waitForRecordContaining(task, "after", &seen).isEmpty());
    EXPECT_EQ(seen.filter("SYEV").size(), 3) << seen.join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(root.filePath("escape.htm")));
    EXPECT_FALSE(QFile::exists("/tmp/qcloopback-escape.htm"));
    EXPECT_EQ(harness.refusedFrames, 0);
    EXPECT_TRUE(harness.isConnected(task));
}

TEST_F(LoopbackTest, GarbageFromTheHostIsRejectedWithoutACrash)
{
    host.setDemoEnabled(false);
    const QString task = connectedTask();
    for (int i = 0; i < 500 && host.sessionIds().isEmpty(); ++i)
        harness.waitForRecord(task, 10);
    hostsim::FaultConfig faults;
    // The next frame sent gets a bad length. After waiting for a QCCOMM: record, the test expects
    // an SYEV event and expects that first was never delivered.
    faults.corruptNext = hostsim::FaultConfig::Corruption::BadLength;
    host.setFaults(faults);
    host.sendNow("*",
                 {HostAction::status("first"), HostAction::status("second"), HostAction::status("third")});
    QStringList seen;
    harness.waitForRecordContaining(task, "QCCOMM:", &seen);
    EXPECT_FALSE(seen.filter("SYEV").isEmpty()) << seen.join("\n").toStdString();
    EXPECT_TRUE(seen.filter("|first|").isEmpty());
}

TEST_F(LoopbackTest, ARefusedConnectionAndALostSessionReachTheWorkstationAsStatus)
{
    // A refused connection reaches the task as a status record carrying the error code. The task
    // is closed before the next scenario starts.
    hostsim::FaultConfig refuse;
    refuse.refuse = true;
    host.setFaults(refuse);
    const QString refused = connectedTask();
    EXPECT_TRUE(harness.waitForRecord(refused).contains("Host connection error 10061"));
    harness.closeTask(refused);

    hostsim::FaultConfig closeEarly;
    closeEarly.closeAfterFrames = 9; // WELCOME, SESSIONID, four values, stylesheet, screen file and record
    host.setFaults(closeEarly);
    const QString task = connectedTask();
    QStringList seen;
    // When the host drops the connection after the sign-on screen, the task gets the form first,
    // then exactly one connection-error status, then a STOP record.
    EXPECT_FALSE(harness.waitForRecordContaining(task, "|STOP|", &seen).isEmpty())
        << seen.join("\n").toStdString();
    EXPECT_TRUE(seen.front().contains("ZFHFORM"));
    EXPECT_TRUE(seen.filter("Host connection error 10053").size() == 1);
}

TEST_F(LoopbackTest, ASilentHostAnswersNothingAndADelayedOneAnswersLate)
{
    // A silent host still receives the Hello but answers nothing, so a 300 ms wait returns no
    // record.
    hostsim::FaultConfig silent;
    silent.silent = true;
    host.setFaults(silent);
    const QString quiet = connectedTask();
    EXPECT_TRUE(harness.waitForRecord(quiet, 300).isEmpty());
    ASSERT_FALSE(host.script().received().isEmpty());
    EXPECT_EQ(host.script().received().front().type, qcproto::MessageType::Hello);
    harness.closeTask(quiet);

    hostsim::FaultConfig slow;
    slow.delayMs = 40;
    host.setFaults(slow);
    QElapsedTimer clock;
    clock.start();
    const QString task = connectedTask();
    // Eight frames come before the first record: at least 8 x 40 ms.
    EXPECT_EQ(OutputRecord::parse(harness.waitForRecord(task)).kind, "ZFHFORM");
    EXPECT_GE(clock.elapsed(), 8 * 40);
}

TEST_F(LoopbackTest, ManySessionsAtOnceGetTheirOwnSessionIdsAndScreens)
{
    // All five tasks connect before any record is read, so their sessions overlap. After
    // duplicates are removed, five distinct session ids must remain.
    QStringList tasks, sessions;
    for (int i = 0; i < 5; ++i)
        tasks.append(connectedTask());
    for (const QString &task : tasks) {
        const OutputRecord r = OutputRecord::parse(harness.waitForRecord(task));
        ASSERT_EQ(r.kind, "ZFHFORM");
        sessions.append(r.sessionId);
        EXPECT_TRUE(QFile::exists(QDir(workDir).filePath(r.data + ".htm")));
    }
    sessions.removeDuplicates();
    EXPECT_EQ(sessions.size(), 5);
}

TEST_F(LoopbackTest, AnExternalTaskGetsItsReportInChunksApartFromTheSession)
{
    // At 400 rows per chunk, the 1000-row report comes as 400, 400 and 200 rows in three chunks.
    demo.reports.rowsPerChunk = 400;
    host.setDemo(demo, users);
    const QString task = connectedTask();
    const OutputRecord signOn = OutputRecord::parse(harness.waitForRecord(task));
    const QString session = signOn.sessionId;
    // The external task id is published under $SYSTEM before sign-on, and only its QX prefix is
    // checked.
    ASSERT_EQ(harness.getData("$SYSTEM", "EXTERNALTASK:demo").left(2), "QX");
    ASSERT_EQ(
        harness.gext(session, QStringLiteral("|ZFHFORM|ZFHHTML|@OPER-ID|alice|@PASSWORD|") + kPassword + "|"),
        1);
    EXPECT_FALSE(harness.waitForRecordContaining(task, "Signed on.").isEmpty());

    const QString ext = harness.getData("$SYSTEM", "EXTERNALTASK:demo");
    ASSERT_EQ(harness.gext(ext, "OFFSTACK:GQUA|DEMO/WORKQUEUE| | ||"), 1);
    QStringList statuses;
    QString key;
    int rows = 0;
    // The more-rows message as a report client builds it from the chunk before.
    for (int chunk = 0; chunk < 3; ++chunk) {
        SCOPED_TRACE(chunk);
        const OutputRecord list = OutputRecord::parse(harness.waitForRecord(ext));
        ASSERT_EQ(list.kind, "GQUALIST");
        // Each row starts a line with 01", and the SK" line carries the key for the next chunk. An
        // empty key marks the last chunk.
        rows += int(list.data.count("\n01\""));
        const qsizetype sk = list.data.indexOf("\nSK\"");
        ASSERT_GE(sk, 0);
        // The key runs from just past SK" up to the next quote. For \nSK"ab" starting at sk, mid
        // starts at sk+4, the quote sits at sk+6, and the length is 6-4=2.
        key = list.data.mid(sk + 4, list.data.indexOf(u'"', sk + 4) - sk - 4);
        // A status record follows every chunk, and the more-rows message is sent only while a key
        // remains.
        statuses.append(OutputRecord::parse(harness.waitForRecord(ext)).data);
        if (!key.isEmpty())
            harness.gext(ext, "GQUAMESSAGE:ZRWR|XX|GQUA|DEMO/WORKQUEUE| | | |" + key + "|DEMO/WORKQUEUE");
    }
    EXPECT_EQ(rows, 1000);
    EXPECT_TRUE(key.isEmpty());
    EXPECT_EQ(statuses, (QStringList{"400 rows sent.", "400 rows sent.", "Report complete: 1000 rows."}));
    EXPECT_TRUE(harness.waitForRecord(task, 200).isEmpty()); // the session saw none of it

    // A scripted answer on the external task names it through "$TASK".
    const auto actions = hostsim::actionsFromJson(
        QJsonDocument::fromJson(
            R"([{"record":{"kind":"ZFHSTATUS","data":"scripted for $TASK"},"task":"$TASK"}])")
            .array(),
        nullptr);
    ASSERT_TRUE(actions);
    host.script().addRule(QRegularExpression("^PING$"), *actions, false);
    harness.gext(ext, "PING");
    EXPECT_EQ(OutputRecord::parse(harness.waitForRecord(ext)).data, "scripted for " + ext);
    harness.gext(session, "PING"); // the same rule for the session's own command
    EXPECT_EQ(OutputRecord::parse(harness.waitForRecord(task)).data, "scripted for " + session);

    // Once the external task is closed, gext on it returns 0. The loop then polls the host's
    // received messages for the close command sent on $SYSTEM.
    EXPECT_EQ(harness.gext("$SYSTEM", "EXTERNALTASKCLOSE:" + ext), 1);
    EXPECT_EQ(harness.gext(ext, "PING"), 0);
    QStringList closes;
    for (int i = 0; i < 100 && closes.isEmpty(); ++i) {
        harness.waitForRecord(task, 10);
        for (const auto &m : host.script().received()) {
            if (m.type == qcproto::MessageType::Command && m.fields[0] == "$SYSTEM")
                closes.append(QString::fromUtf8(m.fields[1]));
        }
    }
    EXPECT_EQ(closes, QStringList{"EXTERNALTASKCLOSE:" + ext});
}
