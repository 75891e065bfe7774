/*
 * Lets scripts reach the workstation: connecting, finding sessions by name, the scratch pad and
 * the workbench's session choice. Each instance reports its creation and release to the shared
 * CorvaContext. Every call goes through that context to the session manager, preferences, state
 * and windows. ChooseSession clears every session's workbench link, then either attaches the
 * active session or, when two or more are connected, offers a chooser whose answer arrives later
 * through a callback.
 */
#include "CORVA.h"

#include "AutomationLog.h"
#include "CorvaContext.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "stores/ScratchPad.h"

#include <QPointer>

namespace {

qcws::ScratchPad scratchPad(CorvaContext &context)
{
    // A new ScratchPad is built on every call over the manager's data and the program directory;
    // nothing is kept between calls.
    const SessionParts &parts = context.manager().parts();
    return qcws::ScratchPad(parts.data, parts.state.ProgramDir);
}

} // namespace

CORVA::CORVA(CorvaContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    m_context.objectCreated();
}

CORVA::~CORVA()
{
    m_context.objectReleased(this);
}

void CORVA::Connect(const QString &systemid, const QString &userid, const QString &Password)
{
    Q_UNUSED(userid);
    Q_UNUSED(Password);
    MgrMain &manager = m_context.manager();
    // When no session is connecting, the system id goes to connectPartner; otherwise a new session
    // is opened for it.
    if (!manager.connectingSession()) {
        manager.connectPartner(systemid);
        return;
    }
    manager.NewSession(systemid);
}

QObject *CORVA::GetDataServer()
{
    return m_context.dataServerObject();
}

void CORVA::scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2, const QString &p3,
                                const QString &p4)
{
    scratchPad(m_context).scratch_add_command(Cmnd, p1, p2, p3, p4);
}

void CORVA::scratch_add_udd_value(const QString &theUDD, const QString &theValue)
{
    scratchPad(m_context).scratch_add_udd_value(theUDD, theValue);
}

QStringList CORVA::scratch_get_values(const QString &theUDD, int MaxCount)
{
    return scratchPad(m_context).scratch_get_values(theUDD, MaxCount);
}

QObject *CORVA::GetSession(const QString &SessionName)
{
    MgrMain &manager = m_context.manager();
    // An empty name gives the active session, which may be null. Other names compare without case,
    // the first match wins, and no match gives null.
    if (SessionName.isEmpty())
        return manager.activeSession();
    for (Session *s : manager.sessions()) {
        if (s->SessionName().compare(SessionName, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

QStringList CORVA::SessionNames() const
{
    QStringList names;
    for (const Session *s : m_context.manager().sessions())
        names.append(s->SessionName());
    return names;
}

void CORVA::ChooseSession(QObject *WBobj)
{
    keepWorkbench(WBobj);
    clearWorkbenchSessions();
    // With fewer than two connected sessions, the active one is attached without asking.
    if (m_context.manager().NumConnectedSessions() < 2)
        attachActiveSession();
    else
        offerConnectedSessions();
    // Cleared after every choice, so the auto-connect path in attachActiveSession can only be
    // taken on the first call.
    m_context.state().FirstChooseSession = false;
}

void CORVA::keepWorkbench(QObject *WBobj)
{
    m_context.setWorkbench(qc::Component::fromResult(QVariant::fromValue(WBobj)));
}

void CORVA::clearWorkbenchSessions()
{
    MgrMain &manager = m_context.manager();
    // With no sessions at all, the placeholder session is cleared instead.
    if (manager.sessions().isEmpty())
        manager.placeholderSession()->setWorkbenchConnected(false);
    for (Session *s : manager.sessions())
        s->setWorkbenchConnected(false);
}

void CORVA::attachActiveSession()
{
    Session *active = m_context.manager().activeSession();
    if (!active)
        return;
    active->setWorkbenchConnected(true);
    // The workbench is told an empty session name while the active session is not connected.
    m_context.tellWorkbench(QStringLiteral("SessionName"), QString(),
                            active->connected() ? active->SessionName() : QString());
    if (!m_context.state().Embedded)
        return;
    QString autoConnect = m_context.prefs().autoConnect();
    // "NONE", in any case, means no auto-connect.
    if (autoConnect.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0)
        autoConnect.clear();
    // Only the first choice, with the active session not connected and an auto-connect set, tells
    // the workbench "Connecting"; every other case shows the connection selection.
    if (active->connected() || autoConnect.trimmed().isEmpty() || !m_context.state().FirstChooseSession)
        m_context.windows().showConnectionSelection();
    else
        m_context.tellWorkbench(QStringLiteral("Connecting"), QString(), active->SessionName());
}

void CORVA::offerConnectedSessions()
{
    QStringList names;
    QList<QPointer<Session>> offered;
    for (Session *s : m_context.manager().sessions()) {
        if (!s->connected())
            continue;
        names.append(s->SessionName());
        offered.append(s);
        // At most kMaxChooserSessions connected sessions are offered, in the manager's order.
        if (names.size() == kMaxChooserSessions)
            break;
    }
    // The chooser outlives this object: the choice goes through the context.
    QPointer<CorvaContext> context(&m_context);
    m_context.windows().showSessionChooser(names, [context, names, offered](const QString &name) {
        // The chosen name is found in the offered list, so if two sessions share a name the first
        // one is used. The QPointers end the callback without doing anything when the context or
        // the chosen session is gone.
        const qsizetype at = names.indexOf(name);
        if (!context || at < 0 || !offered.at(at))
            return;
        offered.at(at)->setWorkbenchConnected(true);
        context->tellWorkbench(QStringLiteral("SessionName"), QString(), name);
    });
}
