#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CorvaContext;
class Session;

// The workstation's automation object: other programs create it (by ProgID
// "QUORPROF.CORVA"), find a session with GetSession and talk to that
// session; the workbench attaches with ChooseSession. Members are found by
// name, in process and on the bus; sessions and the table store are handed
// out as object references. Nothing here gives out a stored password.
//
// Every object counts in the context's live count for as long as it lives.
class CORVA : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version WRITE setVersion)
public:
    static inline const QString kVersion = QStringLiteral("Corva Pro");
    static constexpr int kMaxChooserSessions = 11;

    explicit CORVA(CorvaContext &context, QObject *parent = nullptr);
    ~CORVA() override;

    // Opens a session for the connection ID: the session being connected
    // takes it; when none is, a new one is made for it, as the manager's own
    // connect does. userid and Password are not used.
    Q_INVOKABLE void Connect(const QString &systemid, const QString &userid, const QString &Password);
    // Reads "Corva Pro" always; a write is kept (writtenVersion()).
    QString Version() const { return kVersion; }
    void setVersion(const QString &version) { m_version = version; }
    const QString &writtenVersion() const { return m_version; }
    Q_INVOKABLE QObject *GetDataServer();
    Q_INVOKABLE void scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                         const QString &p3, const QString &p4);
    Q_INVOKABLE void scratch_add_udd_value(const QString &theUDD, const QString &theValue);
    // The remembered values of the UDD, newest first, at most MaxCount.
    Q_INVOKABLE QStringList scratch_get_values(const QString &theUDD, int MaxCount);
    // "" gives the active session (the placeholder when there is none); any
    // other name the first session of that name in any case; else none.
    Q_INVOKABLE QObject *GetSession(const QString &SessionName);
    // The workbench (its own automation object) attaches to a session.
    Q_INVOKABLE void ChooseSession(QObject *WBobj);
    // The names of the sessions, in the manager's order.
    Q_INVOKABLE QStringList SessionNames() const;

private:
    void keepWorkbench(QObject *WBobj);
    void clearWorkbenchSessions();
    void attachActiveSession();
    void offerConnectedSessions();

    CorvaContext &m_context;
    QString m_version;
};
