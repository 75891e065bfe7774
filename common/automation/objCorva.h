#pragma once

#include "components/Component.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace qc {
class Components;
}

// The automation client's view of one workstation session: it finds the
// workstation through its automation object ("QUORPROF.CORVA"), takes the
// session it is told to use, opens a task of its own with the host, and turns
// each member into one call of the session's Execute or of a session property.
//
// Every member traps its failures: a call that fails, or any call without a
// session, gives the result type's empty value ("", 0, false) and sends nothing.
// The stored password is never handed out: GetPassword answers "".
class objCorva
{
public:
    // components creates the automation object; it must outlive the wrapper.
    explicit objCorva(qc::Components &components);
    ~objCorva();
    objCorva(const objCorva &) = delete;
    objCorva &operator=(const objCorva &) = delete;

    static constexpr const char *kProgId = "QUORPROF.CORVA";

    // --- what the wrapper keeps
    const QString &TaskType() const { return m_taskType; }
    void setTaskType(const QString &type) { m_taskType = type; }
    const QString &mySessionID() const { return m_mySessionID; }
    void setMySessionID(const QString &id) { m_mySessionID = id; }
    const QString &ProSessionID() const { return m_proSessionID; }
    const QVariant &task_id() const { return m_taskId; }
    double ServerVersionNumber() const { return m_serverVersionNumber; }
    double ClientVersionNumber() const { return m_clientVersionNumber; }
    const QString &SessionDir() const { return m_sessionDir; }
    const qc::Component &DataServer() const { return m_dataServer; }
    const QString &tempdir() const { return m_tempdir; }
    const QString &CorvaPath() const { return m_corvaPath; }
    const qc::Component &objQCpro() const { return m_session; }
    void setObjQCpro(const qc::Component &session) { m_session = session; }
    // Why the last connection found no session, or "": the automation object's
    // error number (429 when no workstation could be started, ...), or 0 when
    // the workstation has no session of that name.
    const QString &lastError() const { return m_lastError; }
    int lastErrorNumber() const { return m_lastErrorNumber; }
    // Whether the last session command failed (no session, or the call itself
    // failed), as against answering an empty or zero result.
    bool lastCallFailed() const { return m_lastCallFailed; }

    // --- connecting
    void setSessionName(const QString &SessName);
    const QString &SessionName() const { return m_sessionName; }
    void Disconnect();

    // --- the session's commands
    QString Execute(const QString &operation, const QString &applet_id, const QString &theData);
    QString GetData(const QString &serviceName, const QString &applet_params);
    qint16 GEXT(const QString &serviceName, const QString &applet_params);
    qint16 GEXT16(const QString &serviceName, const QString &applet_params);
    bool ViewReport(const QString &theData);
    QString HTMLPrint(const QString &filename);
    QString GetHelpLoc();
    void ShowWFAPrefs();
    QString GetCorvaHome();
    QString GetKeyLocation();
    bool GetOffline();
    QDate GetSessionDate();
    // When the session connected; the session date at 00:00 when the session
    // does not say (an older workstation) or says something unreadable.
    QDateTime GetSessionStart();
    void LOGCHANGE(qint16 logging, const QString &logfile);
    QVariant RegisterTask(const QString &task_name);
    QVariant UnregisterTask(const QString &task_name);
    void Reload_Config();
    void LoadDll(const QString &objName, const QVariant &vData = QVariant());
    void passData(const QString &objName, const QString &objData);
    void loadGDOO(const QString &objName, const QString &objData);
    void setOAToFile(const QString &OADestFile);
    void setOAFromFile(const QString &sessionId, const QString &OATextFile, const QString &rulefile,
                       const QString &ruleKey);
    QString doClipboardCommand(const QString &p1, const QString &p2, const QString &p3, const QString &p4);
    void ShowProHelp(const QString &topic);
    bool SuppressWarnings();

    // --- the session's own members
    void ShowPro();
    QString GetUID();
    QString GetPassword();
    bool IsSignedOn();
    double GetServerVersionNumber() const { return m_serverVersionNumber; }
    QString GetMyDesc(qint32 myHwnd, const QString &filename, const QString &recordKey, bool really,
                      const QString &myLabelName);
    bool IsProEditorOpen();

    // The answers' conversions: "True"/"False" and numbers as text.
    static bool toBoolean(const QString &text);
    static qint16 toInteger16(const QString &text);
    static double toDouble(const QString &text);

private:
    QString sessionCall(const QString &operation, const QString &applet_id, const QString &theData);
    QString text(const qc::CallResult &result) const;
    void openTask();
    bool hasTask() const;

    qc::Components &m_components;
    qc::Component m_corva;
    qc::Component m_session;
    qc::Component m_dataServer;
    QString m_taskType;
    QString m_mySessionID;
    QString m_proSessionID;
    QVariant m_taskId;
    double m_serverVersionNumber = 0;
    double m_clientVersionNumber = 0;
    QString m_sessionDir;
    QString m_tempdir;
    QString m_corvaPath;
    QString m_sessionName;
    QString m_lastError;
    int m_lastErrorNumber = 0;
    bool m_lastCallFailed = false;
};
