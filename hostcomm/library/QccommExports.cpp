// The C routines of libqccomm.so. Each forwards to the one CommLibrary of the
// process; before QCCOMM_INIT (and after QCCOMM_END) they do nothing and answer
// 0 or "".
#include "qccomm.h"

#include "CommLibrary.h"

#include <cstdlib>
#include <cstring>

namespace {

// A function-local static: it is built on the first call, and every export shares this one
// instance until the process exits.
qccomm::CommLibrary &library()
{
    static qccomm::CommLibrary instance;
    return instance;
}

// A null pointer becomes a null QString, so fromUtf8 is never given null.
QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

extern "C" {

QCCOMM_API int QCCOMM_INIT(const char *programDir, const char *workDir, void *window, QccommSendCallback send,
                           QccommSignOnCallback signOn, QccommWindowEndCallback windowEnd)
{
    Q_UNUSED(window);
    // Without a send routine the instance is never touched and init answers 0.
    if (!send)
        return 0;
    qccomm::CommLibrary::Callbacks callbacks;
    // The UTF-8 task id is a temporary that lives only until the C callback returns, so a callback
    // that keeps it must copy it.
    callbacks.send = [send](const QString &taskId, const QByteArray &bytes) {
        return send(taskId.toUtf8().constData(), bytes.constData(), int(bytes.size()));
    };
    // Callbacks that are not given stay empty std::function objects.
    if (signOn)
        callbacks.signOn = [signOn] { signOn(); };
    if (windowEnd)
        callbacks.windowEnd = [windowEnd](const QString &taskId, int code) {
            windowEnd(taskId.toUtf8().constData(), code);
        };
    return library().init(text(programDir), text(workDir), std::move(callbacks)) ? 1 : 0;
}

QCCOMM_API int16_t QCCOMM_GEXT(const char *serviceName, const char *appletParams)
{
    return library().gext(text(serviceName), text(appletParams), false) ? 1 : 0;
}

QCCOMM_API int16_t QCCOMM_FORCEGEXT(const char *serviceName, const char *appletParams)
{
    return library().gext(text(serviceName), text(appletParams), true) ? 1 : 0;
}

QCCOMM_API int QCCOMM_getData(const char *serviceName, const char *appletParams, char **out)
{
    if (!out)
        return 0;
    // The answer is copied into a malloc'd buffer with a trailing NUL, which the caller must hand
    // back to QCCOMM_FreeText so it is released with the matching free.
    const QByteArray answer = library().getData(text(serviceName), text(appletParams));
    *out = static_cast<char *>(std::malloc(size_t(answer.size()) + 1));
    if (!*out)
        return 0;
    std::memcpy(*out, answer.constData(), size_t(answer.size()));
    (*out)[answer.size()] = '\0';
    // The length excludes the NUL, so an empty answer returns 0 but still leaves a one-byte buffer
    // to free; 0 also follows a null out or a failed allocation.
    return int(answer.size());
}

QCCOMM_API void QCCOMM_FreeText(char *text)
{
    std::free(text);
}

QCCOMM_API void QCCOMM_END(void)
{
    library().end();
}

QCCOMM_API void QCCOMM_LOGCHANGE(int flag, const char *logfile)
{
    // Only a flag of exactly 1 turns logging on; 0, 2 or -1 all turn it off.
    library().logChange(flag == 1, text(logfile));
}

QCCOMM_API void QCCOMM_LOG_EVENT(const char *taskId, const char *appletId, const char *event,
                                 const char *info)
{
    library().logEvent(text(taskId), text(appletId), text(event), text(info));
}

QCCOMM_API void QCCOMM_TRACE_SECRET(const char *value)
{
    library().addTraceSecret(text(value));
}

QCCOMM_API void QCCOMM_OA_TO_FILE(const char *oaDestFile)
{
    library().setRuleDestination(text(oaDestFile));
}

QCCOMM_API void QCCOMM_OA_FROM_FILE(const char *sessionId, const char *oaSrcFile, const char *ruleFile,
                                    const char *ruleKey)
{
    library().sendRuleFile(text(sessionId), text(oaSrcFile), text(ruleFile), text(ruleKey));
}

QCCOMM_API void ENCRYPTED_LOGIN(const char *taskId, const char *username, const char *password)
{
    library().encryptedLogin(text(taskId), text(username), text(password));
}

QCCOMM_API void ENCRYPTED_LOGIN_CANCEL(const char *taskId)
{
    library().cancelLogin(text(taskId));
}

QCCOMM_API int QCCOMM_HOOKNOTIFY(const char *taskId, int event, const char *data, int length)
{
    // Data and length pass through unconverted, because their layout depends on the event.
    return library().hookNotify(text(taskId), event, data, length) ? 1 : 0;
}

} // extern "C"
