/*
 * Adapts one Session to the ScreenSession interface that screen windows and display commands call.
 * While the QPointer still holds the session, each request is forwarded to it. Once the session is
 * destroyed or sessionGone was called, requests return empty strings, SessionDir falls back to the
 * program folder and screen state moves to the local m_leftOver. Applet report requests build a
 * PageAppletReports on first use and route its state and report signals back into do_gui_command
 * and the current form.
 */
#include "SessionScreen.h"

#include "embedded/PageAppletReports.h"
#include "reporter/Gqua.h"

#include "commands/CommandServices.h"
#include "core/AppState.h"
#include "core/MainFrameHost.h"
#include "hostlink/objQCCOMM.h"
#include "screen/BrowserForm.h"
#include "sessions/Session.h"

// m_commands is given this screen as its session, so the display commands reach the session
// through these overrides.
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
    // Without a session, files are looked for under the program folder rather than an empty path.
    return m_session ? m_session->SessionDir() : m_app.ProgramDir;
}

bool SessionScreen::connected() const
{
    return m_session && m_session->connected();
}

bool SessionScreen::isCurrentSession() const
{
    // Compares by identity: true only when the host's current session is this very screen object.
    return m_session && m_host.currentSession() == this;
}

ScreenSessionState &SessionScreen::screenState()
{
    // State written after the session has gone lands in m_leftOver and is never carried back to
    // any session.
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

SessionScreen::~SessionScreen() = default;

QString SessionScreen::GetServerValue(const QString &name)
{
    // No server query is made for a session whose ID is empty; the caller gets an empty string.
    if (!m_session || m_session->mySessionID().isEmpty())
        return QString();
    return m_comm.GetData(m_session->mySessionID(), name);
}

void SessionScreen::ProcessJavaAppletCommand(const QString &query)
{
    if (!m_session)
        return;
    // Made once per screen with the report maker and session name of that moment; a report maker
    // set later is not picked up.
    if (!m_pageApplets) {
        m_pageApplets = std::make_unique<PageAppletReports>(m_makeReport, m_session->SessionName());
        QObject::connect(m_pageApplets.get(), &PageAppletReports::stateChanged, [this](const QString &state) {
            QString data = state;
            // State changes re-enter as a STATE display command, so they take the same path as one
            // from the host.
            do_gui_command(QStringLiteral("STATE"), data);
        });
        QObject::connect(m_pageApplets.get(), &PageAppletReports::SetAppletReport,
                         [this](const QString &name, const QString &report, const QString &order,
                                const QString &widths, const QString &headers, bool more) {
                             // m_form is a QPointer, so reports arriving after the window was
                             // retired or deleted are dropped.
                             if (m_form)
                                 m_form->SetAppletReport(name, report, order, widths, headers, more);
                         });
    }
    m_pageApplets->ProcessJavaAppletCommand(query);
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
