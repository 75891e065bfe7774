/* Host communication library: the routines the workstation loads from
 * libqccomm.so by name, and the callbacks it hands over at start.
 *
 * The library owns the host protocol; the workstation owns the sockets. It sends
 * bytes through the send callback and hands every socket event and every whole
 * received frame to QCCOMM_HOOKNOTIFY. Texts are zero-terminated UTF-8.
 *
 * Single-threaded: call every routine from one thread. The send callback runs
 * inside the routine that sends (GEXT, HOOKNOTIFY on connect, ...); the sign-on
 * and window-end callbacks run inside QCCOMM_HOOKNOTIFY, as the last thing it
 * does, so they may call back into the library. Wire protocol:
 * docs/host-protocol.md.
 */
#ifndef QCCOMM_H
#define QCCOMM_H

#include <stdint.h>

#if defined(QCCOMM_BUILDING)
#define QCCOMM_API __attribute__((visibility("default")))
#else
#define QCCOMM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Sends length bytes on the socket of taskId. Returns 0, or an error number. */
typedef int (*QccommSendCallback)(const char *taskId, const char *buffer, int length);
/* The host asks the connecting session to sign on. */
typedef void (*QccommSignOnCallback)(void);
/* The host ends windows of taskId: 1 all, 2 the top one. */
typedef void (*QccommWindowEndCallback)(const char *taskId, int code);

/* Events of QCCOMM_HOOKNOTIFY. */
enum
{
    QCCOMM_EVENT_CONNECTED = 4,
    QCCOMM_EVENT_ERROR = 6,          /* 10043 10052 10053 10061 11001 11002 */
    QCCOMM_EVENT_OTHER_ERROR = 9,    /* every other socket error */
    QCCOMM_EVENT_NOT_CONNECTED = 11, /* 10057 10058 10060 */
    QCCOMM_EVENT_SEND_COMPLETE = 12,
    QCCOMM_EVENT_FRAME = 13
};

/* Once at start. programDir has no trailing "/"; files that output records name
 * are written into workDir. window is an opaque handle of the caller's. Returns
 * non-zero on success. */
QCCOMM_API int QCCOMM_INIT(const char *programDir, const char *workDir, void *window, QccommSendCallback send,
                           QccommSignOnCallback signOn, QccommWindowEndCallback windowEnd);
/* Sends a command text to serviceName (a session id, a task id, an external
 * task id or "$SYSTEM"). For an external task the command goes on the
 * connection that owns it, naming the external task as its service. "$SYSTEM"
 * takes "CLOSE", "CLOSEUSERTASK:" + task id, "EXTERNALTASKCLOSE:" + external
 * task id (tells the host, then forgets the task and its records) and other
 * "WORD:" + task id commands. Non-zero when sent. */
QCCOMM_API int16_t QCCOMM_GEXT(const char *serviceName, const char *appletParams);
QCCOMM_API int16_t QCCOMM_FORCEGEXT(const char *serviceName, const char *appletParams);
/* (task id, "") the next output record or ""; ("$SYSTEM", "NEWUSERTASK:" + name) a
 * new task id ("QT" + a number) or ""; ("$SYSTEM", "EXTERNALTASK:" + name) a new
 * external task ("QX" + a number) on the greeted connection of that connection
 * name (without regard to case; the newest when there are several), or "" when
 * there is none; (external task id, "") the next record the host sent for that
 * task, which the connection's own queue never holds; (session id, "ZCXOPER" |
 * "ZCXMAJOR" | "ZCXMINOR" | "ZCXAPP") that value; (cue card applet id, "TEXT" |
 * "TITLE" | "FIXED" | "MINIMIZED" | "LEFT" | "RIGHT" | "TOP" | "BOTTOM") the value the
 * host last sent as "<applet id>.<FIELD>", from any session. *out is replaced by a text the
 * caller frees with QCCOMM_FreeText; returns its length in bytes. */
QCCOMM_API int QCCOMM_getData(const char *serviceName, const char *appletParams, char **out);
QCCOMM_API void QCCOMM_FreeText(char *text);
QCCOMM_API void QCCOMM_END(void);
QCCOMM_API void QCCOMM_LOGCHANGE(int flag, const char *logfile);
QCCOMM_API void QCCOMM_LOG_EVENT(const char *taskId, const char *appletId, const char *event,
                                 const char *info);
/* A value the trace writes as "*****" wherever it stands from now on: a secret
 * field's value the workstation put into a command outside that field. */
QCCOMM_API void QCCOMM_TRACE_SECRET(const char *value);
QCCOMM_API void QCCOMM_OA_TO_FILE(const char *oaDestFile);
QCCOMM_API void QCCOMM_OA_FROM_FILE(const char *sessionId, const char *oaSrcFile, const char *ruleFile,
                                    const char *ruleKey);
QCCOMM_API void ENCRYPTED_LOGIN(const char *taskId, const char *username, const char *password);
QCCOMM_API void ENCRYPTED_LOGIN_CANCEL(const char *taskId);
/* A socket event of taskId. FRAME: data/length are one whole frame. The error
 * events: data is the error text, length the error number. Returns non-zero
 * when the event was taken, 0 when the hand-over failed: an unknown task, or a
 * frame that does not hold together (shorter than its header, a length field
 * that differs from length, unknown flag bits, fields that do not fit its
 * message). Then the stream is out of step: close that connection as lost.
 * Bad content of a well-framed message is dropped with an "SYEV" record and
 * still counts as taken. */
QCCOMM_API int QCCOMM_HOOKNOTIFY(const char *taskId, int event, const char *data, int length);

#ifdef __cplusplus
}
#endif

#endif
