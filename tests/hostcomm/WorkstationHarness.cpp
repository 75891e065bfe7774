/*
 * Stands in for the workstation program that drives libqccomm.so in tests. start loads the library
 * from the program directory, resolves its routines and calls QCCOMM_INIT with three static
 * callbacks. Plain C callbacks carry no object, so they reach the live harness through s_current:
 * the constructor sets it and the destructor clears it, which leaves only one harness reachable at
 * a time. Each task owns a QTcpSocket whose events become QCCOMM_HOOKNOTIFY calls, and its
 * incoming bytes are cut into length-prefixed frames. getData and the wait methods poll the
 * library for records, while onSend writes the library's outgoing bytes to the task's socket.
 */
#include "WorkstationHarness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

// When this is null, onSend answers 10057 and the other two callbacks do nothing.
WorkstationHarness *WorkstationHarness::s_current = nullptr;

namespace {

// Socket errors as the numbers the library groups on: event 6, 11 or 9.
QPair<int, int> eventFor(QAbstractSocket::SocketError error)
{
    // Maps socket errors to event and number pairs. Refused, closed by the peer and host not found
    // all give event 6 with distinct numbers, and a timeout gives event 11. Any other error gives
    // event 9 with 10000 plus its enum value, so an error whose value is 7 becomes 10007.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return {6, 10061};
    case QAbstractSocket::RemoteHostClosedError:
        return {6, 10053};
    case QAbstractSocket::HostNotFoundError:
        return {6, 11001};
    case QAbstractSocket::SocketTimeoutError:
        return {11, 10060};
    default:
        return {9, 10000 + int(error)};
    }
}

} // namespace

WorkstationHarness::WorkstationHarness()
{
    s_current = this;
}

WorkstationHarness::~WorkstationHarness()
{
    // Each socket is detached from this harness before abort, so that its signals no longer reach
    // lambdas that capture this. Sockets are deleted at once because no event loop may run again.
    for (QTcpSocket *s : std::as_const(m_sockets)) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
    // QCCOMM_END runs before s_current is cleared, so callbacks made during shutdown still reach
    // this harness; it is skipped if start never resolved it.
    if (m_end)
        m_end();
    s_current = nullptr;
}

// On failure, error receives the loader's message, a fixed message for a missing routine, or a
// message for an INIT that returns zero, so error must point to a valid string.
bool WorkstationHarness::start(const QString &programDir, const QString &workDir, QString *error)
{
    m_workDir = workDir;
    m_library.setFileName(QDir(programDir).filePath(QStringLiteral("libqccomm.so")));
    if (!m_library.load()) {
        *error = m_library.errorString();
        return false;
    }
    // init is needed only for this one call, so it is kept in a local rather than a member.
    const auto init = reinterpret_cast<InitFn>(m_library.resolve("QCCOMM_INIT"));
    m_gext = reinterpret_cast<GextFn>(m_library.resolve("QCCOMM_GEXT"));
    m_getData = reinterpret_cast<GetDataFn>(m_library.resolve("QCCOMM_getData"));
    m_free = reinterpret_cast<FreeFn>(m_library.resolve("QCCOMM_FreeText"));
    m_end = reinterpret_cast<EndFn>(m_library.resolve("QCCOMM_END"));
    m_logChange = reinterpret_cast<LogChangeFn>(m_library.resolve("QCCOMM_LOGCHANGE"));
    m_logEvent = reinterpret_cast<LogEventFn>(m_library.resolve("QCCOMM_LOG_EVENT"));
    m_login = reinterpret_cast<LoginFn>(m_library.resolve("ENCRYPTED_LOGIN"));
    m_hook = reinterpret_cast<HookFn>(m_library.resolve("QCCOMM_HOOKNOTIFY"));
    if (!init || !m_gext || !m_getData || !m_free || !m_end || !m_logChange || !m_logEvent || !m_login ||
        !m_hook) {
        *error = QStringLiteral("a routine is missing");
        return false;
    }
    // The UTF-8 copies outlive the init call; the third argument is passed as null.
    const QByteArray program = programDir.toUtf8();
    const QByteArray work = workDir.toUtf8();
    if (!init(program.constData(), work.constData(), nullptr, &onSend, &onSignOn, &onWindowEnd)) {
        *error = QStringLiteral("QCCOMM_INIT failed");
        return false;
    }
    return true;
}

QString WorkstationHarness::newTask(const QString &name)
{
    // Returns whatever text the library's $SYSTEM service answers to the NEWUSERTASK request.
    return getData(QStringLiteral("$SYSTEM"), QStringLiteral("NEWUSERTASK:") + name);
}

void WorkstationHarness::connectTask(const QString &taskId, quint16 port)
{
    auto *socket = new QTcpSocket;
    // The socket is registered before connecting, so onSend and readFrames can find it as soon as
    // its first event arrives.
    m_sockets.insert(taskId, socket);
    // The id bytes are copied into each lambda, so the pointer handed to the hook stays valid for
    // the whole call. A connect becomes event 4 and written bytes become event 12.
    const QByteArray id = taskId.toUtf8();
    connect(socket, &QTcpSocket::connected, this, [this, id] { m_hook(id.constData(), 4, nullptr, 0); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { m_hook(id.constData(), 12, nullptr, 0); });
    connect(socket, &QTcpSocket::readyRead, this, [this, taskId] { readFrames(taskId); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id, socket](QAbstractSocket::SocketError error) {
        const auto [event, number] = eventFor(error);
        const QByteArray text = socket->errorString().toUtf8();
        m_hook(id.constData(), event, text.constData(), number);
    });
    socket->connectToHost(QHostAddress::LocalHost, port);
}

bool WorkstationHarness::isConnected(const QString &taskId) const
{
    QTcpSocket *s = m_sockets.value(taskId);
    return s && s->state() == QAbstractSocket::ConnectedState;
}

void WorkstationHarness::closeTask(const QString &taskId)
{
    // Taking the socket out of the map first makes later onSend calls for this task return 10057.
    // deleteLater keeps the socket alive if this runs while one of its signals is still being
    // delivered.
    if (QTcpSocket *s = m_sockets.take(taskId)) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

// The frame loop of the session manager: peek two bytes, wait for that many,
// hand the frame over. A length below two, or a refused hand-over, closes the
// socket: the stream is out of step.
void WorkstationHarness::readFrames(const QString &taskId)
{
    QTcpSocket *socket = m_sockets.value(taskId);
    // m_reading blocks re-entry while a frame is being handed over. Bytes that arrive in the
    // meantime are picked up by the outer loop, because it checks bytesAvailable again.
    if (!socket || m_reading)
        return;
    m_reading = true;
    const QByteArray id = taskId.toUtf8();
    while (socket->bytesAvailable() >= 2) {
        char lengthBytes[2];
        socket->peek(lengthBytes, 2);
        // The length is little-endian and counts its own two bytes: 0x05 0x00 means two length
        // bytes plus three payload bytes. peek leaves the bytes in place, so an incomplete frame
        // is read whole once the rest arrives.
        const int length = quint8(lengthBytes[0]) | (quint8(lengthBytes[1]) << 8);
        if (length < 2) {
            socket->abort();
            break;
        }
        if (socket->bytesAvailable() < length)
            break;
        const QByteArray frame = socket->read(length);
        ++framesHandedOver;
        // The whole frame, prefix included, goes to the hook as event 13, and a zero return counts
        // as a refusal.
        if (!m_hook(id.constData(), 13, frame.constData(), int(frame.size()))) {
            ++refusedFrames;
            socket->abort();
            break;
        }
    }
    m_reading = false;
}

QString WorkstationHarness::getData(const QString &service, const QString &params)
{
    char *out = nullptr;
    const QByteArray s = service.toUtf8();
    const QByteArray p = params.toUtf8();
    // The library allocates the output and returns its length. The text is copied before the
    // buffer goes back through QCCOMM_FreeText.
    const int length = m_getData(s.constData(), p.constData(), &out);
    const QString text = QString::fromUtf8(out, length);
    m_free(out);
    return text;
}

int WorkstationHarness::gext(const QString &service, const QString &text)
{
    // The temporary UTF-8 arrays live until the end of the full expression, so their data stays
    // valid during the call.
    return m_gext(service.toUtf8().constData(), text.toUtf8().constData());
}

void WorkstationHarness::logChange(bool on, const QString &file)
{
    m_logChange(on ? 1 : 0, file.toUtf8().constData());
}

void WorkstationHarness::logEvent(const QString &task, const QString &event, const QString &info)
{
    // The second argument is always an empty string.
    m_logEvent(task.toUtf8().constData(), "", event.toUtf8().constData(), info.toUtf8().constData());
}

void WorkstationHarness::encryptedLogin(const QString &task, const QString &user, const QString &password)
{
    m_login(task.toUtf8().constData(), user.toUtf8().constData(), password.toUtf8().constData());
}

QString WorkstationHarness::waitForRecord(const QString &taskId, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString record = getData(taskId);
        // Empty text means no record yet. Each pass lets events run for up to 20 ms and sleeps 1
        // ms, so the loop does not spin.
        if (!record.isEmpty()) {
            // Saving the work directory's file names at this moment lets a test see which files
            // existed when the record was handed out.
            recordsWithFiles.append({record, QDir(m_workDir).entryList(QDir::Files)});
            return record;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return {};
}

QString WorkstationHarness::waitForRecordContaining(const QString &taskId, const QString &needle,
                                                    QStringList *seen, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Each inner wait gets only what remains of the overall deadline, at least 1 ms, so the
        // total wait stays near timeoutMs. Records without the needle are skipped after being
        // added to seen.
        const QString record = waitForRecord(taskId, int(qMax<qint64>(1, deadline.remainingTime())));
        if (seen && !record.isEmpty())
            seen->append(record);
        if (record.contains(needle))
            return record;
    }
    return {};
}

int WorkstationHarness::onSend(const char *taskId, const char *buffer, int length)
{
    // Returns 0 when every byte was queued, 10057 when no harness or no socket exists for the
    // task, and 10053 on a short or failed write.
    QTcpSocket *socket = s_current ? s_current->m_sockets.value(QString::fromUtf8(taskId)) : nullptr;
    if (!socket)
        return 10057;
    return socket->write(buffer, length) == length ? 0 : 10053;
}

void WorkstationHarness::onSignOn()
{
    if (s_current)
        ++s_current->signOnRequests;
}

void WorkstationHarness::onWindowEnd(const char *taskId, int code)
{
    if (s_current)
        s_current->windowEnds.append({QString::fromUtf8(taskId), code});
}
