#include "WidgetStartupUi.h"

#include "AppState.h"
#include "PlaceholderDisplay.h"
#include "PlaceholderMainWindow.h"
#include "Preferences.h"
#include "Rsplash.h"
#include "SignOnDialog.h"
#include "WindowGeometry.h"

#include <QApplication>

WidgetStartupUi::WidgetStartupUi(AppState &state) : m_state(state) {}

WidgetStartupUi::~WidgetStartupUi()
{
    if (m_state.display == m_display.get())
        m_state.display = nullptr;
    delete m_main;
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
    m_main = new PlaceholderMainWindow();
    m_main->setWindowTitle(m_state.notConnectedCaption());
    m_main->onCloseRequested = [this] {
        if (m_onCloseRequested)
            m_onCloseRequested();
    };
    m_display = std::make_unique<PlaceholderDisplay>(m_main);
    m_state.display = m_display.get();
    Preferences &prefs = *m_state.prefs;
    WindowGeometry::apply(*m_main, prefs.LoadWindowSettings(), prefs.viewing().saveSettings);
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
    return WindowGeometry::capture(*m_main, m_state.prefs->windowLayout().panelWidth);
}

void WidgetStartupUi::unloadAllButManager()
{
    if (m_splash)
        m_splash->close();
    if (m_state.display == m_display.get())
        m_state.display = nullptr;
    if (m_main) {
        m_main->allowClose();
        m_main->close();
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
}
