/*
 * Builds and tears down the start-up and exit windows. These are the splash, the sign-on prompt
 * and the main window's screen layer, with its explorer and dialog launcher. loadMainWindow must
 * come before showMainWindow, dialogs() and currentLayout(), which return nothing until it has
 * run. It attaches the screen layer to the manager as its display and wires command-requested
 * windows to the launcher. Teardown reverses this: the dialogs go, the display is detached, and
 * then the screens and the explorer go.
 */
#include "WidgetStartupUi.h"

#include "DialogLauncher.h"
#include "Rsplash.h"
#include "SignOnDialog.h"
#include "commands/CommandServices.h"
#include "commands/HelpViewer.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "display/ScreenLayer.h"
#include "embedded/ControlFactory.h"
#include "embedded/ExplorerTree.h"
#include "mainwindow/frmMDIFrame.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"

#include <QApplication>

WidgetStartupUi::WidgetStartupUi(AppState &state, CommandServices &commands)
    : m_state(state), m_commands(commands)
{
}

WidgetStartupUi::~WidgetStartupUi()
{
    // The dialogs hang on the main frame, which goes with the screen layer.
    m_dialogs.reset();
    // The display is detached before the screen layer is freed, so the manager never holds a
    // pointer to a destroyed display.
    detachDisplay();
    m_screens.reset();
    m_explorer.reset();
}

void WidgetStartupUi::detachDisplay()
{
    // The display is cleared only while it is still this layer, so a display that some other part
    // set is left in place.
    if (m_manager && m_manager->display() == m_screens.get())
        m_manager->setDisplay(nullptr);
}

frmMDIFrame *WidgetStartupUi::mainWindow() const
{
    return m_screens ? &m_screens->frame() : nullptr;
}

bool WidgetStartupUi::askSignOn(bool encrypted, QString *user, QString *password)
{
    // Unattended, the sign-on counts as cancelled, and user and password are left untouched.
    if (m_unattended)
        return false;
    SignOnDialog dialog(encrypted, mainWindow());
    // The incoming user value pre-fills the dialog. The outputs are written only on acceptance.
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

void WidgetStartupUi::loadMainWindow(Preferences &prefs, Prompter &prompter, MgrMain &manager,
                                     objQCCOMM &comm)
{
    // The window settings are loaded before the screen layer is built from prefs.
    prefs.LoadWindowSettings();
    m_screens = std::make_unique<ScreenLayer>(m_state, m_commands, prefs, prompter, manager, comm);
    m_screens->setControlFactory(m_controlFactory);
    if (m_controlFactory) {
        // The explorer asks for the current session lazily through this lambda. The lambda returns
        // null once the screen layer has gone.
        m_explorer = m_controlFactory->makeExplorer(
            [this] { return m_screens ? m_screens->currentSession() : nullptr; });
        m_screens->frame().setExplorer(m_explorer.get());
    }
    connect(&m_screens->frame(), &frmMDIFrame::closeRequested, this, &StartupUi::closeRequested);
    // The manager is remembered before the display is attached, so that detachDisplay can undo the
    // attachment later.
    m_manager = &manager;
    manager.setDisplay(m_screens.get());
    installDialogs(prefs, prompter, manager);
}

void WidgetStartupUi::installDialogs(Preferences &prefs, Prompter &prompter, MgrMain &manager)
{
    m_dialogs = std::make_unique<DialogLauncher>(prefs, manager.parts().connections, prompter, manager,
                                                 m_screens->frame());
    // Only window names that DialogLauncher provides are opened here. Other requested windows are
    // ignored by this handler.
    connect(&m_commands, &CommandServices::windowRequested, m_dialogs.get(),
            [this](Session *, const QString &window, const QString &argument) {
                if (DialogLauncher::provides(window))
                    m_dialogs->open(window, argument);
            });
    // The screen layer is told which windows the launcher handles.
    m_screens->setProvidedWindows(DialogLauncher::windows());
    connect(m_dialogs.get(), &DialogLauncher::helpRequested, m_dialogs.get(),
            [this](const QString &reference) { HelpViewer(m_commands).ShowHelp(reference); });
}

void WidgetStartupUi::showMainWindow()
{
    frmMDIFrame *main = mainWindow();
    // Before loadMainWindow, or after the unload, there is nothing to show.
    if (!main)
        return;
    main->show();
    main->activateWindow();
    main->setFocus();
}

std::optional<WindowLayout> WidgetStartupUi::currentLayout() const
{
    if (!m_screens)
        return std::nullopt;
    return m_screens->frame().currentLayout();
}

// The same order as the destructor applies: the dialogs first, then the display is detached before
// the screens go.
void WidgetStartupUi::unloadAllButManager()
{
    if (m_splash)
        m_splash->close();
    m_dialogs.reset();
    detachDisplay();
    if (m_screens) {
        m_screens->frame().allowClose();
        m_screens->frame().close();
    }
    m_screens.reset();
    m_explorer.reset();
    // Finally, every remaining top-level widget is closed.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
}
