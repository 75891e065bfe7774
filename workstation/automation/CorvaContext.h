#pragma once

#include "components/Component.h"
#include "core/AutomationWindows.h"

#include <QObject>
#include <QPointer>
#include <memory>

struct AppState;
class MgrMain;
class Preferences;
class SessionManagerHost;
namespace qcws {
class DataServerObject;
}

// What every CORVA object of the program shares: the session manager, the
// windows opened for the workbench, the workbench object itself, and the
// count of live CORVA objects that ends an embedded workstation when its last
// client lets go.
class CorvaContext : public QObject
{
    Q_OBJECT
public:
    // exitQuestion answers whether the program may close (it sets the
    // manager's Exiting when it may).
    CorvaContext(MgrMain &manager, SessionManagerHost &exitQuestion, QObject *parent = nullptr);
    ~CorvaContext() override;

    MgrMain &manager() const { return m_manager; }
    AppState &state() const;
    Preferences &prefs() const;

    // The windows; nullptr gives back the default, which shows nothing.
    void setWindows(AutomationWindows *windows);
    AutomationWindows &windows() const { return *m_windows; }

    // The program's table store as automation clients call it.
    QObject *dataServerObject();

    // The workbench object the last ChooseSession gave, and what is told to it.
    const qc::Component &workbench() const { return m_workbench; }
    void setWorkbench(qc::Component workbench) { m_workbench = std::move(workbench); }
    void tellWorkbench(const QString &command, const QString &id, const QString &data) const;

    // The live count: every CORVA object counts from its construction to its end.
    int liveCount() const { return m_live; }
    void objectCreated() { ++m_live; }
    void objectReleased(QObject *object);
    // The session manager's own object, held for the life of the program.
    void setManagerObject(QObject *object) { m_managerObject = object; }

Q_SIGNALS:
    // The last client let go of its object while the workstation runs embedded;
    // the exit confirmation runs next.
    void lastClientReleased();

private:
    class NoWindows;

    void confirmExit();

    MgrMain &m_manager;
    SessionManagerHost &m_exitQuestion;
    std::unique_ptr<NoWindows> m_noWindows;
    AutomationWindows *m_windows;
    std::unique_ptr<qcws::DataServerObject> m_dataServer;
    qc::Component m_workbench;
    int m_live = 0;
    QPointer<QObject> m_managerObject;
};
