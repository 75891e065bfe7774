#include "SessionScreen.h"

#include "commands/CommandServices.h"
#include "core/AppState.h"
#include "core/MainFrameHost.h"
#include "hostlink/objQCCOMM.h"
#include "screen/BrowserForm.h"
#include "sessions/Session.h"

SessionScreen::SessionScreen(Session &session, MainFrameLink *frame, AppState &app, CommandServices &services,
                             objQCCOMM &comm, const MainFrameHost &host)
    : m_session(&session), m_app(app), m_services(services), m_comm(comm), m_host(host),
      m_commands(*this, frame, app, services.prefs())
{
}

void SessionScreen::setForm(BrowserForm *form)
{
    m_form = form;
}

QString SessionScreen::mySessionID() const
{
    return m_session ? m_session->mySessionID() : QString();
}

QString SessionScreen::SessionName() const
{
    return m_session ? m_session->SessionName() : QString();
}

QString SessionScreen::SessionDir() const
{
    return m_session ? m_session->SessionDir() : m_app.ProgramDir;
}

bool SessionScreen::connected() const
{
    return m_session && m_session->connected();
}

bool SessionScreen::isCurrentSession() const
{
    return m_session && m_host.currentSession() == this;
}

ScreenSessionState &SessionScreen::screenState()
{
    return m_session ? m_session->screen() : m_leftOver;
}

ScreenWindow *SessionScreen::screenWindow()
{
    return m_form.data();
}

QString SessionScreen::Execute(const QString &operation, const QString &appletId, const QString &theData)
{
    return m_session ? m_session->Execute(operation, appletId, theData) : QString();
}

QString SessionScreen::GetServerValue(const QString &name)
{
    if (!m_session || m_session->mySessionID().isEmpty())
        return QString();
    return m_comm.GetData(m_session->mySessionID(), name);
}

void SessionScreen::ProcessJavaAppletCommand(const QString &query)
{
    // Report requests of applets inside pages belong to the applet host.
    if (m_session)
        m_services.toApplet(*m_session, QString(), QStringLiteral("APPLETREQUEST"), query);
}

void SessionScreen::Activate()
{
    if (m_session)
        m_session->Activate();
}

void SessionScreen::do_gui_command(const QString &theCommand, QString &theData)
{
    // The session's own entry, so what it remembers and announces stays in one place.
    if (m_session)
        m_session->do_gui_command(theCommand, theData);
    else
        m_commands.do_gui_command(theCommand, theData);
}
