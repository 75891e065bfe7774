/*
 * Implements the launcher, which keeps at most one live instance of each of the three dialogs
 * through guarded pointers that clear themselves when a dialog deletes itself on close.
 * Window-name requests and the File and Preferences menus it inserts into the frame all end in the
 * open methods, which raise an existing dialog instead of making another. As the connection
 * starter it forwards partners and pools to the session manager, and it applies saved viewing
 * changes to the frame.
 */
#include "DialogLauncher.h"

#include "ConfigurationDialog.h"
#include "ConnectionSelectionDialog.h"
#include "UserPreferencesDialog.h"
#include "frmKeyReMap.h"
#include "mainwindow/frmMDIFrame.h"
#include "sessions/MgrMain.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Brings an open dialog to the front and gives it focus instead of building a duplicate.
void raise(QDialog *dialog)
{
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

// m_input starts at the launcher's own widget input and changes only through setInput; a
// configuration dialog gets whichever is current when it is built.
DialogLauncher::DialogLauncher(Preferences &prefs, qcws::ConnectionFile &connections, Prompter &prompter,
                               MgrMain &manager, frmMDIFrame &frame, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_connections(connections), m_prompter(prompter), m_manager(manager),
      m_frame(frame), m_widgetInput(prompter), m_input(&m_widgetInput)
{
    addMenus();
}

DialogLauncher::~DialogLauncher()
{
    // Dialogs still open at destruction are deleted here; the pointers of those already closed are
    // null, and deleting null does nothing.
    delete m_selection;
    delete m_configuration;
    delete m_userPreferences;
}

void DialogLauncher::addMenus()
{
    // The workstation's own entries, there before any host menu arrives.
    QMenuBar *bar = m_frame.menuBar();
    // The new menus go before the first existing action; with an empty bar `first` is null and
    // insertMenu appends them.
    QAction *first = bar->actions().isEmpty() ? nullptr : bar->actions().constFirst();
    auto *file = new QMenu(QStringLiteral("&File"), bar);
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(QStringLiteral("&Open Connection..."), this, [this] { openConnectionSelection(false); })
        ->setObjectName(QStringLiteral("mnuFileOpen"));
    auto *preferences = new QMenu(QStringLiteral("&Preferences"), bar);
    preferences->setObjectName(QStringLiteral("mnuPreferences"));
    preferences->addAction(QStringLiteral("&Configuration..."), this, &DialogLauncher::openConfiguration)
        ->setObjectName(QStringLiteral("mnuConfiguration"));
    preferences->addAction(QStringLiteral("&User Preferences..."), this, &DialogLauncher::openUserPreferences)
        ->setObjectName(QStringLiteral("mnuUserPreferences"));
    bar->insertMenu(first, file);
    bar->insertMenu(first, preferences);
}

QStringList DialogLauncher::windows()
{
    return {QStringLiteral("CONNECTSELECTION"), QStringLiteral("CONFIGURATION"),
            QStringLiteral("USERPREFERENCES")};
}

void DialogLauncher::open(const QString &window, const QString &argument)
{
    // Window names must match exactly, but the argument is compared ignoring case. Anything but
    // "OFFLINE", an empty argument included, opens online. Unknown names are ignored.
    if (window == QLatin1String("CONNECTSELECTION"))
        openConnectionSelection(argument.compare(QLatin1String("OFFLINE"), Qt::CaseInsensitive) == 0);
    else if (window == QLatin1String("CONFIGURATION"))
        openConfiguration();
    else if (window == QLatin1String("USERPREFERENCES"))
        openUserPreferences();
}

void DialogLauncher::openConnectionSelection(bool offline)
{
    if (m_selection) {
        raise(m_selection);
        return;
    }
    // The launcher itself is the starter, so a chosen entry comes back through connectPartner or
    // connectPool.
    auto *dialog = new ConnectionSelectionDialog(m_connections, offline, *this, m_prompter, &m_frame);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With nothing to choose, the dialog is deleted at once and never recorded, so the next
    // request builds a fresh one.
    if (!dialog->load()) {
        delete dialog;
        return;
    }
    m_selection = dialog;
    dialog->open();
}

void DialogLauncher::openConfiguration()
{
    if (m_configuration) {
        raise(m_configuration);
        return;
    }
    m_configuration = new ConfigurationDialog(m_prefs, m_connections, m_prompter, *m_input, &m_frame);
    m_configuration->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_configuration, &ConfigurationDialog::helpRequested, this, &DialogLauncher::helpRequested);
    connect(m_configuration, &ConfigurationDialog::keyboardMapRequested, this, [this] {
        // Each request builds a new editor that deletes itself on close; no single-instance check
        // applies to it.
        auto *editor = new frmKeyReMap(m_frame, m_prefs, m_prompter, m_configuration);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->open();
    });
    m_configuration->open();
}

void DialogLauncher::openUserPreferences()
{
    if (m_userPreferences) {
        raise(m_userPreferences);
        return;
    }
    m_userPreferences = new UserPreferencesDialog(m_prefs, &m_frame);
    m_userPreferences->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_userPreferences, &UserPreferencesDialog::saved, this, &DialogLauncher::applyViewing);
    m_userPreferences->open();
}

void DialogLauncher::applyViewing(const ViewingChanges &changes)
{
    for (QToolBar *bar : m_frame.findChildren<QToolBar *>())
        bar->setVisible(changes.showToolbar);
    // With the toolbar back, the active session shows itself ready: the busy logo goes.
    if (changes.showToolbar) {
        Session *active = m_manager.activeSession();
        // Nothing is sent when there is no active session or when it is the manager's placeholder
        // session.
        if (active && active != m_manager.placeholderSession())
            active->do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
    }
    m_frame.statusBar()->setVisible(changes.statusBarVisible);
    // The explorer panel changes only on an explicit show or hide flag; with neither it keeps its
    // visibility, and a missing panel is skipped.
    if (QWidget *panel = m_frame.findChild<QWidget *>(QStringLiteral("panelLeft"))) {
        if (changes.showExplorerPanel)
            panel->show();
        else if (changes.hideExplorerPanel)
            panel->hide();
    }
    if (changes.clearTiming)
        m_frame.setStatusPanel(QStringLiteral("TIMING"), QString());
    m_frame.ResizeLeftPanel();
}

void DialogLauncher::connectPartner(const QString &name)
{
    m_manager.connectPartner(name);
}

void DialogLauncher::connectPool(const QString &poolName)
{
    m_manager.connectPool(poolName);
}
