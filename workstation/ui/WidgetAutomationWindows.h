#pragma once

#include "connections/ConnectionStarter.h"
#include "core/AutomationWindows.h"

#include <QPointer>

class ConnectionSelectionDialog;
class SessionChooserDialog;
class WidgetStartupUi;
class Workstation;

// The windows the automation object opens, as widgets: the session chooser,
// and the connection selection dialog (the main window's own when it is
// loaded, else one of its own, as when the workstation runs embedded).
class WidgetAutomationWindows : public AutomationWindows, private qcws::ConnectionStarter
{
public:
    WidgetAutomationWindows(Workstation &workstation, WidgetStartupUi &ui);
    ~WidgetAutomationWindows() override;

    // Nobody is there to answer: nothing is shown, no choice is made.
    void setUnattended(bool on) { m_unattended = on; }

    void showSessionChooser(const QStringList &names, std::function<void(const QString &)> chosen) override;
    void closeSessionChooser() override;
    void showConnectionSelection() override;

private:
    // qcws::ConnectionStarter
    void connectPartner(const QString &name) override;
    void connectPool(const QString &poolName) override;

    Workstation &m_workstation;
    WidgetStartupUi &m_ui;
    bool m_unattended = false;
    QPointer<SessionChooserDialog> m_chooser;
    QPointer<ConnectionSelectionDialog> m_selection;
};
