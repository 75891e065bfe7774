#include "WidgetStartupUi.h"

#include "AppState.h"
#include "CommandServices.h"
#include "DialogLauncher.h"
#include "HelpViewer.h"
#include "Preferences.h"
#include "Rsplash.h"
#include "ScreenLayer.h"
#include "Session.h"
#include "SignOnDialog.h"
#include "frmMDIFrame.h"

#include <QApplication>

WidgetStartupUi::WidgetStartupUi(AppState &state) : m_state(state) {}

WidgetStartupUi::~WidgetStartupUi()
{
    if (m_state.display == m_screens.get())
        m_state.display = nullptr;
    m_screens.reset();
    m_dialogs.reset();
    delete m_main;
}

frmMDIFrame *WidgetStartupUi::mainWindow() const
{
    return static_cast<frmMDIFrame *>(m_main.data());
}

bool WidgetStartupUi::askSignOn(bool encrypted, QString *user, QString *password)
{
    if (m_unattended)
        return false;
    SignOnDialog dialog(encrypted, m_main);
    dialog.setUserName(*user);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *user = dialog.userName();
    *password = dialog.password();
    return true;
}

void WidgetStartupUi::showSplash()
{
    m_splash = new Rsplash();
    m_splash->show();
}

void WidgetStartupUi::closeSplash()
{
    if (m_splash)
        m_splash->close();
}

void WidgetStartupUi::loadMainWindow()
{
    m_state.prefs->LoadWindowSettings();
    auto *frame = new frmMDIFrame(m_state);
    m_main = frame;
    frame->hooks().closeRequested = [this] {
        if (m_onCloseRequested)
            m_onCloseRequested();
    };
    m_screens = std::make_unique<ScreenLayer>(m_state, *frame);
    m_state.display = m_screens.get();
    installDialogs(*frame);
}

void WidgetStartupUi::installDialogs(frmMDIFrame &frame)
{
    if (!m_state.prefs || !m_state.connections || !m_state.prompter || !m_state.manager)
        return;
    m_dialogs = std::make_unique<DialogLauncher>(*m_state.prefs, *m_state.connections, *m_state.prompter,
                                                 *m_state.manager, frame);
    CommandServices &services = CommandServices::of(m_state);
    QObject::connect(&services, &CommandServices::windowRequested, m_dialogs.get(),
                     [this](Session *, const QString &window, const QString &argument) {
                         if (DialogLauncher::provides(window))
                             m_dialogs->open(window, argument);
                     });
    m_screens->setProvidedWindows(DialogLauncher::windows());
    QObject::connect(
        m_dialogs.get(), &DialogLauncher::helpRequested, m_dialogs.get(),
        [this](const QString &reference) { HelpViewer(CommandServices::of(m_state)).ShowHelp(reference); });
}

void WidgetStartupUi::showMainWindow()
{
    if (!m_main)
        return;
    m_main->show();
    m_main->activateWindow();
    m_main->setFocus();
}

std::optional<WindowLayout> WidgetStartupUi::currentLayout() const
{
    if (!m_main)
        return std::nullopt;
    return mainWindow()->currentLayout();
}

void WidgetStartupUi::unloadAllButManager()
{
    if (m_splash)
        m_splash->close();
    if (m_state.display == m_screens.get())
        m_state.display = nullptr;
    m_screens.reset();
    m_dialogs.reset();
    if (m_main) {
        mainWindow()->allowClose();
        m_main->close();
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
}
