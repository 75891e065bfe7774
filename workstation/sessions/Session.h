#pragma once

#include "ScreenSessionState.h"
#include "SystemEventLines.h"

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

struct AppState;
class HostSocket;

// One conversation with one host system: one task of the host library, one
// socket, one session directory with its caches and command history.
class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(AppState &state, QObject *parent = nullptr);
    ~Session() override;

    // --- connection
    const QString &mySessionID() const { return m_mySessionID; }
    void setMySessionID(const QString &id) { m_mySessionID = id; }
    // The connection ID the session was opened with.
    const QString &SessionName() const { return m_sessionName; }
    void setSessionName(const QString &name) { m_sessionName = name; }
    // The host library's task for the session.
    const QString &task_id() const { return m_taskId; }
    void setTaskId(const QString &id) { m_taskId = id; }
    bool InPool = false;
    bool SuppressPrompt = false;
    QStringList poolIDs;
    QString SessionDir;
    QDate SessionDate;
    QString currentPool;
    double curVersionNum = 0;
    bool connected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }
    bool OffLine = false;
    HostSocket *WinsockInstance = nullptr;

    // --- screens and host state, kept by the screen layer; replayed on Activate
    ScreenSessionState screen;

    // --- output polling
    bool bSetReady = false;
    QString PendingCommand;
    bool WaitingForStop = false;
    QElapsedTimer stopWait; // runs from the stop command; a monotonic clock
    SystemEventLines systemEvents;

    // --- history
    QString tableHistory;
    QString Historyfname;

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

    // --- pools and failback
    QString PrimaryPool;
    bool Failback = false;
    QPointer<Session> Secondary_Session;
    bool Waiting_on_failback = false;

    bool WorkbenchConnected = false;

    // The session directory's name: the pool when there is one, else the ID.
    QString directoryName() const { return currentPool.isEmpty() ? m_sessionName : currentPool; }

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
    // The session's command entry for screens, applets and other programs.
    QString Execute(const QString &operation, const QString &applet_id, const QString &theData);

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
    AppState &m_state;
    QString m_mySessionID;
    QString m_sessionName;
    QString m_taskId;
    bool m_connected = false;
    bool m_autoSignOn = false;
    bool m_processedAutoLogin = false;
    QString m_userid;
    QString m_password;
    bool m_signedOn = false;
};
