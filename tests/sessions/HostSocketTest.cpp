/*
 * Runs HostSocket against a real local TCP or TLS server and checks the events it passes to its
 * hook: the socket's tag, an event number, data and a length. The tests expect event 4 on connect,
 * 13 for each whole received frame, 12 after a send, 6 for a refused or lost connection with its
 * error number in length, and 9 for a refused TLS handshake. Connecting, reading and sending
 * happen asynchronously, so each step waits on the Qt event loop.
 */
#include "sessions/HostSocket.h"

#include "../support/TlsFiles.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Event
{
    QString task;
    int event;
    QByteArray data;
    int length;
};

// The same two-byte little-endian length framing the socket reads: "one" becomes 0x05 0x00
// followed by the payload.
QByteArray frame(const QByteArray &payload)
{
    const int length = payload.size() + 2;
    return QByteArray(1, char(length & 0xFF)) + QByteArray(1, char(length >> 8)) + payload;
}

class HostSocketTest : public ::testing::Test
{
protected:
    // Records every event and returns true, which the socket takes as the frame having been read;
    // the out-of-step test returns false to make it refuse.
    HostSocket::Hook hook()
    {
        return [this](const QString &task, int event, const QByteArray &data, int length) {
            events.append({task, event, data, length});
            return true;
        };
    }
    // Spins the event loop for up to 10 seconds until at least n events have arrived.
    bool waitForEvents(qsizetype n)
    {
        return QTest::qWaitFor([&] { return events.size() >= n; }, 10000);
    }
    QList<int> kinds() const
    {
        QList<int> k;
        for (const Event &e : events)
            k << e.event;
        return k;
    }

    QList<Event> events;
};

TEST_F(HostSocketTest, HandsOverWholeFramesAndReportsSends)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    HostSocket socket(hook());
    socket.tag = QStringLiteral("T1");
    ASSERT_TRUE(socket.connectTo(QStringLiteral("127.0.0.1"), server.serverPort()));
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket *peer = server.nextPendingConnection();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events[0].event, 4);
    EXPECT_EQ(events[0].task, QStringLiteral("T1"));

    const QByteArray stream = frame("one") + frame(QByteArray(3000, 'z')) + frame("three");
    // The first 4 bytes split the first frame after its header, and the 50 ms pause lets the
    // socket read that part alone, so reassembly across reads is exercised.
    peer->write(stream.left(4));
    peer->flush();
    QTest::qWait(50);
    peer->write(stream.mid(4));
    peer->flush();
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(events[1].event, 13);
    EXPECT_EQ(events[1].data, frame("one"));
    // length is the whole frame size: 3000 payload bytes plus the two header bytes.
    EXPECT_EQ(events[2].length, 3002);
    EXPECT_EQ(events[3].data, frame("three"));

    // send returns 0 on success, and the peer receives the bytes as given, with no length header
    // added.
    EXPECT_EQ(socket.send("hello"), 0);
    ASSERT_TRUE(waitForEvents(5));
    EXPECT_EQ(events[4].event, 12);
    ASSERT_TRUE(peer->waitForReadyRead(5000));
    EXPECT_EQ(peer->readAll(), QByteArray("hello"));

    // Once untagged, nothing more is reported.
    socket.tag.clear();
    peer->write(frame("late"));
    peer->flush();
    QTest::qWait(100);
    EXPECT_EQ(events.size(), 5);
}

TEST_F(HostSocketTest, RefusedAndBrokenConnectionsBecomeErrorEvents)
{
    // The probe server closes at the end of this block, leaving a local port where nothing
    // listens, so connecting there is refused.
    quint16 freePort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    HostSocket refused(hook());
    refused.tag = QStringLiteral("R");
    refused.connectTo(QStringLiteral("127.0.0.1"), freePort);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events[0].event, 6);
    EXPECT_EQ(events[0].length, 10061);
    // A socket that never connected refuses to send and returns 10057.
    EXPECT_EQ(refused.send("x"), 10057);

    events.clear();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    HostSocket socket(hook());
    socket.tag = QStringLiteral("B");
    socket.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket *peer = server.nextPendingConnection();
    ASSERT_TRUE(waitForEvents(1));
    // A valid frame followed by a length of 1, which cannot cover its own header; the earlier
    // frame is still delivered before the connection is dropped.
    peer->write(frame("ok") + QByteArray("\x01\x00junk", 6));
    peer->flush();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events[1].data, frame("ok"));
    EXPECT_EQ(events[2].event, 6); // a lost connection, so the session ends
    EXPECT_EQ(events[2].length, 10053);
    EXPECT_FALSE(socket.isConnected());
}

TEST_F(HostSocketTest, AStreamOutOfStepIsClosedAsLostAndSaysWhy)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The hook reads this through its capture, and it is set only after the connect event, so only
    // frames other than "ok" are refused.
    bool refuse = false;
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool libraryRefuses;
        const char *why;
    } cases[] = {
        {"impossible length", QByteArray("\x01\x00junk", 6), false, "impossible length"},
        {"refused by the library", frame("bad"), true, "could not read"},
        // The rest of a begun frame never comes: nothing later could be read.
        {"frame never finished", frame("late").left(3), false, "did not finish it within 0.3 seconds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        refuse = false;
        HostSocket socket([&](const QString &task, int event, const QByteArray &data, int length) {
            events.append({task, event, data, length});
            // Refuses only a received frame (event 13) other than "ok", and only while refuse is
            // set.
            return !(refuse && event == 13 && data != frame("ok"));
        });
        socket.tag = QStringLiteral("B");
        // A 300 ms limit makes the unfinished-frame case fail fast; its expected reason names 0.3
        // seconds.
        socket.setFrameTimeLimit(300);
        socket.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
        ASSERT_TRUE(server.waitForNewConnection(10000));
        // The peer is deleted at the end of each case, so the next case starts on a fresh
        // connection.
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        ASSERT_TRUE(waitForEvents(1));
        refuse = c.libraryRefuses;
        peer->write(frame("ok") + c.bytes);
        peer->flush();
        // Waits for the lost-connection event; on timeout the count of events received is printed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return kinds().contains(6); }, 10000)) << kinds().size();
        EXPECT_EQ(events[1].data, frame("ok"));
        const Event lost = events.last();
        EXPECT_EQ(lost.event, 6); // a lost connection, so the session ends
        EXPECT_EQ(lost.length, 10053);
        // The lost event carries a readable reason in its data, matched per case.
        EXPECT_TRUE(lost.data.contains(c.why)) << lost.data.toStdString();
        EXPECT_FALSE(socket.isConnected());
    }
}

TEST_F(HostSocketTest, TlsVerifiesTheHostCertificate)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    TlsFiles files;
    ASSERT_TRUE(files.ok);
    QSslServer server;
    server.setSslConfiguration(serverTls(files));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));

    struct Case
    {
        const char *ca;
        const char *name;
        bool accepted;
    } cases[] = {
        {"ca.pem", "localhost", true}, {"other.pem", "localhost", false}, {"ca.pem", "elsewhere", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ca) + " " + c.name);
        events.clear();
        HostSocket socket(hook());
        socket.tag = QStringLiteral("S");
        HostTls tls;
        tls.enabled = true;
        tls.caFile = files.path(c.ca);
        tls.hostName = QString::fromLatin1(c.name);
        ASSERT_TRUE(socket.connectTo(QStringLiteral("127.0.0.1"), server.serverPort(), tls));
        ASSERT_TRUE(waitForEvents(1));
        if (c.accepted) {
            EXPECT_EQ(kinds(), QList<int>({4}));
            EXPECT_TRUE(socket.isConnected());
        } else {
            EXPECT_EQ(events[0].event, 9);
            EXPECT_EQ(events[0].length, 10071);
            EXPECT_TRUE(events[0].data.startsWith("The host's certificate was not accepted"));
            EXPECT_FALSE(socket.isConnected());
        }
        // Discards accepted server-side connections so they do not pile up across cases.
        while (server.hasPendingConnections())
            delete server.nextPendingConnection();
    }
}

TEST_F(HostSocketTest, UnreadableCaFileIsRefusedBeforeConnecting)
{
    HostSocket socket(hook());
    HostTls tls;
    tls.enabled = true;
    tls.caFile = QStringLiteral("/nonexistent/ca.pem");
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    // connectTo returns false at once and errorText names the unreadable file, so port 1 is never
    // used.
    EXPECT_FALSE(socket.connectTo(QStringLiteral("127.0.0.1"), 1, tls));
    EXPECT_TRUE(socket.errorText().contains(QStringLiteral("/nonexistent/ca.pem")));
}

} // namespace
