#include "WidgetStartupUi.h"

#include "AppState.h"
#include "PlaceholderMainWindow.h"
#include "Preferences.h"
#include "Rsplash.h"
#include "WindowGeometry.h"

#include <QApplication>

WidgetStartupUi::WidgetStartupUi(AppState &state) : m_state(state) {}

WidgetStartupUi::~WidgetStartupUi()
{
    delete m_main;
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
    if (m_main) {
        m_main->allowClose();
        m_main->close();
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
}
