#pragma once

#include "StartupUi.h"

#include <QPointer>
#include <functional>
#include <memory>

#include "Rsplash.h"

struct AppState;
class CommandServices;
class frmMDIFrame;
class ScreenLayer;

// The real windows of start-up and exit.
class WidgetStartupUi : public StartupUi
{
public:
    // The preferences are read through state once start-up has loaded them.
    WidgetStartupUi(AppState &state, CommandServices &commands);
    ~WidgetStartupUi() override;

    void showSplash() override;
    void closeSplash() override;
    void loadMainWindow() override;
    void showMainWindow() override;
    std::optional<WindowLayout> currentLayout() const override;
    void unloadAllButManager() override;
    bool askSignOn(bool encrypted, QString *user, QString *password) override;

    void setCloseRequestHandler(std::function<void()> handler) override
    {
        m_onCloseRequested = std::move(handler);
    }

    frmMDIFrame *mainWindow() const;
    // Nobody is there to answer dialogs: they count as cancelled.
    void setUnattended(bool on) { m_unattended = on; }

private:
    AppState &m_state;
    CommandServices &m_commands;
    std::function<void()> m_onCloseRequested;
    bool m_unattended = false;
    QPointer<Rsplash> m_splash;
    QPointer<QWidget> m_main;
    std::unique_ptr<ScreenLayer> m_screens;
};
