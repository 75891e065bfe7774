#pragma once

#include "screen/DisplayCommands.h"
#include "screen/ScreenSession.h"
#include "sessions/Session.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

struct AppState;
class BrowserForm;
class Gqua;
class PageAppletReports;
class CommandServices;
class MainFrameHost;
class MainFrameLink;
class objQCCOMM;

// A session as its screen window and display commands see it. The session
// may end before its window has gone: from then on the window's requests are
// dropped.
class SessionScreen : public ScreenSession
{
public:
    // comm answers the session's server values, host tells which session is
    // the current one; both outlive this screen.
    SessionScreen(Session &session, MainFrameLink *frame, AppState &app, CommandServices &services,
                  objQCCOMM &comm, const MainFrameHost &host);
    ~SessionScreen() override;

    Session *session() const { return m_session; }
    void sessionGone() { m_session = nullptr; }
    DisplayCommands &commands() { return m_commands; }
    BrowserForm *form() const { return m_form; }
    void setForm(BrowserForm *form);
    // Makes the report objects of the pages' applets; none: their requests are dropped.
    void setReportMaker(std::function<std::unique_ptr<Gqua>()> make) { m_makeReport = std::move(make); }
    // The window goes: commands no longer reach it, but it may still call back
    // until it is deleted, so the screen outlives it.
    void retireForm() { m_retired = std::exchange(m_form, nullptr); }
    BrowserForm *retiredForm() const { return m_retired; }

    // ScreenSession
    QString mySessionID() const override;
    QString SessionName() const override;
    QString SessionDir() const override;
    bool connected() const override;
    bool isCurrentSession() const override;
    ScreenSessionState &screenState() override;
    ScreenWindow *screenWindow() override;
    QString Execute(const QString &operation, const QString &appletId, const QString &theData) override;
    QString GetServerValue(const QString &name) override;
    void ProcessJavaAppletCommand(const QString &query) override;
    void Activate() override;
    void do_gui_command(const QString &theCommand, QString &theData) override;

private:
    QPointer<Session> m_session;
    AppState &m_app;
    CommandServices &m_services;
    objQCCOMM &m_comm;
    const MainFrameHost &m_host;
    DisplayCommands m_commands;
    QPointer<BrowserForm> m_form;
    QPointer<BrowserForm> m_retired;
    std::function<std::unique_ptr<Gqua>()> m_makeReport;
    std::unique_ptr<PageAppletReports> m_pageApplets;
    // Where the screen state lives once the session has gone.
    ScreenSessionState m_leftOver;
};
