/*
 * Opens the session chooser and the connection selection dialog for the automation object, and
 * skips both when unattended. The chooser is always a new top-level dialog whose choice goes to
 * the caller's callback. For connection selection, the main window's DialogLauncher is used when
 * one exists. Otherwise a single dialog of its own is kept, and this object acts as its
 * ConnectionStarter, passing connect requests on to the session manager. QPointers track both
 * dialogs, which delete themselves on close.
 */
#include "WidgetAutomationWindows.h"

#include "ConnectionSelectionDialog.h"
#include "DialogLauncher.h"
#include "SessionChooserDialog.h"
#include "UiLog.h"
#include "WidgetStartupUi.h"
#include "sessions/MgrMain.h"
#include "startup/Workstation.h"

WidgetAutomationWindows::WidgetAutomationWindows(Workstation &workstation, WidgetStartupUi &ui)
    : m_workstation(workstation), m_ui(ui)
{
}

WidgetAutomationWindows::~WidgetAutomationWindows()
{
    // Each dialog deletes itself on close, and its QPointer then reads null. Deleting through
    // data() therefore affects only dialogs that are still open.
    delete m_chooser.data();
    delete m_selection.data();
}

void WidgetAutomationWindows::showSessionChooser(const QStringList &names,
                                                 std::function<void(const QString &)> chosen)
{
    // Any earlier chooser is closed first, even when unattended, so at most one chooser is open at
    // a time.
    closeSessionChooser();
    if (m_unattended) {
        qCWarning(lcUi) << "unattended: the session chooser is not shown";
        return;
    }
    auto *dialog = new SessionChooserDialog(names);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the context of the connection, so the callback is dropped when the chooser is
    // destroyed.
    QObject::connect(dialog, &SessionChooserDialog::chosen, dialog, std::move(chosen));
    m_chooser = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void WidgetAutomationWindows::closeSessionChooser()
{
    if (m_chooser)
        m_chooser->close();
}

void WidgetAutomationWindows::showConnectionSelection()
{
    if (m_unattended) {
        qCWarning(lcUi) << "unattended: the connection selection is not shown";
        return;
    }
    // Once the main window is loaded, its launcher owns the dialog, and no second copy is created
    // here.
    if (DialogLauncher *dialogs = m_ui.dialogs()) {
        dialogs->openConnectionSelection(false);
        return;
    }
    if (m_selection) {
        m_selection->raise();
        m_selection->activateWindow();
        return;
    }
    MgrMain &manager = m_workstation.manager();
    auto *dialog =
        new ConnectionSelectionDialog(manager.parts().connections, false, *this, manager.parts().prompter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // If load() fails, the dialog is deleted at once. It is never shown, and m_selection stays
    // null.
    if (!dialog->load()) {
        delete dialog;
        return;
    }
    m_selection = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void WidgetAutomationWindows::connectPartner(const QString &name)
{
    m_workstation.manager().connectPartner(name);
}

void WidgetAutomationWindows::connectPool(const QString &poolName)
{
    m_workstation.manager().connectPool(poolName);
}
