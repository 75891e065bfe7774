// A stand-in host communication library for start-up and exit tests: INIT
// fails when FAKE_QCCOMM_FAIL_INIT is set, GEXT answers FAKE_QCCOMM_GEXT_RESULT
// (1 when unset), and every call is appended to the file named by
// FAKE_QCCOMM_LOG.
#include "qccomm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Appends one line what|a|b to the file named by FAKE_QCCOMM_LOG, opening and closing it each
// call; nothing is written when the variable is unset, and null arguments print as empty.
void record(const char *what, const char *a = "", const char *b = "")
{
    const char *path = std::getenv("FAKE_QCCOMM_LOG");
    if (!path)
        return;
    if (FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, "%s|%s|%s\n", what, a ? a : "", b ? b : "");
        std::fclose(f);
    }
}

} // namespace

extern "C" {

int QCCOMM_INIT(const char *programDir, const char *workDir, void *, QccommSendCallback, QccommSignOnCallback,
                QccommWindowEndCallback)
{
    record("INIT", programDir, workDir);
    // Any value of FAKE_QCCOMM_FAIL_INIT, even an empty one, makes INIT fail with 0.
    return std::getenv("FAKE_QCCOMM_FAIL_INIT") ? 0 : 1;
}

int16_t QCCOMM_GEXT(const char *service, const char *params)
{
    record("GEXT", service, params);
    const char *result = std::getenv("FAKE_QCCOMM_GEXT_RESULT");
    // atoi turns a non-numeric value into 0.
    return result ? static_cast<int16_t>(std::atoi(result)) : 1;
}

int16_t QCCOMM_FORCEGEXT(const char *service, const char *params)
{
    record("FORCEGEXT", service, params);
    return 1;
}

// Values a test sets: "ZCXOPER" from FAKE_QCCOMM_OPER, "NEWUSERTASK:..." from FAKE_QCCOMM_TASK.
int QCCOMM_getData(const char *, const char *params, char **out)
{
    *out = nullptr;
    const char *value = nullptr;
    // 12 is the length of NEWUSERTASK:, so any suffix after it matches.
    if (params && std::strcmp(params, "ZCXOPER") == 0)
        value = std::getenv("FAKE_QCCOMM_OPER");
    else if (params && std::strncmp(params, "NEWUSERTASK:", 12) == 0)
        value = std::getenv("FAKE_QCCOMM_TASK");
    // Other params, null params or an empty value give 0 and leave *out null.
    if (!value || !*value)
        return 0;
    *out = strdup(value);
    return static_cast<int>(std::strlen(value));
}

void QCCOMM_FreeText(char *text)
{
    std::free(text);
}

void QCCOMM_END()
{
    record("END");
}

void QCCOMM_LOGCHANGE(int flag, const char *logfile)
{
    record("LOGCHANGE", flag ? "1" : "0", logfile);
}

void QCCOMM_LOG_EVENT(const char *, const char *appletId, const char *event, const char *info)
{
    // event and info are joined with | into the last field, so a LOG_EVENT line has four fields.
    record("LOG_EVENT", appletId, (std::string(event ? event : "") + "|" + (info ? info : "")).c_str());
}
// The remaining entry points do nothing, and HOOKNOTIFY always reports 1.
void QCCOMM_OA_TO_FILE(const char *) {}
void QCCOMM_OA_FROM_FILE(const char *, const char *, const char *, const char *) {}
void ENCRYPTED_LOGIN(const char *, const char *, const char *) {}
void ENCRYPTED_LOGIN_CANCEL(const char *) {}

int QCCOMM_HOOKNOTIFY(const char *, int, const char *, int)
{
    return 1;
}
}
