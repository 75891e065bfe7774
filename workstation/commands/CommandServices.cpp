#include "CommandServices.h"

#include "SessionCommands.h"
#include "core/AppState.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/NoApplets.h"
#include "sessions/Session.h"

#include <QApplication>
#include <QDesktopServices>

// LibraryExchange only forwards to the communication object under the same names, with maskInTrace
// mapped to TraceSecret.
bool LibraryExchange::GEXT(const QString &serviceName, const QString &text)
{
    return m_comm.GEXT(serviceName, text);
}

bool LibraryExchange::FORCEGEXT(const QString &serviceName, const QString &text)
{
    return m_comm.FORCEGEXT(serviceName, text);
}

QString LibraryExchange::GetData(const QString &serviceName, const QString &name)
{
    return m_comm.GetData(serviceName, name);
}

void LibraryExchange::maskInTrace(const QString &value)
{
    m_comm.TraceSecret(value);
}

// The built-in forms read no fields: submit text from the screen is always empty.
QString SessionStateForms::submitString(Session &, const QString &)
{
    return QString();
}

bool SessionStateForms::isBusy(Session &session)
{
    // Busy means the session's screen state is "BUSY" in any case.
    return session.screen().currentState.compare(QLatin1String("BUSY"), Qt::CaseInsensitive) == 0;
}

bool SessionStateForms::isMobileDisplay(Session &session)
{
    // A mobile display here is simply a session that is offline.
    return session.OffLine();
}

// Without a screen layer there is also nothing to choose from: as cancelled.
class CommandServices::NoScreen : public SessionStateForms, public MenuPageChooser
{
public:
    // A default choice stands for a cancelled choice, so menu-page commands do nothing without a
    // screen layer.
    MenuPageChoice chooseMenuPage(Session &, const QList<MenuPage> &) override { return MenuPageChoice(); }
};

class CommandServices::NoClipboard : public ClipboardPages
{
public:
    QString clipboardCommand(Session &, const QString &, const QString &) override { return QString(); }
};

// Without rule forms the command goes to the host.
class CommandServices::NoRuleForms : public RuleForms
{
public:
    std::optional<QString> ruleFormMethod(Session &, const QStringList &) override { return std::nullopt; }
};

class CommandServices::DesktopPages : public WebPages
{
public:
    // Both hand the URL to the desktop's default handler; the result only says whether it was
    // opened.
    bool showHelpPage(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool openInBrowser(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

CommandServices::CommandServices(AppState &state, Preferences &prefs, Prompter &prompter, objQCCOMM &comm,
                                 QObject *parent)
    : QObject(parent), m_state(state), m_prefs(prefs), m_prompter(prompter), m_comm(comm), m_library(comm),
      m_noScreen(std::make_unique<NoScreen>()),
      m_noApplets(std::make_unique<NoApplets>(
          [this](Session &s, const QString &applet, const QString &command, const QString &data) {
              // Applet traffic with no applet host turns into a signal carrying the session
              // pointer.
              Q_EMIT appletRequested(&s, applet, command, data);
          })),
      m_noClipboard(std::make_unique<NoClipboard>()), m_noRuleForms(std::make_unique<NoRuleForms>()),
      m_desktopPages(std::make_unique<DesktopPages>()), m_forms(m_noScreen.get()),
      m_chooser(m_noScreen.get()), m_applets(m_noApplets.get()), m_clipboard(m_noClipboard.get()),
      m_ruleForms(m_noRuleForms.get()), m_webPages(m_desktopPages.get())
{
    setObjectName(QStringLiteral("CommandServices"));
}

CommandServices::~CommandServices() = default;

QString CommandServices::Execute(Session &session, const QString &operation, const QString &applet_id,
                                 const QString &theData)
{
    return SessionCommands(session, *this).Execute(operation, applet_id, theData);
}

void CommandServices::setScreenForms(ScreenForms *forms)
{
    m_forms = forms ? forms : m_noScreen.get();
}

void CommandServices::setMenuPageChooser(MenuPageChooser *chooser)
{
    m_chooser = chooser ? chooser : m_noScreen.get();
}

bool CommandServices::hasMenuPageChooser() const
{
    // True only after a real chooser was set; setting nullptr makes it false again.
    return m_chooser != m_noScreen.get();
}

void CommandServices::setPrinterSetupWindow(PrinterSetupWindow *window)
{
    m_printerSetup = window;
}

void CommandServices::setAppletHost(AppletHost *applets)
{
    m_applets = applets ? applets : m_noApplets.get();
}

void CommandServices::setClipboardPages(ClipboardPages *pages)
{
    m_clipboard = pages ? pages : m_noClipboard.get();
}

void CommandServices::setRuleForms(RuleForms *forms)
{
    m_ruleForms = forms ? forms : m_noRuleForms.get();
}

void CommandServices::setWebPages(WebPages *pages)
{
    m_webPages = pages ? pages : m_desktopPages.get();
}

void CommandServices::printerSetup(Session &session)
{
    // Without a printer setup window, the window is requested by signal instead.
    if (m_printerSetup)
        m_printerSetup->showPrinterSetup(session);
    else
        requestWindow(session, QStringLiteral("PRINTSETUP"));
}

void CommandServices::soundBeep()
{
    // A set beep hook wins; otherwise the beep sounds only in a widgets application, and a
    // core-only one stays silent.
    if (m_beep)
        m_beep();
    else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

void CommandServices::windowEnd(Session &session, const QString &command)
{
    const QString reports = QStringLiteral("QCGQUA.CORVAAPPLET");
    // The match is exact and case-sensitive. "ALL" closes both applets; "POP" asks the reports
    // applet to close with "POP". Any other text does nothing.
    if (command == QLatin1String("GQUAWINDOWEND:ALL")) {
        toApplet(session, reports, QStringLiteral("CLOSE"), QString());
        toApplet(session, QStringLiteral("QCPLIST.CORVAAPPLET"), QStringLiteral("CLOSE"), QString());
    } else if (command == QLatin1String("GQUAWINDOWEND:POP")) {
        toApplet(session, reports, QStringLiteral("CLOSE"), QStringLiteral("POP"));
    }
}

void CommandServices::requestWindow(Session &session, const QString &window, const QString &argument)
{
    // These methods only emit; the windows, history, chooser and exit work is done by whatever is
    // connected.
    Q_EMIT windowRequested(&session, window, argument);
}

void CommandServices::setHistorySession(Session &session)
{
    Q_EMIT historySessionChanged(&session);
}

void CommandServices::closeSessionChooser(Session &session)
{
    Q_EMIT sessionChooserCloseRequested(&session);
}

void CommandServices::markExchangeSent(Session &session, bool forced)
{
    // Sent after every exchange attempt, whether forced or not, so listeners can follow what was
    // sent.
    Q_EMIT exchangeSent(&session, forced);
}

void CommandServices::requestExit()
{
    Q_EMIT exitRequested();
}
