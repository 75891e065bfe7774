/*
 * Exercises the simulator's control interface in two ways. The first calls ControlServer::handle
 * directly with JSON objects against an in-process HostServer. The second starts a qchostsim
 * process, whose control port takes one JSON object per line and answers with one line. RawClient
 * plays a protocol client on the main port: it splits the byte stream into frames and assembles
 * frames into messages. This lets the test check the host's replies to Hello and Command, and what
 * the control side reports it received.
 */
#include "ControlServer.h"
#include "HostServer.h"
#include "protocol/FrameCodec.h"

#include "../support/CoreApplication.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace hostsim;
using qcproto::Message;
using qcproto::MessageType;

namespace {

QJsonObject json(const char *text)
{
    // Text that is not valid JSON gives an empty object.
    return QJsonDocument::fromJson(text).object();
}

// A bare protocol client: sends messages, reads whole messages back.
class RawClient
{
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(5000);
    }
    void send(const Message &m)
    {
        m_socket.write(qcproto::encodeFrames(m));
        m_socket.waitForBytesWritten(5000);
    }
    std::optional<Message> next(int timeoutMs = 5000)
    {
        // Frames already buffered are drained before waiting for more bytes. Any assembler status
        // other than Complete, an error included, just moves on to the next frame. nullopt means
        // no data arrived within timeoutMs.
        for (;;) {
            QByteArray f;
            if (m_splitter.next(f) == qcproto::FrameSplitter::Result::Frame) {
                Message m;
                QString error;
                if (m_assembler.add(f, m, error) == qcproto::MessageAssembler::Status::Complete)
                    return m;
                continue;
            }
            if (!m_socket.waitForReadyRead(timeoutMs))
                return std::nullopt;
            m_splitter.append(m_socket.readAll());
        }
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    qcproto::FrameSplitter m_splitter;
    qcproto::MessageAssembler m_assembler;
};

QJsonObject ask(QTcpSocket &control, const QByteArray &line)
{
    // Each wait allows five seconds of silence; an empty object means no full line came back.
    control.write(line + '\n');
    control.waitForBytesWritten(5000);
    while (!control.canReadLine()) {
        if (!control.waitForReadyRead(5000))
            return {};
    }
    return QJsonDocument::fromJson(control.readLine()).object();
}

} // namespace

TEST(ControlServer, AnswersEveryCommandAndRefusesBadOnes)
{
    testApplication();
    HostServer host;
    ControlServer control(host);
    EXPECT_TRUE(control.handle(json(R"({"cmd":"ping"})")).value("ok").toBool());
    const QJsonObject rule = control.handle(json(
        R"({"cmd":"on","pattern":"f990.PING","once":true,"actions":[{"status":"pong"},{"screen":"x"}]})"));
    EXPECT_TRUE(rule.value("ok").toBool());
    // Rules are numbered from 1, as this first rule shows.
    EXPECT_EQ(rule.value("rule").toInt(), 1);
    // The rule was added with once set, so it matches the first time and not the second.
    EXPECT_TRUE(host.script().match("|f990|PING|").has_value());
    EXPECT_FALSE(host.script().match("|f990|PING|").has_value()); // once

    // No session is connected, so sending to every session reaches none of them.
    EXPECT_EQ(
        control.handle(json(R"({"cmd":"send","session":"*","actions":[{"windowEnd":1}]})")).value("sessions"),
        0);
    EXPECT_TRUE(
        control.handle(json(R"({"cmd":"fault","delayMs":5,"corruptNext":"garbage"})")).value("ok").toBool());
    EXPECT_EQ(host.faults().delayMs, 5);
    // The corruptNext word "garbage" becomes FaultConfig::Corruption::Garbage.
    EXPECT_EQ(host.takeCorruption(), FaultConfig::Corruption::Garbage);

    // Each request must be refused with ok false and a non-empty error: an unknown command, an
    // unparsable pattern, an unknown action and an unknown corruption word.
    const char *bad[] = {R"({"cmd":"nope"})", R"({"cmd":"on","pattern":"(","actions":[]})",
                         R"({"cmd":"send","actions":[{"frobnicate":1}]})",
                         R"({"cmd":"fault","corruptNext":"sometimes"})"};
    for (const char *request : bad) {
        const QJsonObject answer = control.handle(json(request));
        EXPECT_FALSE(answer.value("ok").toBool()) << request;
        EXPECT_FALSE(answer.value("error").toString().isEmpty()) << request;
    }
}

TEST(ControlServer, DrivesTheSimulatorProcessOverItsControlPort)
{
    testApplication();
    QProcess sim;
    // Port 0 on both listeners lets the system pick free ports. The first line the process prints
    // names both ports and is parsed below.
    sim.start(QStringLiteral(QC_PROGRAM_DIR) + "/qchostsim",
              {"--port", "0", "--control-port", "0", "--no-demo"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString banner = QString::fromUtf8(sim.readLine());
    const QRegularExpressionMatch m =
        QRegularExpression("listening on 127.0.0.1:(\\d+) control 127.0.0.1:(\\d+)").match(banner);
    ASSERT_TRUE(m.hasMatch()) << banner.toStdString();
    const quint16 port = quint16(m.captured(1).toUInt());
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, quint16(m.captured(2).toUInt()));
    ASSERT_TRUE(control.waitForConnected(5000));

    EXPECT_TRUE(
        ask(control, R"({"cmd":"on","pattern":"HELLO-HOST","actions":[{"status":"scripted answer"}]})")
            .value("ok")
            .toBool());

    RawClient client;
    ASSERT_TRUE(client.connectTo(port));
    // Hello carries version 1, a name and the task id QT1, which the control side later reports as
    // the task of the messages it received. The host answers with Welcome and then SessionId.
    client.send(Message::make(MessageType::Hello, {"1", "TEST", "QT1"}));
    const auto welcome = client.next();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->type, MessageType::Welcome);
    const auto session = client.next();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->type, MessageType::SessionId);
    EXPECT_GT(session->text(0).size(), 4);

    // The Command carries the session id, the command text and a third field. The scripted rule
    // matches the text, and its status answer includes the session id.
    client.send(Message::make(MessageType::Command, {session->field(0), "|f990|HELLO-HOST|", "0"}));
    const auto answer = client.next();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->text(0).contains("scripted answer"));
    EXPECT_TRUE(answer->text(0).contains(session->text(0)));

    // since 0 returns every message received so far: the Hello and then the Command.
    const QJsonObject received = ask(control, R"({"cmd":"received","since":0})");
    const QJsonArray messages = received.value("messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].toObject().value("type").toString(), "COMMAND");
    EXPECT_EQ(messages[1].toObject().value("fields").toArray()[1].toString(), "|f990|HELLO-HOST|");
    EXPECT_EQ(messages[1].toObject().value("task").toString(), "QT1");
    EXPECT_EQ(ask(control, R"({"cmd":"sessions"})").value("sessions").toArray().size(), 1);

    // A wrong version is refused with a clear error, then the host hangs up.
    RawClient old;
    ASSERT_TRUE(old.connectTo(port));
    old.send(Message::make(MessageType::Hello, {"0", "OLD", "QT2"}));
    const auto refusal = old.next();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->type, MessageType::Error);
    EXPECT_TRUE(refusal->text(1).contains("version 0 is not supported"));
    EXPECT_TRUE(old.socket().state() == QAbstractSocket::UnconnectedState ||
                old.socket().waitForDisconnected(5000));

    // With refuse set, a new connection fails with ConnectionRefusedError instead of waiting out
    // the timeout.
    EXPECT_TRUE(ask(control, R"({"cmd":"fault","refuse":true})").value("ok").toBool());
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(refused.waitForConnected(2000));
    EXPECT_EQ(refused.error(), QAbstractSocket::ConnectionRefusedError);

    // The process is killed and then reaped, so it does not outlive the test.
    sim.kill();
    sim.waitForFinished(5000);
}
