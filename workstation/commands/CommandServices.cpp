#include "CommandServices.h"

#include "AppState.h"
#include "MgrMain.h"
#include "Session.h"
#include "objQCCOMM.h"

#include <QApplication>
#include <QDesktopServices>

bool LibraryExchange::GEXT(const QString &serviceName, const QString &text)
{
    return m_state.Comm && m_state.Comm->GEXT(serviceName, text);
}

bool LibraryExchange::FORCEGEXT(const QString &serviceName, const QString &text)
{
    return m_state.Comm && m_state.Comm->FORCEGEXT(serviceName, text);
}

QString LibraryExchange::GetData(const QString &serviceName, const QString &name)
{
    return m_state.Comm ? m_state.Comm->GetData(serviceName, name) : QString();
}

void LibraryExchange::maskInTrace(const QString &value)
{
    if (m_state.Comm)
        m_state.Comm->TraceSecret(value);
}

CommandServices::CommandServices(AppState &state, QObject *parent)
    : QObject(parent), m_state(state), m_library(state)
{
    setObjectName(QStringLiteral("CommandServices"));
}

CommandServices::~CommandServices() = default;

CommandServices &CommandServices::of(AppState &state)
{
    if (state.manager) {
        if (auto *found = state.manager->findChild<CommandServices *>(QString(), Qt::FindDirectChildrenOnly))
            return *found;
        return *new CommandServices(state, state.manager);
    }
    // Without a session manager (tools and tests that build sessions alone).
    static std::unique_ptr<CommandServices> loose;
    if (!loose || &loose->state() != &state)
        loose = std::make_unique<CommandServices>(state);
    return *loose;
}

bool CommandServices::isBusy(Session &session)
{
    if (mainWindowBusy)
        return mainWindowBusy(session);
    return session.screen().currentState.compare(QLatin1String("BUSY"), Qt::CaseInsensitive) == 0;
}

bool CommandServices::isMobileDisplay(Session &session)
{
    return mobileDisplay ? mobileDisplay(session) : session.OffLine();
}

QString CommandServices::toApplet(Session &session, const QString &applet, const QString &command,
                                  const QString &data)
{
    if (appletCommand)
        return appletCommand(session, applet, command, data);
    // Without an applet host no applet runs: closing one asks for nothing.
    if (command == QLatin1String("CLOSE") || command == QLatin1String("APPLETEXIT"))
        return QString();
    Q_EMIT appletRequested(&session, applet, command, data);
    return QString();
}

void CommandServices::soundBeep()
{
    if (beep)
        beep();
    else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

void CommandServices::windowEnd(Session &session, const QString &command)
{
    const QString reports = QStringLiteral("QCGQUA.CORVAAPPLET");
    if (command == QLatin1String("GQUAWINDOWEND:ALL")) {
        toApplet(session, reports, QStringLiteral("CLOSE"), QString());
        toApplet(session, QStringLiteral("QCPLIST.CORVAAPPLET"), QStringLiteral("CLOSE"), QString());
    } else if (command == QLatin1String("GQUAWINDOWEND:POP")) {
        toApplet(session, reports, QStringLiteral("CLOSE"), QStringLiteral("POP"));
    }
}
