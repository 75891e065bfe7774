#pragma once

#include "StartupUi.h"

#include <QPointer>
#include <functional>
#include <memory>

#include "Rsplash.h"

struct AppState;
class frmMDIFrame;
class ScreenLayer;
class DialogLauncher;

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
    bool askSignOn(bool encrypted, QString *user, QString *password) override;

    void setCloseRequestHandler(std::function<void()> handler) override
    {
        m_onCloseRequested = std::move(handler);
    }

    frmMDIFrame *mainWindow() const;
    // The connection and preference dialogs; none before the main window loads.
    DialogLauncher *dialogs() const { return m_dialogs.get(); }
    // Nobody is there to answer dialogs: they count as cancelled.
    void setUnattended(bool on) { m_unattended = on; }

private:
    void installDialogs(frmMDIFrame &frame);

    AppState &m_state;
    std::function<void()> m_onCloseRequested;
    bool m_unattended = false;
    QPointer<Rsplash> m_splash;
    QPointer<QWidget> m_main;
    std::unique_ptr<ScreenLayer> m_screens;
    std::unique_ptr<DialogLauncher> m_dialogs;
};
