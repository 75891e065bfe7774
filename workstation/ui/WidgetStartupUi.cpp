#include "WidgetStartupUi.h"

#include "AppState.h"
#include "Preferences.h"
#include "Rsplash.h"
#include "ScreenLayer.h"
#include "SignOnDialog.h"
#include "frmMDIFrame.h"

#include <QApplication>

WidgetStartupUi::WidgetStartupUi(AppState &state, CommandServices &commands)
    : m_state(state), m_commands(commands)
{
}

WidgetStartupUi::~WidgetStartupUi()
{
    if (m_state.display == m_screens.get())
        m_state.display = nullptr;
    m_screens.reset();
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
    m_screens = std::make_unique<ScreenLayer>(m_state, m_commands, *frame);
    m_state.display = m_screens.get();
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
    if (m_main) {
        mainWindow()->allowClose();
        m_main->close();
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
}
