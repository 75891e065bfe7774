/*
 * Declares the configuration dialog, a QDialog that holds a ConfigurationForm along with
 * references to the preferences, connection file, prompter and operator input it is given, and one
 * pointer per field, check box or combo box on its tabs. Callers read the edited settings through
 * values() and learn of help and keyboard-map requests through the two signals.
 */
#pragma once

#include "config/ConfigurationForm.h"

#include <QDialog>

class OperatorInput;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "QuorCORVA Configuration": paths, editors, trace and connection behaviour
// on four tabs. The rules are ConfigurationForm's.
class ConfigurationDialog : public QDialog
{
    Q_OBJECT
public:
    // Keeps references to all four services, not copies, so each must outlive the dialog.
    ConfigurationDialog(Preferences &prefs, qcws::ConnectionFile &connections, Prompter &prompter,
                        OperatorInput &input, QWidget *parent = nullptr);

    ConfigurationValues values() const;

    void accept() override;

Q_SIGNALS:
    // Carries a help reference; the launcher passes it on unchanged as its own helpRequested
    // signal.
    void helpRequested(const QString &reference);
    // "Pro Keyboard Map...": the keyboard map editor.
    void keyboardMapRequested();

private:
    void build();
    void fill(const ConfigurationValues &v);
    void connectionsChanged();
    QPushButton *browseButton(QLineEdit *field, bool directory, const QStringList &filters);
    void openConnectionSetup();
    void followLogging();
    void followJavaEditor();

    ConfigurationForm m_form;
    Preferences &m_prefs;
    qcws::ConnectionFile &m_connections;
    Prompter &m_prompter;
    OperatorInput &m_input;

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_browser = nullptr;
    QLineEdit *m_editor = nullptr;
    QLineEdit *m_javaEditor = nullptr;
    QCheckBox *m_javaDebugger = nullptr;
    QCheckBox *m_suppressWarnings = nullptr;
    QCheckBox *m_logging = nullptr;
    QLineEdit *m_logFile = nullptr;
    QPushButton *m_logBrowse = nullptr;
    QCheckBox *m_deleteLog = nullptr;
    QLineEdit *m_caption = nullptr;
    QLineEdit *m_helpHome = nullptr;
    QLineEdit *m_corvaHome = nullptr;
    QLineEdit *m_corvaSource = nullptr;
    QLineEdit *m_openAuthor = nullptr;
    QLineEdit *m_javaDirectory = nullptr;
    QLineEdit *m_keymap = nullptr;
    QComboBox *m_autoConnect = nullptr;
    QCheckBox *m_chainPools = nullptr;
    QLineEdit *m_timeout = nullptr;
    QCheckBox *m_autoLogin = nullptr;
    QLineEdit *m_passwordDll = nullptr;
};
