#pragma once

#include "FrameAssembler.h"

#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <functional>

// How a connection is secured.
struct HostTls
{
    bool enabled = false;
    QString caFile;   // certificates to trust instead of the system's
    QString hostName; // the name the certificate must carry, when not the node
};

// One session's connection to its host: a TCP socket, or a TLS one that
// verifies the host's certificate. Every event goes to the host library's
// hook with the socket's tag as task id; an untagged socket's events are
// ignored. Received bytes are cut into whole frames before they are handed on.
//
// A stream out of step with the host is closed as a lost connection, so the
// session ends or moves on in its pool: an impossible frame length, a frame
// the library could not take, or a frame begun and not finished in time.
class HostSocket : public QObject
{
    Q_OBJECT
public:
    using Tls = HostTls;
    // (task id, event, data, length): false when the library did not take it.
    using Hook = std::function<bool(const QString &, int, const QByteArray &, int)>;

    // How long the rest of a begun frame may take to arrive.
    static constexpr int kFrameTimeLimitMs = 15000;

    explicit HostSocket(Hook hook, QObject *parent = nullptr);
    ~HostSocket() override;

    QString tag;

    // False with errorText() when the TLS settings cannot be used.
    bool connectTo(const QString &node, quint16 port, const Tls &tls = Tls());
    // 0, or an error number.
    int send(const QByteArray &bytes);
    void close();
    // Closes so that what was sent still reaches the host, and deletes itself
    // once control returns to the event loop.
    void release();
    bool isConnected() const;
    QString errorText() const { return m_errorText; }
    void setFrameTimeLimit(int ms) { m_frameTimeLimitMs = ms; }

private:
    void onReadyRead();
    // Times the frame now begun, from its first bytes; a new frame starts the clock anew.
    void watchPartialFrame(bool frameTaken);
    void frameOverdue();
    void streamLost(const QString &why);
    void onError(int number, const QString &text);
    void report(int event, const QByteArray &data, int length);

    Hook m_hook;
    QSslSocket m_socket;
    FrameAssembler m_frames;
    QTimer m_frameTimer;
    int m_frameTimeLimitMs = kFrameTimeLimitMs;
    QString m_errorText;
    bool m_reading = false;
    bool m_tls = false;
};
