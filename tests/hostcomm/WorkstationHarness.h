#pragma once

#include <QHash>
#include <QLibrary>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpSocket>

// Plays the workstation's side of libqccomm.so for tests: loads the library by
// name, owns one socket per task, feeds it socket events and whole frames, and
// implements the three callbacks.
class WorkstationHarness : public QObject
{
public:
    WorkstationHarness();
    ~WorkstationHarness() override;

    // Loads <programDir>/libqccomm.so and calls QCCOMM_INIT.
    bool start(const QString &programDir, const QString &workDir, QString *error);

    QString newTask(const QString &name);
    void connectTask(const QString &taskId, quint16 port);
    bool isConnected(const QString &taskId) const;
    void closeTask(const QString &taskId);

    QString getData(const QString &service, const QString &params = {});
    int gext(const QString &service, const QString &text);
    void logChange(bool on, const QString &file);
    void logEvent(const QString &task, const QString &event, const QString &info);
    void encryptedLogin(const QString &task, const QString &user, const QString &password);

    // Polls getData(task, "") until a record comes, letting events run.
    QString waitForRecord(const QString &taskId, int timeoutMs = 5000);
    // Polls until a record whose text contains needle, collecting all on the way.
    QString waitForRecordContaining(const QString &taskId, const QString &needle, QStringList *seen = nullptr,
                                    int timeoutMs = 5000);

    int signOnRequests = 0;
    QList<QPair<QString, int>> windowEnds;
    // Frames handed over, and hand-overs the library refused.
    int framesHandedOver = 0;
    int refusedFrames = 0;
    // Every record text read, with the names of the work directory's files at
    // the moment it was handed out.
    QList<QPair<QString, QStringList>> recordsWithFiles;

private:
    static int onSend(const char *taskId, const char *buffer, int length);
    static void onSignOn();
    static void onWindowEnd(const char *taskId, int code);
    void readFrames(const QString &taskId);
    QString taskOf(QTcpSocket *socket) const;

    static WorkstationHarness *s_current;
    QLibrary m_library;
    QString m_workDir;
    QHash<QString, QTcpSocket *> m_sockets;
    bool m_reading = false;

    using InitFn = int (*)(const char *, const char *, void *, int (*)(const char *, const char *, int),
                           void (*)(), void (*)(const char *, int));
    using GextFn = short (*)(const char *, const char *);
    using GetDataFn = int (*)(const char *, const char *, char **);
    using FreeFn = void (*)(char *);
    using EndFn = void (*)();
    using LogChangeFn = void (*)(int, const char *);
    using LogEventFn = void (*)(const char *, const char *, const char *, const char *);
    using LoginFn = void (*)(const char *, const char *, const char *);
    using HookFn = int (*)(const char *, int, const char *, int);

    GextFn m_gext = nullptr;
    GetDataFn m_getData = nullptr;
    FreeFn m_free = nullptr;
    EndFn m_end = nullptr;
    LogChangeFn m_logChange = nullptr;
    LogEventFn m_logEvent = nullptr;
    LoginFn m_login = nullptr;
    HookFn m_hook = nullptr;
};
