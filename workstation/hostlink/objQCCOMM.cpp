/*
 * Loads the host communication library from the program folder, resolves its routines into an Api
 * table and starts it with three callbacks. The callbacks reach the one QccommClient held in
 * g_client, which initialize sets and EndCommunications or the destructor clears. Every other
 * method converts its strings to UTF-8 and calls one routine; before a successful initialize m_api
 * is null and they do nothing, returning 0, an empty string or false.
 */
#include "objQCCOMM.h"

#include "qccomm.h"

#include <QDir>
#include <memory>

// Routines the library must export, plus traceSecret, which may be missing.
struct objQCCOMM::Api
{
    decltype(&QCCOMM_INIT) init = nullptr;
    decltype(&QCCOMM_GEXT) gext = nullptr;
    decltype(&QCCOMM_FORCEGEXT) forceGext = nullptr;
    decltype(&QCCOMM_getData) getData = nullptr;
    decltype(&QCCOMM_FreeText) freeText = nullptr;
    decltype(&QCCOMM_END) end = nullptr;
    decltype(&QCCOMM_LOGCHANGE) logChange = nullptr;
    decltype(&QCCOMM_LOG_EVENT) logEvent = nullptr;
    decltype(&QCCOMM_OA_TO_FILE) oaToFile = nullptr;
    decltype(&QCCOMM_OA_FROM_FILE) oaFromFile = nullptr;
    decltype(&ENCRYPTED_LOGIN) encryptedLogin = nullptr;
    decltype(&ENCRYPTED_LOGIN_CANCEL) encryptedLoginCancel = nullptr;
    decltype(&QCCOMM_HOOKNOTIFY) hookNotify = nullptr;
    decltype(&QCCOMM_TRACE_SECRET) traceSecret = nullptr; // optional: a library without it masks less
};

namespace {

// The library's callbacks carry no context: one client serves the process.
QccommClient *g_client = nullptr;

// Returns -1 with no client or a null or negative-length buffer; otherwise the buffer is copied
// into a QByteArray and the client's result is returned.
int sendCallback(const char *taskId, const char *buffer, int length)
{
    if (!g_client)
        return -1;
    if (!buffer || length < 0)
        return -1;
    return g_client->sendToHost(QString::fromUtf8(taskId), QByteArray(buffer, length));
}

void signOnCallback()
{
    if (g_client)
        g_client->signOnRequested();
}

void windowEndCallback(const char *taskId, int code)
{
    if (g_client)
        g_client->windowEnd(QString::fromUtf8(taskId), code);
}

// Each utf8() temporary lives to the end of the full expression, so its constData() stays valid
// for the whole library call.
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

} // namespace

objQCCOMM::objQCCOMM() = default;

objQCCOMM::~objQCCOMM()
{
    // Only an object that finished initialize clears the process's client.
    if (g_client && m_initialized)
        g_client = nullptr;
    delete m_api;
}

bool objQCCOMM::initialize(const QString &programDir, const QString &workDir, void *window,
                           QccommClient *client)
{
    QString dir = programDir;
    // Trailing slashes are stripped but a lone "/" is kept: "/opt/qc//" becomes "/opt/qc".
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    m_library.setFileName(QDir(dir).filePath(QString::fromLatin1(kLibraryFile)));
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    auto api = std::make_unique<Api>();
    bool complete = true;
    // Every routine is tried even after one is missing, and m_error keeps the message for the last
    // missing name.
    auto resolve = [&](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_library.resolve(name));
        if (!fn) {
            complete = false;
            m_error = QStringLiteral("%1 has no routine %2")
                          .arg(QString::fromLatin1(kLibraryFile), QString::fromLatin1(name));
        }
    };
    resolve(api->init, "QCCOMM_INIT");
    resolve(api->gext, "QCCOMM_GEXT");
    resolve(api->forceGext, "QCCOMM_FORCEGEXT");
    resolve(api->getData, "QCCOMM_getData");
    resolve(api->freeText, "QCCOMM_FreeText");
    resolve(api->end, "QCCOMM_END");
    resolve(api->logChange, "QCCOMM_LOGCHANGE");
    resolve(api->logEvent, "QCCOMM_LOG_EVENT");
    resolve(api->oaToFile, "QCCOMM_OA_TO_FILE");
    resolve(api->oaFromFile, "QCCOMM_OA_FROM_FILE");
    resolve(api->encryptedLogin, "ENCRYPTED_LOGIN");
    resolve(api->encryptedLoginCancel, "ENCRYPTED_LOGIN_CANCEL");
    resolve(api->hookNotify, "QCCOMM_HOOKNOTIFY");
    if (!complete)
        return false;
    // Resolved after the completeness check, since a library without this routine is still
    // accepted.
    api->traceSecret = reinterpret_cast<decltype(api->traceSecret)>(m_library.resolve("QCCOMM_TRACE_SECRET"));

    // The client is set before INIT so any callback made during it already reaches the client, and
    // it is reset if INIT returns 0.
    g_client = client;
    if (api->init(utf8(dir).constData(), utf8(workDir).constData(), window, sendCallback, signOnCallback,
                  windowEndCallback) == 0) {
        g_client = nullptr;
        m_error = QStringLiteral("QCCOMM_INIT failed");
        return false;
    }
    // The table is kept only on success, so the wrappers stay inert after any failure.
    m_api = api.release();
    m_initialized = true;
    return true;
}

qint16 objQCCOMM::GEXT(const QString &serviceName, const QString &appletParams)
{
    return m_api ? m_api->gext(utf8(serviceName).constData(), utf8(appletParams).constData()) : 0;
}

qint16 objQCCOMM::FORCEGEXT(const QString &serviceName, const QString &appletParams)
{
    return m_api ? m_api->forceGext(utf8(serviceName).constData(), utf8(appletParams).constData()) : 0;
}

QString objQCCOMM::GetData(const QString &serviceName, const QString &appletParams)
{
    if (!m_api)
        return QString();
    char *out = nullptr;
    const int length = m_api->getData(utf8(serviceName).constData(), utf8(appletParams).constData(), &out);
    // The text is copied into a QString before the library's buffer is handed back to freeText; a
    // null buffer or a length of 0 or less gives an empty string.
    const QString text = out && length > 0 ? QString::fromUtf8(out, length) : QString();
    m_api->freeText(out);
    return text;
}

void objQCCOMM::EndCommunications()
{
    if (!m_api)
        return;
    m_api->end();
    if (g_client)
        g_client = nullptr;
}

void objQCCOMM::LogChange(bool on, const QString &logFile)
{
    if (m_api)
        m_api->logChange(on ? 1 : 0, utf8(logFile).constData());
}

void objQCCOMM::LogEvent(const QString &taskId, const QString &appletId, const QString &event,
                         const QString &info)
{
    if (m_api) {
        m_api->logEvent(utf8(taskId).constData(), utf8(appletId).constData(), utf8(event).constData(),
                        utf8(info).constData());
    }
}

void objQCCOMM::TraceSecret(const QString &value)
{
    // The optional routine is checked on each call.
    if (m_api && m_api->traceSecret)
        m_api->traceSecret(utf8(value).constData());
}

void objQCCOMM::setOaToFile(const QString &oaDestFile)
{
    if (m_api)
        m_api->oaToFile(utf8(oaDestFile).constData());
}

void objQCCOMM::setOaFromFile(const QString &sessionId, const QString &oaSrcFile, const QString &ruleFile,
                              const QString &ruleKey)
{
    if (m_api) {
        m_api->oaFromFile(utf8(sessionId).constData(), utf8(oaSrcFile).constData(),
                          utf8(ruleFile).constData(), utf8(ruleKey).constData());
    }
}

void objQCCOMM::EncryptLogin(const QString &taskId, const QString &userName, const QString &password)
{
    if (m_api) {
        m_api->encryptedLogin(utf8(taskId).constData(), utf8(userName).constData(),
                              utf8(password).constData());
    }
}

void objQCCOMM::CancelEncryptLogin(const QString &taskId)
{
    if (m_api)
        m_api->encryptedLoginCancel(utf8(taskId).constData());
}

bool objQCCOMM::HookNotify(const QString &taskId, int event, const QByteArray &data, int length)
{
    if (!m_api)
        return false;
    // A null QByteArray is passed as a null pointer; any nonzero result counts as true.
    return m_api->hookNotify(utf8(taskId).constData(), event, data.isNull() ? nullptr : data.constData(),
                             length) != 0;
}
