#pragma once

#include "startup/StartupUi.h"

#include <QPointer>
#include <memory>

#include "Rsplash.h"

struct AppState;
class CommandServices;
class frmMDIFrame;
class ScreenLayer;
class DialogLauncher;
class ExplorerTree;

// The real windows of start-up and exit.
class ControlFactory;

class WidgetStartupUi : public StartupUi
{
    Q_OBJECT
public:
    // The preferences are read through state once start-up has loaded them.
    WidgetStartupUi(AppState &state, CommandServices &commands);
    ~WidgetStartupUi() override;

    void showSplash() override;
    void closeSplash() override;
    void loadMainWindow(Preferences &prefs, Prompter &prompter, MgrMain &manager, objQCCOMM &comm) override;
    void showMainWindow() override;
    std::optional<WindowLayout> currentLayout() const override;
    void unloadAllButManager() override;
    bool askSignOn(bool encrypted, QString *user, QString *password) override;

    frmMDIFrame *mainWindow() const;
    // The connection and preference dialogs; none before the main window loads.
    DialogLauncher *dialogs() const { return m_dialogs.get(); }
    // Nobody is there to answer dialogs: they count as cancelled.
    void setUnattended(bool on) { m_unattended = on; }
    // Makes the controls host pages embed; given before the main window loads.
    void setControlFactory(ControlFactory *factory) { m_controlFactory = factory; }

private:
    void installDialogs(Preferences &prefs, Prompter &prompter, MgrMain &manager);
    // The manager stops sending display commands to screens that go.
    void detachDisplay();

    AppState &m_state;
    CommandServices &m_commands;
    bool m_unattended = false;
    ControlFactory *m_controlFactory = nullptr;
    // The main window's hierarchy control; the frame holds it until the screen layer goes.
    std::unique_ptr<ExplorerTree> m_explorer;
    QPointer<Rsplash> m_splash;
    // The screen layer and the main frame it makes; none before the main window loads or after the unload.
    std::unique_ptr<ScreenLayer> m_screens;
    std::unique_ptr<DialogLauncher> m_dialogs;
    QPointer<MgrMain> m_manager; // the screens' display sink is attached to it
};
