#pragma once

#include "ExternalTask.h"
#include "TaskChannel.h"
#include "TraceLog.h"
#include "WorkDirWriter.h"
#include "protocol/Message.h"
#include "qccomm.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qccomm {

// The whole state of the host communication library: tasks, their record
// queues, the trace and the work directory. The C exports forward to one
// instance; tests drive instances directly. Single-threaded: every call comes
// from the workstation's window thread, callbacks included.
class CommLibrary
{
public:
    struct Callbacks
    {
        std::function<int(const QString &taskId, const QByteArray &bytes)> send;
        std::function<void()> signOn;
        std::function<void(const QString &taskId, int code)> windowEnd;
    };

    // Hook-notify events.
    enum Event
    {
        Connected = QCCOMM_EVENT_CONNECTED,
        Error = QCCOMM_EVENT_ERROR,
        OtherError = QCCOMM_EVENT_OTHER_ERROR,
        NotConnected = QCCOMM_EVENT_NOT_CONNECTED,
        SendComplete = QCCOMM_EVENT_SEND_COMPLETE,
        Frame = QCCOMM_EVENT_FRAME
    };

    // False when the work directory does not exist or no send callback is given.
    bool init(const QString &programDir, const QString &workDir, Callbacks callbacks);
    void end();

    // serviceName: a session id, a task id, an external task id, or "$SYSTEM". True when sent.
    bool gext(const QString &serviceName, const QString &text, bool forced);
    QByteArray getData(const QString &serviceName, const QString &params);
    // data/length as the workstation hands them over (see qccomm.h).
    bool hookNotify(const QString &taskId, int event, const char *data, int length);

    void logChange(bool on, const QString &logFile);
    void logEvent(const QString &taskId, const QString &appletId, const QString &event, const QString &info);
    // A value the trace never shows, wherever it stands: a secret field's value
    // that the workstation put into a command outside that field. The most
    // recent kMaxTraceSecrets are kept until end().
    void addTraceSecret(const QString &value);
    static constexpr qsizetype kMaxTraceSecrets = 32;
    // The next rule record the host sends is written to this file.
    void setRuleDestination(const QString &file);
    void sendRuleFile(const QString &sessionId, const QString &sourceFile, const QString &ruleFile,
                      const QString &ruleKey);
    void encryptedLogin(const QString &taskId, const QString &user, const QString &password);
    void cancelLogin(const QString &taskId);

    const QString &workDir() const { return m_files.workDir(); }
    TaskChannel *channel(const QString &serviceName);
    // Cue card values: the host names them "<applet id>.<FIELD>"; the newest of
    // any session is kept, as the card is read right after its record arrives.
    void keepAppletValue(const QString &name, const QString &value);
    QString appletValue(const QString &appletId, const QString &field) const;
    ExternalTask *externalTask(const QString &id);

private:
    bool systemCommand(const QString &text);
    QString newTask(const QString &name);
    // "EXTERNALTASK:" + name: a task of a client on the live connection of that name.
    QString newExternalTask(const QString &connectionName);
    bool closeExternalTask(const QString &id);
    void forgetExternalTasks(const TaskChannel &owner);
    void routeRecord(TaskChannel &channel, const qcproto::MessageView &message);
    bool send(TaskChannel &channel, const qcproto::Message &message);
    bool takeFrame(TaskChannel &channel, const char *data, int length);
    void handle(TaskChannel &channel, const qcproto::MessageView &message);
    void onWelcome(TaskChannel &channel, const qcproto::MessageView &message);
    void onSocketError(TaskChannel &channel, int event, const QString &text, int number);
    void writeRuleRecord(TaskChannel &channel, QByteArrayView content);
    // A rejected input: a trace line and a "SYEV" record for the workstation.
    void errorEvent(TaskChannel &channel, const QString &text);
    void queueStatus(TaskChannel &channel, const QString &status);
    void trace(const QString &line);
    void traceMessage(const TaskChannel &channel, bool outgoing, const qcproto::MessageView &message);
    QString absolutePath(const QString &file) const;

    bool m_initialised = false;
    Callbacks m_callbacks;
    QString m_programDir;
    WorkDirWriter m_files;
    TraceLog m_trace;
    QString m_ruleDestination;
    QStringList m_traceSecrets;
    QHash<QString, QString> m_appletValues;
    std::map<QString, std::unique_ptr<TaskChannel>> m_tasks;
    std::map<QString, ExternalTask> m_externalTasks;
    quint64 m_nextTask = 1;
    quint64 m_nextExternalTask = 1;
};

} // namespace qccomm
