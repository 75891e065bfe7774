/*
 * Wraps a QSslSocket for one session and turns its signals into hook events that carry the
 * socket's tag. With TLS, CONNECTED is reported only after the channel is encrypted. Send complete
 * is reported only once every buffered byte has gone out. onReadyRead feeds the FrameAssembler and
 * passes each whole frame to the hook until the tag is cleared, the hook refuses a frame or the
 * socket is destroyed. A broken stream, a refused frame or a frame left unfinished past the time
 * limit goes to streamLost, which aborts and reports a connection-aborted error. close, release
 * and the destructor clear the tag first, so their teardown reports nothing.
 */
#include "HostSocket.h"

#include "SocketErrors.h"
#include "qccomm.h"

#include <QFile>
#include <QSslConfiguration>

HostSocket::HostSocket(Hook hook, QObject *parent) : QObject(parent), m_hook(std::move(hook))
{
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &HostSocket::frameOverdue);
    connect(&m_socket, &QAbstractSocket::connected, this, [this] {
        // Under TLS the plain connected signal only means the TCP link is up, so CONNECTED waits
        // for encrypted.
        if (!m_tls)
            report(QCCOMM_EVENT_CONNECTED, {}, 0);
    });
    connect(&m_socket, &QSslSocket::encrypted, this, [this] { report(QCCOMM_EVENT_CONNECTED, {}, 0); });
    connect(&m_socket, &QAbstractSocket::bytesWritten, this, [this] {
        if (m_socket.bytesToWrite() == 0 && (!m_tls || m_socket.encryptedBytesToWrite() == 0))
            report(QCCOMM_EVENT_SEND_COMPLETE, {}, 0);
    });
    connect(&m_socket, &QIODevice::readyRead, this, &HostSocket::onReadyRead);
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        onError(SocketErrors::number(e), m_socket.errorString());
    });
    // A certificate that does not verify ends the connection: never a silent downgrade.
    connect(&m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &e : errors)
            texts << e.errorString();
        const QString text =
            QStringLiteral("The host's certificate was not accepted: ") + texts.join(QStringLiteral("; "));
        // The socket is aborted before the error is reported, so the hook already sees it closed.
        m_socket.abort();
        onError(SocketErrors::kSecureChannelFailed, text);
    });
}

HostSocket::~HostSocket()
{
    // With the tag cleared, nothing the abort sets off reaches the hook.
    tag.clear();
    m_socket.abort();
}

bool HostSocket::connectTo(const QString &node, quint16 port, const Tls &tls)
{
    // Each attempt starts with no buffered bytes and no running frame clock. It returns false only
    // for TLS settings that cannot be used, with errorText set. Failures on the network come later
    // through errorOccurred.
    m_frames.clear();
    m_frameTimer.stop();
    m_tls = tls.enabled;
    if (!m_tls) {
        m_socket.connectToHost(node, port);
        return true;
    }
    if (!QSslSocket::supportsSsl()) {
        m_errorText = QStringLiteral("TLS is not available on this machine.");
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!tls.caFile.isEmpty()) {
        QFile f(tls.caFile);
        if (!f.open(QIODevice::ReadOnly)) {
            m_errorText = QStringLiteral("The CA file %1 cannot be read.").arg(tls.caFile);
            return false;
        }
        const auto certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
        if (certs.isEmpty()) {
            m_errorText = QStringLiteral("The CA file %1 holds no certificate.").arg(tls.caFile);
            return false;
        }
        // The file's certificates replace the default CA list instead of adding to it.
        config.setCaCertificates(certs);
    }
    m_socket.setSslConfiguration(config);
    if (!tls.hostName.isEmpty())
        m_socket.setPeerVerifyName(tls.hostName);
    m_socket.connectToHostEncrypted(node, port);
    return true;
}

int HostSocket::send(const QByteArray &bytes)
{
    // A TLS socket that is connected but not yet encrypted counts as not connected.
    if (m_socket.state() != QAbstractSocket::ConnectedState || (m_tls && !m_socket.isEncrypted()))
        return SocketErrors::kNotConnected;
    // A short or failed write returns the socket's error number.
    if (m_socket.write(bytes) != bytes.size())
        return SocketErrors::number(m_socket.error());
    return 0;
}

void HostSocket::close()
{
    tag.clear();
    m_socket.abort();
    m_frames.clear();
    m_frameTimer.stop();
}

void HostSocket::release()
{
    // What was written still goes out: flush hands it to the system, which
    // sends it before the close.
    tag.clear();
    m_frameTimer.stop();
    // The socket is aborted only if the disconnect did not finish at once. The object deletes
    // itself later, from the event loop.
    m_socket.flush();
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    deleteLater();
}

bool HostSocket::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState && (!m_tls || m_socket.isEncrypted());
}

void HostSocket::onReadyRead()
{
    // A hook that lets events run must not start a second pass.
    if (m_reading)
        return;
    m_reading = true;
    // If the hook deletes this socket, the loop returns at once without touching members.
    QPointer<HostSocket> self(this);
    m_frames.append(m_socket.readAll());
    bool refused = false;
    bool taken = false;
    // The loop also stops when the tag is cleared during the loop, leaving the remaining frames
    // unread.
    for (QByteArray frame = m_frames.takeFrame(); !frame.isEmpty() && !tag.isEmpty();
         frame = m_frames.takeFrame()) {
        taken = true;
        refused = !m_hook(tag, QCCOMM_EVENT_FRAME, frame, static_cast<int>(frame.size()));
        if (!self)
            return;
        if (refused)
            break;
    }
    if (m_frames.broken())
        streamLost(QStringLiteral("The host sent a frame with an impossible length."));
    else if (refused)
        streamLost(QStringLiteral("The host sent a frame the library could not read."));
    else
        watchPartialFrame(taken);
    if (self)
        m_reading = false;
}

void HostSocket::watchPartialFrame(bool frameTaken)
{
    // The clock starts on a frame's first bytes and more bytes of the same frame do not restart
    // it. Once a frame is taken and bytes remain, the next frame gets a fresh limit.
    if (m_frames.pending() == 0)
        m_frameTimer.stop();
    else if (frameTaken || !m_frameTimer.isActive())
        m_frameTimer.start(m_frameTimeLimitMs);
}

void HostSocket::frameOverdue()
{
    // The timer may fire after the buffer drained or the socket closed, and then there is nothing
    // to do.
    if (m_frames.pending() == 0 || m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    // The limit is shown in seconds, so 15000 ms reads as 15.
    streamLost(QStringLiteral("The host began a frame and did not finish it within %1 seconds.")
                   .arg(m_frameTimeLimitMs / 1000.0));
}

void HostSocket::streamLost(const QString &why)
{
    // Out of step with the host: nothing later on this stream can be trusted.
    m_frameTimer.stop();
    m_socket.abort();
    m_frames.clear();
    // To the library this is a connection lost: the session ends or moves on in its pool.
    onError(SocketErrors::kConnectionAborted, why);
}

void HostSocket::onError(int number, const QString &text)
{
    m_errorText = text;
    report(SocketErrors::hookEvent(number), text.toUtf8(), number);
}

void HostSocket::report(int event, const QByteArray &data, int length)
{
    // An untagged socket, or one without a hook, reports nothing. The hook's return value is
    // ignored here.
    if (!tag.isEmpty() && m_hook)
        m_hook(tag, event, data, length);
}
