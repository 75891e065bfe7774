#include "ScreenLayer.h"

#include "MenuPageDialog.h"
#include "QuorUpdt.h"
#include "SessionScreen.h"
#include "UpdateControlHost.h"
#include "commands/CommandServices.h"
#include "core/AppState.h"
#include "embedded/ControlFactory.h"
#include "mainwindow/frmMDIFrame.h"
#include "reporter/Gqua.h"
#include "screen/BrowserForm.h"
#include "screen/CueBrowser.h"
#include "screen/CueCardWindows.h"
#include "screen/frmCueCard.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

ScreenLayer::ScreenLayer(AppState &app, CommandServices &commands, const Preferences &prefs,
                         Prompter &prompter, MgrMain &manager, objQCCOMM &comm, QObject *parent)
    : QObject(parent), m_app(app), m_commands(commands), m_prefs(prefs), m_manager(manager), m_comm(comm),
      m_frame(std::make_unique<frmMDIFrame>(app, prefs, prompter, *this))
{
    installHooks();
}

ScreenLayer::~ScreenLayer()
{
    // The update control's task closes while its session is still there.
    m_updates.reset();
    m_commands.setScreenForms(nullptr);
    m_commands.setMenuPageChooser(nullptr);
    m_commands.setPrinterSetupWindow(nullptr);
    // The windows refer to their session's screen: they go first.
    for (auto &[session, screen] : m_screens) {
        disconnect(session, nullptr, this, nullptr);
        for (BrowserForm *form : {screen->form(), screen->retiredForm()}) {
            if (!form)
                continue;
            QWidget *window = form->parentWidget() ? form->parentWidget() : form;
            delete window;
        }
    }
    m_frame.reset();
}

void ScreenLayer::setControlFactory(ControlFactory *factory)
{
    m_controlFactory = factory;
    m_updates.reset();
    if (!factory) {
        m_frame->cueCards().setPageBridgeFactory(nullptr);
        return;
    }
    m_frame->cueCards().setPageBridgeFactory([factory](CueBrowser &browser) {
        return factory->createPageBridge([&browser] { return browser.ownPageShown(); }, &browser);
    });
    m_updates = std::make_unique<UpdateControlHost>([factory] { return factory->makeUpdateControl(); },
                                                    [this]() -> ScreenWindow * {
                                                        SessionScreen *screen = activeWindowScreen();
                                                        return screen ? screen->form() : nullptr;
                                                    });
}

void ScreenLayer::installHooks()
{
    m_commands.setScreenForms(this);
    m_commands.setMenuPageChooser(this);
    m_commands.setPrinterSetupWindow(this);

    // Windows and applets the operator asked for that the program does not have yet:
    // the operator is told, nothing pretends.
    connect(&m_commands, &CommandServices::windowRequested, this,
            [this](Session *, const QString &window, const QString &) {
                if (!m_providedWindows.contains(window))
                    notAvailable(window);
            });
    connect(&m_commands, &CommandServices::appletRequested, this,
            [this](Session *, const QString &applet, const QString &command, const QString &) {
                notAvailable(applet.isEmpty() ? command : applet);
            });
}

QString ScreenLayer::submitString(Session &session, const QString &frameName)
{
    BrowserForm *form = formOf(session);
    return form ? form->ObtainSubmitString(frameName) : QString();
}

bool ScreenLayer::isBusy(Session &)
{
    return m_frame->isbusy();
}

bool ScreenLayer::isMobileDisplay(Session &session)
{
    return session.screen().mobile;
}

MenuPageChoice ScreenLayer::chooseMenuPage(Session &, const QList<MenuPage> &pages)
{
    return MenuPageDialog::ask(pages, m_frame.get());
}

void ScreenLayer::showPrinterSetup(Session &)
{
    m_printerSetup.showDialog(m_frame.get());
}

void ScreenLayer::notAvailable(const QString &what)
{
    m_frame->setStatusPanel(QString(), what + QStringLiteral(" is not available in this workstation."));
}

QString ScreenLayer::do_gui_command(Session &session, const QString &command, const QString &data)
{
    // The session without a connection that stands in before the first one has no screens;
    // the main window still takes a new caption through it.
    if (&session == m_manager.placeholderSession()) {
        if (command.compare(QLatin1String("CAPTION"), Qt::CaseInsensitive) == 0)
            m_frame->setCaption(m_app.notConnectedCaption());
        return QString();
    }
    SessionScreen &screen = screenFor(session);
    if (session.connected())
        ensureForm(screen);

    if (command.compare(QLatin1String("SHOWSERVERPAGE"), Qt::CaseInsensitive) == 0) {
        ensureForm(screen);
        const qsizetype sep = data.indexOf(QChar(kFieldSeparator));
        const QString file = QDir::cleanPath(sep < 0 ? data : data.left(sep));
        screen.commands().ShowServerPage(file, sep < 0 ? QString() : data.mid(sep));
        return QString();
    }
    QString text = data;
    screen.commands().do_gui_command(command, text);
    return text;
}

SessionScreen &ScreenLayer::screenFor(Session &session)
{
    auto found = m_screens.find(&session);
    if (found != m_screens.end())
        return *found->second;
    auto screen = std::make_unique<SessionScreen>(session, m_frame.get(), m_app, m_commands, m_comm, *this);
    if (ControlFactory *factory = m_controlFactory)
        screen->setReportMaker([factory] { return factory->makeReport(); });
    SessionScreen &ref = *screen;
    m_screens.emplace(&session, std::move(screen));
    connect(&session, &QObject::destroyed, this, &ScreenLayer::sessionDestroyed);
    connect(&session, &Session::disconnected, this, [this, key = static_cast<const QObject *>(&session)] {
        if (const auto found = m_screens.find(key); found != m_screens.end())
            closeForm(*found->second);
    });
    return ref;
}

void ScreenLayer::closeForm(SessionScreen &screen)
{
    BrowserForm *form = screen.form();
    if (!form)
        return;
    screen.retireForm();
    // Hidden at once so it takes no more input; deleted on the next turn, as the
    // disconnect may run inside one of the window's own callbacks.
    QWidget *window = form->parentWidget() ? form->parentWidget() : form;
    window->hide();
    window->deleteLater();
}

void ScreenLayer::ensureForm(SessionScreen &screen)
{
    if (screen.form() || m_app.Embedded)
        return;
    auto *form = new BrowserForm(screen, m_frame.get(), m_app, m_prefs);
    form->setControlFactory(m_controlFactory);
    screen.setForm(form);
    QMdiSubWindow *sub = m_frame->addChild(form);
    sub->showMaximized();
}

void ScreenLayer::sessionDestroyed(QObject *session)
{
    auto found = m_screens.find(session);
    if (found == m_screens.end())
        return;
    std::unique_ptr<SessionScreen> screen = std::move(found->second);
    m_screens.erase(found);
    screen->sessionGone();
    BrowserForm *form = screen->form();
    // A window closed at the disconnect is on its way already.
    BrowserForm *going = form ? form : screen->retiredForm();
    if (!going)
        return;
    // The window may be inside one of its own callbacks: it goes on the next turn,
    // and its session's screen with it.
    SessionScreen *orphan = screen.release();
    connect(going, &QObject::destroyed, [orphan] { delete orphan; });
    if (form) {
        QWidget *window = form->parentWidget() ? form->parentWidget() : form;
        window->deleteLater();
    }
}

SessionScreen *ScreenLayer::activeWindowScreen() const
{
    if (QMdiSubWindow *sub = m_frame->mdiArea()->currentSubWindow()) {
        for (const auto &[session, screen] : m_screens)
            if (screen->form() && screen->form() == sub->widget())
                return screen.get();
    }
    return nullptr;
}

Session *ScreenLayer::activeWindowSession() const
{
    const SessionScreen *screen = activeWindowScreen();
    return screen ? screen->session() : nullptr;
}

SessionScreen *ScreenLayer::currentScreen() const
{
    if (SessionScreen *screen = activeWindowScreen())
        return screen;
    Session *active = m_manager.activeSession();
    if (!active || active == m_manager.placeholderSession())
        return nullptr;
    const auto found = m_screens.find(active);
    return found == m_screens.end() ? nullptr : found->second.get();
}

BrowserForm *ScreenLayer::formOf(const Session &session) const
{
    const auto found = m_screens.find(&session);
    return found == m_screens.end() ? nullptr : found->second->form();
}

Session *ScreenLayer::sessionOf(const ScreenSession &screen) const
{
    for (const auto &[session, s] : m_screens)
        if (s.get() == &screen)
            return s->session();
    return nullptr;
}

ScreenSession *ScreenLayer::currentSession() const
{
    return currentScreen();
}

int ScreenLayer::sessionCount() const
{
    return int(m_manager.sessions().size());
}

int ScreenLayer::closeSession(ScreenSession &screen)
{
    Session *session = sessionOf(screen);
    if (!session)
        return 1;
    return m_manager.CloseSession(session) ? 0 : 1;
}

void ScreenLayer::clearCurrentSession()
{
    // The current session is worked out each time (the active window's, else
    // the manager's): there is no designation to clear.
}

// No exchange is timed in this program and it has no update control: the
// frame shows no exchange as running, and an include that is not cached stays
// as the page has it.
bool ScreenLayer::exchangeInProgress() const
{
    return false;
}

void ScreenLayer::closeExchangeTiming() {}

bool ScreenLayer::updateControlBusy() const
{
    return m_updates && m_updates->bQuorUpdtBusy();
}

void ScreenLayer::fetchInclude(const HTMLType &include)
{
    SessionScreen *screen = activeWindowScreen();
    if (m_updates && screen && screen->form())
        m_updates->fetchInclude(*screen->form(), include);
}
