/*
 * Gives the CORVA objects their shared pieces. State and preferences come from the manager's
 * parts. The windows can be swapped, with a fallback that only logs. The table-store object is
 * made lazily. Commands reach the attached workbench by calling its Execute. A live count of
 * objects is kept, and when an embedded workstation drops to the manager's object alone it emits a
 * signal and queues an exit question.
 */
#include "CorvaContext.h"

#include "AutomationLog.h"
#include "core/AppState.h"
#include "core/SessionManagerHost.h"
#include "sessions/MgrMain.h"
#include "stores/DataServerObject.h"

// Stands in while no windows are set, so windows() can always be called. Each method only logs a
// warning or does nothing, so nothing is ever chosen.
class CorvaContext::NoWindows : public AutomationWindows
{
public:
    void showSessionChooser(const QStringList &, std::function<void(const QString &)>) override
    {
        qCWarning(lcAutomation) << "no session chooser in this program: no session is chosen";
    }
    void closeSessionChooser() override {}
    void showConnectionSelection() override
    {
        qCWarning(lcAutomation) << "no connection selection dialog in this program";
    }
};

// m_windows starts at the fallback, so windows() can be dereferenced from construction on.
CorvaContext::CorvaContext(MgrMain &manager, SessionManagerHost &exitQuestion, QObject *parent)
    : QObject(parent), m_manager(manager), m_exitQuestion(exitQuestion),
      m_noWindows(std::make_unique<NoWindows>()), m_windows(m_noWindows.get())
{
}

CorvaContext::~CorvaContext() = default;

AppState &CorvaContext::state() const
{
    return m_manager.parts().state;
}

Preferences &CorvaContext::prefs() const
{
    return m_manager.parts().prefs;
}

void CorvaContext::setWindows(AutomationWindows *windows)
{
    // Passing nullptr puts the fallback back rather than leaving a dangling or null pointer.
    m_windows = windows ? windows : m_noWindows.get();
}

QObject *CorvaContext::dataServerObject()
{
    // Made on the first call from the manager's data part and kept; every later call returns the
    // same object for the context's lifetime.
    if (!m_dataServer)
        m_dataServer = std::make_unique<qcws::DataServerObject>(m_manager.parts().data);
    return m_dataServer.get();
}

void CorvaContext::tellWorkbench(const QString &command, const QString &id, const QString &data) const
{
    // With no workbench attached, telling it anything is a silent no-op.
    if (m_workbench.isNull())
        return;
    const qc::CallResult result = m_workbench.call(QStringLiteral("Execute"), {command, id, data});
    // A refused or failed call is only logged; the caller never learns of it.
    if (!result.ok())
        qCWarning(lcAutomation) << "the workbench did not take" << command << ":" << result.errorString;
}

void CorvaContext::objectReleased(QObject *object)
{
    // Only the manager's own object is left: an embedded workstation has no
    // client any more and asks to close. The question waits for the event
    // loop, since a release arrives in the middle of a bus call.
    const bool lastClient = m_live == 2 && m_managerObject && object != m_managerObject;
    // lastClient was computed on the count before this decrement. With 2 live and the releasing
    // object not the manager's, only the manager's object is left. Without a manager object set,
    // this never triggers.
    --m_live;
    if (lastClient && state().Embedded) {
        // The signal goes out at once; only the exit question waits for the event loop.
        Q_EMIT lastClientReleased();
        QMetaObject::invokeMethod(this, &CorvaContext::confirmExit, Qt::QueuedConnection);
    }
}

void CorvaContext::confirmExit()
{
    // Whether the program actually closes is left to the host's answer.
    m_exitQuestion.mayExit();
}
