#pragma once

#include <QLibrary>
#include <QString>
#include <cstdint>

// What the host communication library calls back into.
class QccommClient
{
public:
    virtual ~QccommClient() = default;
    // Bytes for the socket of taskId; 0 or an error number.
    virtual int sendToHost(const QString &taskId, const QByteArray &bytes) = 0;
    virtual void signOnRequested() = 0;
    virtual void windowEnd(const QString &taskId, int code) = 0;
};

// The host communication library, loaded by name ("libqccomm.so") from the
// program directory, with its routines wrapped under the program's names.
class objQCCOMM
{
public:
    static constexpr const char *kLibraryFile = "libqccomm.so";

    objQCCOMM();
    ~objQCCOMM();
    objQCCOMM(const objQCCOMM &) = delete;
    objQCCOMM &operator=(const objQCCOMM &) = delete;

    // Loads the library and calls its INIT. False when the library is missing,
    // lacks a routine, or INIT fails; errorString() says which.
    bool initialize(const QString &programDir, const QString &workDir, void *window, QccommClient *client);
    QString errorString() const { return m_error; }
    bool isLoaded() const { return m_initialized; }

    // The library's answer: non-zero when the text was sent.
    qint16 GEXT(const QString &serviceName, const QString &appletParams);
    qint16 FORCEGEXT(const QString &serviceName, const QString &appletParams);
    QString GetData(const QString &serviceName, const QString &appletParams);
    void EndCommunications();
    void LogChange(bool on, const QString &logFile);
    void LogEvent(const QString &taskId, const QString &appletId, const QString &event, const QString &info);
    // The trace shows this value as "*****" wherever it stands.
    void TraceSecret(const QString &value);
    void setOaToFile(const QString &oaDestFile);
    void setOaFromFile(const QString &sessionId, const QString &oaSrcFile, const QString &ruleFile,
                       const QString &ruleKey);
    void EncryptLogin(const QString &taskId, const QString &userName, const QString &password);
    void CancelEncryptLogin(const QString &taskId);
    // A socket event or a whole received frame; false when the library did not take it.
    bool HookNotify(const QString &taskId, int event, const QByteArray &data, int length);

private:
    struct Api;
    QLibrary m_library;
    Api *m_api = nullptr;
    QString m_error;
    bool m_initialized = false;
};
