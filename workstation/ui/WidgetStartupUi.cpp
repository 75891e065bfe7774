#include "WidgetStartupUi.h"

#include "AppState.h"
#include "Preferences.h"
#include "Rsplash.h"
#include "frmMDIFrame.h"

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
    m_state.prefs->LoadWindowSettings();
    m_main = new frmMDIFrame(m_state);
    m_main->hooks().closeRequested = [this] {
        if (m_onCloseRequested)
            m_onCloseRequested();
    };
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
    return m_main->currentLayout();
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
