#pragma once

#include "SystemEventLines.h"
#include "core/ScreenSessionState.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

struct AppState;
class HostSocket;
class MgrMain;
struct SessionParts;

// One conversation with one host system: one task of the host library, one
// socket, one session directory with its caches and command history.
//
// Other programs reach a session by name through the automation object: its
// Q_INVOKABLE members and Q_PROPERTYs are what they may call. None of them
// gives out the stored password.
class Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SessionName READ SessionName)
    Q_PROPERTY(QString userid READ userid)
    Q_PROPERTY(bool SignedOn READ SignedOn)
public:
    // The manager gives the session the program's parts; it owns the session
    // once addSession() took it.
    explicit Session(MgrMain &manager, QObject *parent = nullptr);
    ~Session() override;

    MgrMain &manager() const { return m_manager; }

    // --- connection
    const QString &mySessionID() const { return m_mySessionID; }
    void setMySessionID(const QString &id) { m_mySessionID = id; }
    // The connection ID the session was opened with.
    const QString &SessionName() const { return m_sessionName; }
    void setSessionName(const QString &name) { m_sessionName = name; }
    // The host library's task for the session.
    const QString &task_id() const { return m_taskId; }
    void setTaskId(const QString &id) { m_taskId = id; }
    bool connected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }
    bool InPool() const { return m_inPool; }
    void setInPool(bool value) { m_inPool = value; }
    bool SuppressPrompt() const { return m_suppressPrompt; }
    void setSuppressPrompt(bool value) { m_suppressPrompt = value; }
    const QStringList &poolIDs() const { return m_poolIDs; }
    void setPoolIDs(const QStringList &value) { m_poolIDs = value; }
    const QString &SessionDir() const { return m_sessionDir; }
    void setSessionDir(const QString &value) { m_sessionDir = value; }
    const QDate &SessionDate() const { return m_sessionDate; }
    void setSessionDate(const QDate &value) { m_sessionDate = value; }
    // When the session connected: report caches refreshed once per session compare with it.
    const QDateTime &SessionStart() const { return m_sessionStart; }
    void setSessionStart(const QDateTime &value) { m_sessionStart = value; }
    const QString &currentPool() const { return m_currentPool; }
    void setCurrentPool(const QString &value) { m_currentPool = value; }
    double curVersionNum() const { return m_curVersionNum; }
    void setCurVersionNum(double value) { m_curVersionNum = value; }
    bool OffLine() const { return m_offLine; }
    void setOffLine(bool value) { m_offLine = value; }
    HostSocket *WinsockInstance() const { return m_winsockInstance; }
    void setWinsockInstance(HostSocket *value) { m_winsockInstance = value; }

    // --- screens and host state, kept by the screen layer; replayed on Activate
    ScreenSessionState &screen() { return m_screen; }
    const ScreenSessionState &screen() const { return m_screen; }

    // --- output polling
    bool bSetReady() const { return m_setReady; }
    void setSetReady(bool value) { m_setReady = value; }
    const QString &PendingCommand() const { return m_pendingCommand; }
    void setPendingCommand(const QString &value) { m_pendingCommand = value; }
    bool WaitingForStop() const { return m_waitingForStop; }
    void setWaitingForStop(bool value) { m_waitingForStop = value; }
    // Runs from the stop command; a monotonic clock.
    QElapsedTimer &stopWait() { return m_stopWait; }
    const QElapsedTimer &stopWait() const { return m_stopWait; }
    SystemEventLines &systemEvents() { return m_systemEvents; }
    const SystemEventLines &systemEvents() const { return m_systemEvents; }

    // --- history
    const QString &tableHistory() const { return m_tableHistory; }
    const QString &Historyfname() const { return m_historyfname; }

    // --- pools and failback
    const QString &PrimaryPool() const { return m_primaryPool; }
    void setPrimaryPool(const QString &value) { m_primaryPool = value; }
    bool Failback() const { return m_failback; }
    void setFailback(bool value) { m_failback = value; }
    Session *Secondary_Session() const { return m_secondarySession; }
    void setSecondarySession(Session *session) { m_secondarySession = session; }
    bool Waiting_on_failback() const { return m_waitingOnFailback; }
    void setWaitingOnFailback(bool value) { m_waitingOnFailback = value; }
    bool WorkbenchConnected() const { return m_workbenchConnected; }
    void setWorkbenchConnected(bool value) { m_workbenchConnected = value; }

    // --- sign-on; the password lives only here, in memory
    bool AutoSignOn() const { return m_autoSignOn; }
    void setAutoSignOn(bool on) { m_autoSignOn = on; }
    const QString &userid() const { return m_userid; }
    void setUserid(const QString &userid) { m_userid = userid; }
    const QString &Password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    bool SignedOn() const { return m_signedOn; }
    // Once per connection, with automatic sign-on on: the operator's ID and
    // password from the password library.
    void prepareAutoSignOn();

    // The session directory's name: the pool when there is one, else the ID.
    QString directoryName() const { return m_currentPool.isEmpty() ? m_sessionName : m_currentPool; }

    void UpdateConnection(const QString &szSessionId);
    void DoDisconnect();
    void DeleteCache();
    bool ObtainLoginInfo();
    void broadcastState(const QString &what_state);
    bool check_history_table();
    void add_history_command(const QString &Cmnd, const QString &p1 = {}, const QString &p2 = {},
                             const QString &p3 = {}, const QString &p4 = {});
    void TryPrimaryPool();
    void ClientLock(bool LockValue);
    QString Upload_File(const QString &filename, bool encoded);
    void Activate();
    QString do_gui_command(const QString &command, const QString &data);
    // Brings the workstation forward (an applet asks with an empty mode); always "".
    Q_INVOKABLE QString ShowApp(const QString &theMode);
    // True while the menu editor applet shows a menu; the key is not used.
    Q_INVOKABLE bool IsEditorOpen(const QString &key);
    // The session's command entry for screens, applets and other programs.
    Q_INVOKABLE QString Execute(const QString &operation, const QString &applet_id, const QString &theData);

    // The program's local table store, as other programs call it.
    Q_INVOKABLE QObject *GetDataServer();
    // The scratch pad (remembered values and command parameters).
    Q_INVOKABLE void scratch_add_udd_value(const QString &theUDD, const QString &theValue);
    Q_INVOKABLE QStringList scratch_get_values(const QString &theUDD, int MaxCount);
    Q_INVOKABLE void scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                         const QString &p3, const QString &p4);

    // The text that answers a sign-on screen, or "" for a screen that is none.
    static bool isSignOnScreen(const QString &html);
    QString signOnSubmit() const;

    // The client description sent once an operator is signed on.
    static QString clientDescription(const QString &hostName, const QString &hostAddress);
    static const char *const kClientVersion;

Q_SIGNALS:
    // A display command went to the screen layer.
    void guiCommand(const QString &command, const QString &data);
    void stateBroadcast(const QString &state);
    // A clipboard page for the host (name, kind, text).
    void clientPageReady(const QString &name, const QString &kind, const QString &text);
    void disconnected();

private:
    MgrMain &m_manager;
    const SessionParts &m_parts;
    AppState &m_state;
    bool m_inPool = false;
    bool m_suppressPrompt = false;
    QStringList m_poolIDs;
    QString m_sessionDir;
    QDate m_sessionDate;
    QDateTime m_sessionStart;
    QString m_currentPool;
    double m_curVersionNum = 0;
    bool m_offLine = false;
    HostSocket *m_winsockInstance = nullptr;
    bool m_setReady = false;
    QString m_pendingCommand;
    bool m_waitingForStop = false;
    QElapsedTimer m_stopWait;
    SystemEventLines m_systemEvents;
    QString m_tableHistory;
    QString m_historyfname;
    QString m_primaryPool;
    bool m_failback = false;
    QPointer<Session> m_secondarySession;
    bool m_waitingOnFailback = false;
    bool m_workbenchConnected = false;
    ScreenSessionState m_screen;
    QString m_mySessionID;
    QString m_sessionName;
    QString m_taskId;
    bool m_connected = false;
    bool m_autoSignOn = false;
    bool m_processedAutoLogin = false;
    QString m_userid;
    QString m_password;
    bool m_signedOn = false;
    QPointer<QObject> m_dataServerObject;
};
