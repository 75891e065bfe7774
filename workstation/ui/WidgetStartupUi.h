#pragma once

#include "StartupUi.h"

#include <QPointer>
#include <functional>

#include "PlaceholderMainWindow.h"
#include "Rsplash.h"
struct AppState;

// The real windows of start-up and exit.
class WidgetStartupUi : public StartupUi
{
public:
    // The preferences are read through state once start-up has loaded them.
    explicit WidgetStartupUi(AppState &state);
    ~WidgetStartupUi() override;

    void showSplash() override;
    void closeSplash() override;
    void loadMainWindow() override;
    void showMainWindow() override;
    std::optional<WindowLayout> currentLayout() const override;
    void unloadAllButManager() override;

    void setCloseRequestHandler(std::function<void()> handler) override
    {
        m_onCloseRequested = std::move(handler);
    }

    PlaceholderMainWindow *mainWindow() const { return m_main; }

private:
    AppState &m_state;
    std::function<void()> m_onCloseRequested;
    QPointer<Rsplash> m_splash;
    QPointer<PlaceholderMainWindow> m_main;
};
