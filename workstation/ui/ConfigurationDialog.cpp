/*
 * Shows and edits the workstation configuration in a four-tab dialog: Workbench, Professional,
 * File Locations and Connection. ConfigurationForm loads the values, and fill copies them into the
 * widgets. On OK, values reads them back and the form applies them, and the dialog stays open if
 * that fails. followLogging and followJavaEditor keep dependent widgets enabled to match.
 * Connection Setup opens a frmConnectSetup, and when it finishes the auto-connect list is rebuilt
 * while keeping unsaved edits.
 */
#include "ConfigurationDialog.h"

#include "OperatorInput.h"
#include "OutcomePrompt.h"
#include "frmConnectSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kAllFiles = QStringLiteral("All Files (*)");

template <typename W>
W *named(W *widget, const char *name)
{
    // The pointer is returned unchanged so that creating and naming a widget fits in one
    // expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label over a path field and its Browse button, from `row` on; the next free row.
int addPathRows(QGridLayout *grid, int row, const QString &label, QLineEdit *field, QPushButton *browse)
{
    // The label spans both columns on `row`, with the field and button on the row below. For
    // example, row 1 puts the field on row 2 and returns 3.
    auto *text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    grid->addWidget(text, row, 0, 1, 2);
    grid->addWidget(field, row + 1, 0);
    grid->addWidget(browse, row + 1, 1);
    return row + 2;
}

} // namespace

ConfigurationDialog::ConfigurationDialog(Preferences &prefs, qcws::ConnectionFile &connections,
                                         Prompter &prompter, OperatorInput &input, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_form(prefs, connections),
      m_prefs(prefs), m_connections(connections), m_prompter(prompter), m_input(input)
{
    setObjectName(QStringLiteral("frmConfiguration"));
    setWindowTitle(QStringLiteral("QuorCORVA Configuration"));
    // build must run before fill, which writes into the widgets build creates.
    build();
    fill(m_form.load());
    // The dialog opens on the second tab, Professional.
    m_tabs->setCurrentIndex(1);
}

QPushButton *ConfigurationDialog::browseButton(QLineEdit *field, bool directory, const QStringList &filters)
{
    auto *button = new QPushButton(QStringLiteral("Browse..."), field->parentWidget());
    // The name derives from the field's, e.g. txtLogFile gives txtLogFileBrowse, so the field must
    // be named before this call.
    button->setObjectName(field->objectName() + QStringLiteral("Browse"));
    connect(button, &QPushButton::clicked, this, [this, field, directory, filters] {
        // Directory fields use the directory chooser, and only the file chooser receives the
        // filters. A chooser that returns nothing leaves the field unchanged.
        const auto chosen = directory ? m_input.chooseDirectory(this, field->text())
                                      : m_input.chooseFile(this, field->text(), filters);
        if (chosen)
            field->setText(*chosen);
    });
    return button;
}

void ConfigurationDialog::build()
{
    const QStringList programs = {QStringLiteral("Executable Files (*)"), kAllFiles};
    m_tabs = named(new QTabWidget(this), "tabConfiguration");

    // Workbench
    auto *workbench = new QWidget(m_tabs);
    auto *gmenu = new QGroupBox(QStringLiteral("Gmenu Form"), workbench);
    m_browser = named(new QLineEdit(gmenu), "txtBrowser");
    m_editor = named(new QLineEdit(gmenu), "txtEditor");
    auto *gmenuGrid = new QGridLayout(gmenu);
    // editorRow is 2: the browser label is on row 0, and its field and button are on row 1.
    const int editorRow = addPathRows(gmenuGrid, 0, QStringLiteral("HTML Browser for QuorWEB previewing"),
                                      m_browser, browseButton(m_browser, false, programs));
    addPathRows(gmenuGrid, editorRow, QStringLiteral("HTML Editor for Open Authoring"), m_editor,
                browseButton(m_editor, false, programs));
    m_javaEditor = named(new QLineEdit(workbench), "txtJavaEditor");
    m_javaDebugger = named(new QCheckBox(QStringLiteral("Run Java Debugger"), workbench), "chkJavaDebugger");
    m_suppressWarnings =
        named(new QCheckBox(QStringLiteral("Suppress rule form initialization warning"), workbench),
              "chkSuppressWarnings");
    auto *workbenchGrid = new QGridLayout(workbench);
    workbenchGrid->addWidget(gmenu, 0, 0, 1, 2);
    // Row 0 holds the group box, and the Java editor label and field fill rows 1 and 2, so the
    // check boxes start at row 3.
    addPathRows(workbenchGrid, 1, QStringLiteral("Java Editor for Java Open Authoring"), m_javaEditor,
                browseButton(m_javaEditor, false, programs));
    workbenchGrid->addWidget(m_javaDebugger, 3, 0, 1, 2);
    workbenchGrid->addWidget(m_suppressWarnings, 4, 0, 1, 2);
    workbenchGrid->addWidget(
        new QLabel(QStringLiteral("Note: If an Editor is left blank, notepad will be used."), workbench), 5,
        0, 1, 2);
    workbenchGrid->setRowStretch(6, 1);
    m_tabs->addTab(workbench, QStringLiteral("&Workbench"));

    // Professional
    auto *professional = new QWidget(m_tabs);
    auto *loggingFrame = new QGroupBox(QStringLiteral("Logging"), professional);
    m_logging = named(
        new QCheckBox(QStringLiteral("Log all messages between workstation and QuorSYSTEM into a text file."),
                      loggingFrame),
        "chkLogging");
    m_logFile = named(new QLineEdit(loggingFrame), "txtLogFile");
    m_logBrowse = browseButton(m_logFile, false, {QStringLiteral("Text Files (*.txt)"), kAllFiles});
    m_deleteLog =
        named(new QCheckBox(QStringLiteral("Delete log file on startup"), loggingFrame), "chkDeleteLog");
    auto *deleteNow =
        named(new QPushButton(QStringLiteral("Delete log file now"), loggingFrame), "cmdDeleteLog");
    auto *loggingGrid = new QGridLayout(loggingFrame);
    loggingGrid->addWidget(m_logging, 0, 0, 1, 2);
    addPathRows(loggingGrid, 1, QStringLiteral("Log File path and name:"), m_logFile, m_logBrowse);
    loggingGrid->addWidget(m_deleteLog, 3, 0);
    loggingGrid->addWidget(deleteNow, 3, 1);
    m_caption = named(new QLineEdit(professional), "txtCaption");
    auto *professionalLayout = new QVBoxLayout(professional);
    professionalLayout->addWidget(loggingFrame);
    auto *captionLabel = new QLabel(QStringLiteral("QuorCORVA Title: "), professional);
    captionLabel->setBuddy(m_caption);
    professionalLayout->addWidget(captionLabel);
    professionalLayout->addWidget(m_caption);
    professionalLayout->addStretch();
    m_tabs->addTab(professional, QStringLiteral("P&rofessional"));

    // File locations
    auto *locations = new QWidget(m_tabs);
    auto *locationsGrid = new QGridLayout(locations);
    // Each entry points at the member to fill, so the loop both creates the fields and sets
    // m_helpHome through m_keymap.
    const struct
    {
        const char *label;
        const char *name;
        QLineEdit **field;
        bool directory;
    } paths[] = {
        {"Path for Help Files:", "txtHelpHome", &m_helpHome, true},
        {"Local path for images referenced in HTML: (CORVAHOME)", "txtCorvaHome", &m_corvaHome, true},
        {"Source path for images referenced in HTML:", "txtCorvaSource", &m_corvaSource, true},
        {"Local path for HTML Open Authored Files:", "txtOpenAuthor", &m_openAuthor, true},
        {"Local path for Java Open Authored Files:", "txtJavaDirectory", &m_javaDirectory, true},
        {"Keyboard Map File full path:", "txtKeymap", &m_keymap, false},
    };
    int row = 0;
    for (const auto &p : paths) {
        *p.field = named(new QLineEdit(locations), p.name);
        row = addPathRows(
            locationsGrid, row, QLatin1String(p.label), *p.field,
            browseButton(*p.field, p.directory, {QStringLiteral("Ini Files (*.ini)"), kAllFiles}));
    }
    locationsGrid->setRowStretch(row, 1);
    m_tabs->addTab(locations, QStringLiteral("&File Locations"));

    // Connection
    auto *connection = new QWidget(m_tabs);
    m_autoConnect = named(new QComboBox(connection), "cboAutoConnect");
    m_chainPools =
        named(new QCheckBox(QStringLiteral("Allow other pools to attempt connecting if the first fails"),
                            connection),
              "chkChainPools");
    m_timeout = named(new QLineEdit(connection), "txtTimeout");
    // The length limit comes from ConfigurationForm, so it matches the digits the form accepts.
    m_timeout->setMaxLength(ConfigurationForm::kTimeoutDigits);
    auto *signOn = new QGroupBox(QStringLiteral("Auto Sign-On"), connection);
    m_autoLogin = named(new QCheckBox(QStringLiteral("Enable Automatic Sign-On"), signOn), "chkAutoLogin");
    m_passwordDll = named(new QLineEdit(signOn), "txtPasswordDll");
    auto *signOnGrid = new QGridLayout(signOn);
    signOnGrid->addWidget(m_autoLogin, 0, 0, 1, 2);
    addPathRows(
        signOnGrid, 1, QStringLiteral("Dll to supply login information:"), m_passwordDll,
        browseButton(m_passwordDll, false, {QStringLiteral("Dynamic Link Libraries (*.so)"), kAllFiles}));
    auto *connectionGrid = new QGridLayout(connection);
    auto *autoLabel = new QLabel(QStringLiteral("QuorSYSTEM to Auto-Connect to:"), connection);
    autoLabel->setBuddy(m_autoConnect);
    connectionGrid->addWidget(autoLabel, 0, 0, 1, 2);
    connectionGrid->addWidget(m_autoConnect, 1, 0, 1, 2);
    connectionGrid->addWidget(m_chainPools, 2, 0, 1, 2);
    auto *timeoutLabel = new QLabel(QStringLiteral("Connection Timeout (in seconds):"), connection);
    timeoutLabel->setBuddy(m_timeout);
    connectionGrid->addWidget(timeoutLabel, 3, 0);
    connectionGrid->addWidget(m_timeout, 3, 1);
    connectionGrid->addWidget(
        new QLabel(QStringLiteral("(0 indicates no timeout, 999 second maximum)"), connection), 4, 0, 1, 2);
    connectionGrid->addWidget(signOn, 5, 0, 1, 2);
    connectionGrid->setRowStretch(6, 1);
    m_tabs->addTab(connection, QStringLiteral("Co&nnection"));

    auto *setup = named(new QPushButton(QStringLiteral("Connection &Setup..."), this), "cmdConnectionSetup");
    auto *keymap = named(new QPushButton(QStringLiteral("&Pro Keyboard Map..."), this), "cmdKeyboardMap");
    connect(keymap, &QPushButton::clicked, this, &ConfigurationDialog::keyboardMapRequested);
    auto *help = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    auto *ok = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    auto *cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(setup);
    buttons->addWidget(keymap);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_logging, &QCheckBox::toggled, this, &ConfigurationDialog::followLogging);
    connect(m_javaEditor, &QLineEdit::textChanged, this, &ConfigurationDialog::followJavaEditor);
    // textEdited fires only on user edits, not on setText, so writing the filtered text back does
    // not trigger this handler again.
    connect(m_timeout, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString kept = ConfigurationForm::acceptTimeoutText(typed);
        if (kept != typed)
            m_timeout->setText(kept);
    });
    connect(m_timeout, &QLineEdit::editingFinished, this,
            [this] { m_timeout->setText(ConfigurationForm::timeoutWhenLeft(m_timeout->text())); });
    connect(deleteNow, &QPushButton::clicked, this,
            [this] { ConfigurationForm::deleteLogFile(m_logFile->text()); });
    connect(setup, &QPushButton::clicked, this, &ConfigurationDialog::openConnectionSetup);
    connect(help, &QPushButton::clicked, this,
            [this] { Q_EMIT helpRequested(ConfigurationForm::helpReference(m_tabs->currentIndex())); });
    connect(ok, &QPushButton::clicked, this, &ConfigurationDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ConfigurationDialog::fill(const ConfigurationValues &v)
{
    m_browser->setText(v.htmlBrowser);
    m_editor->setText(v.htmlEditor);
    m_javaEditor->setText(v.javaEditor);
    m_suppressWarnings->setChecked(v.suppressWarnings);
    m_logging->setChecked(v.logging);
    m_logFile->setText(v.logFile);
    m_deleteLog->setChecked(v.deleteLogOnStartup);
    m_caption->setText(v.caption);
    m_helpHome->setText(v.helpHome);
    m_corvaHome->setText(v.corvaHome);
    m_corvaSource->setText(v.corvaSource);
    m_openAuthor->setText(v.openAuthorDirectory);
    m_javaDirectory->setText(v.javaDirectory);
    m_keymap->setText(v.keymapFile);
    // The combo is refilled before its index is set, so the index refers to the current list of
    // entries.
    m_autoConnect->clear();
    for (const AutoConnectEntry &entry : m_form.autoConnectEntries())
        m_autoConnect->addItem(entry.text);
    m_autoConnect->setCurrentIndex(v.autoConnect);
    m_chainPools->setChecked(v.chainPools);
    m_timeout->setText(v.timeout);
    m_autoLogin->setChecked(v.useAutoLogin);
    m_passwordDll->setText(v.passwordDll);
    // These are called directly because setText and setChecked emit nothing when a value is
    // unchanged, and the dependent widgets must still follow.
    followLogging();
    followJavaEditor();
    // This line comes after followJavaEditor, which sets the check box itself. The saved choice is
    // applied only when the debugger is enabled.
    m_javaDebugger->setChecked(v.runJavaDebugger && m_javaDebugger->isEnabled());
}

ConfigurationValues ConfigurationDialog::values() const
{
    ConfigurationValues v;
    v.htmlBrowser = m_browser->text();
    v.htmlEditor = m_editor->text();
    v.javaEditor = m_javaEditor->text();
    v.runJavaDebugger = m_javaDebugger->isChecked();
    v.suppressWarnings = m_suppressWarnings->isChecked();
    v.logging = m_logging->isChecked();
    v.logFile = m_logFile->text();
    v.deleteLogOnStartup = m_deleteLog->isChecked();
    v.caption = m_caption->text();
    v.helpHome = m_helpHome->text();
    v.corvaHome = m_corvaHome->text();
    v.corvaSource = m_corvaSource->text();
    v.openAuthorDirectory = m_openAuthor->text();
    v.javaDirectory = m_javaDirectory->text();
    v.keymapFile = m_keymap->text();
    // The auto-connect choice is saved as a position in the list, not as its text.
    v.autoConnect = m_autoConnect->currentIndex();
    v.chainPools = m_chainPools->isChecked();
    v.timeout = m_timeout->text();
    v.useAutoLogin = m_autoLogin->isChecked();
    v.passwordDll = m_passwordDll->text();
    return v;
}

void ConfigurationDialog::followLogging()
{
    m_logFile->setEnabled(m_logging->isChecked());
    m_logBrowse->setEnabled(m_logging->isChecked());
}

void ConfigurationDialog::followJavaEditor()
{
    const JavaDebuggerState state = ConfigurationForm::javaDebugger(m_javaEditor->text());
    m_javaDebugger->setEnabled(state.enabled);
    // Any change to the Java editor text resets the debugger check box to the state the form
    // computes, replacing the user's choice.
    m_javaDebugger->setChecked(state.checked);
}

void ConfigurationDialog::openConnectionSetup()
{
    const qcws::Outcome allowed = m_form.connectionSetupAllowed();
    if (!allowed.done()) {
        // When setup is not allowed, the outcome is shown and no setup dialog opens.
        showOutcome(m_prompter, allowed);
        return;
    }
    auto *setup = new frmConnectSetup(m_connections, m_prefs.programDir(), m_prompter, m_input, this);
    // open() shows the setup window-modally without blocking, and the dialog deletes itself once
    // closed.
    setup->setAttribute(Qt::WA_DeleteOnClose);
    connect(setup, &frmConnectSetup::helpRequested, this, &ConfigurationDialog::helpRequested);
    // The list is refreshed on every finish, whether the setup was accepted or rejected.
    connect(setup, &QDialog::finished, this, &ConfigurationDialog::connectionsChanged);
    setup->load();
    setup->open();
}

void ConfigurationDialog::connectionsChanged()
{
    // The auto-connect list follows the changed connections; the choice stays where it can.
    const QString chosen = m_autoConnect->currentText();
    ConfigurationValues v = values();
    // Unsaved edits come from the widgets, but the auto-connect index comes from a fresh load,
    // because the old index may point into a changed list.
    v.autoConnect = m_form.load().autoConnect;
    fill(v);
    // For example, if B was chosen from A, B and setup removes A, then B is found at index 0 and
    // stays selected.
    const int again = m_autoConnect->findText(chosen);
    if (again >= 0)
        m_autoConnect->setCurrentIndex(again);
}

void ConfigurationDialog::accept()
{
    // The timeout is normalised as leaving its field would do, even if OK was reached without the
    // field losing focus.
    m_timeout->setText(ConfigurationForm::timeoutWhenLeft(m_timeout->text()));
    const qcws::Outcome applied = m_form.apply(values());
    // A failed apply shows its outcome and keeps the dialog open with the user's entries.
    if (!applied.done()) {
        showOutcome(m_prompter, applied);
        return;
    }
    // A notice is shown only when the apply left restart notes.
    if (!m_form.restartNotes().isEmpty())
        m_prompter.inform(ConfigurationForm::restartMessage(m_form.restartNotes()), windowTitle(),
                          Prompter::Icon::Information);
    QDialog::accept();
}
