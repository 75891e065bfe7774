#pragma once

#include "OperatorInput.h"
#include "config/ViewingOptionsForm.h"
#include "connections/ConnectionStarter.h"

#include <QObject>
#include <QPointer>
#include <memory>

class ConfigurationDialog;
class ConnectionSelectionDialog;
class MgrMain;
class Prompter;
class UserPreferencesDialog;
class frmMDIFrame;
namespace qcws {
class ConnectionFile;
}

// Opens the connection and preference dialogs, one of each at a time, for the
// command layer's window requests and for the main frame's own menus; starts
// the session the selection dialog chose through the session manager.
class DialogLauncher : public QObject, public qcws::ConnectionStarter
{
    Q_OBJECT
public:
    DialogLauncher(Preferences &prefs, qcws::ConnectionFile &connections, Prompter &prompter,
                   MgrMain &manager, frmMDIFrame &frame, QObject *parent = nullptr);
    ~DialogLauncher() override;

    // The window names of the command layer's requests that open a dialog here.
    static QStringList windows();
    static bool provides(const QString &window) { return windows().contains(window); }
    // "CONNECTSELECTION" (argument "ONLINE" or "OFFLINE"), "CONFIGURATION", "USERPREFERENCES".
    void open(const QString &window, const QString &argument);
    void openConnectionSelection(bool offline);
    void openConfiguration();
    void openUserPreferences();

    // Names, files and directories are asked through `input` from now on.
    void setInput(OperatorInput &input) { m_input = &input; }

    // qcws::ConnectionStarter
    void connectPartner(const QString &name) override;
    void connectPool(const QString &poolName) override;

Q_SIGNALS:
    // A help page of the dialogs ("file?topic").
    void helpRequested(const QString &reference);

private:
    void addMenus();
    void applyViewing(const ViewingChanges &changes);

    Preferences &m_prefs;
    qcws::ConnectionFile &m_connections;
    Prompter &m_prompter;
    MgrMain &m_manager;
    frmMDIFrame &m_frame;
    WidgetOperatorInput m_widgetInput;
    OperatorInput *m_input;
    QPointer<ConnectionSelectionDialog> m_selection;
    QPointer<ConfigurationDialog> m_configuration;
    QPointer<UserPreferencesDialog> m_userPreferences;
};
