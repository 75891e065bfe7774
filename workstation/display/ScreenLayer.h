#pragma once

#include "DisplaySink.h"
#include "PrinterSetup.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

struct AppState;
class BrowserForm;
class frmMDIFrame;
class ScreenSession;
class Session;
class SessionScreen;

// The running program's screen layer: gives each connected session a screen
// window in the main frame, carries out the sessions' display commands there,
// and lends the main frame and command processing what they ask of screens.
class ScreenLayer : public QObject, public DisplaySink
{
    Q_OBJECT
public:
    ScreenLayer(AppState &app, frmMDIFrame &frame, QObject *parent = nullptr);
    ~ScreenLayer() override;

    // DisplaySink. "SHOWSERVERPAGE" takes the screen file and its page directive.
    QString do_gui_command(Session &session, const QString &command, const QString &data) override;
    Session *activeWindowSession() const override;

    // The session's screen window; nullptr before it was needed.
    BrowserForm *formOf(const Session &session) const;
    // The session the operator works in: the active screen window's, else the manager's.
    SessionScreen *currentScreen() const;
    // Windows that another part of the program opens: not announced as missing.
    void setProvidedWindows(const QStringList &windows) { m_providedWindows = windows; }

private:
    SessionScreen &screenFor(Session &session);
    void ensureForm(SessionScreen &screen);
    void sessionDestroyed(QObject *session);
    // The session lost its connection: its window goes, a new one comes when it connects again.
    void closeForm(SessionScreen &screen);
    SessionScreen *activeWindowScreen() const;
    bool isCurrent(const SessionScreen &screen) const;
    Session *sessionOf(ScreenSession *screen) const;
    void installHooks();
    void notAvailable(const QString &what);

    AppState &m_app;
    frmMDIFrame &m_frame;
    std::map<const QObject *, std::unique_ptr<SessionScreen>> m_screens;
    PrinterSetup m_printerSetup;
    QStringList m_providedWindows;
};
