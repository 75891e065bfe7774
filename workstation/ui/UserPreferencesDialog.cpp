/*
 * A dialog that shows the viewing options as check boxes grouped in frames and saves them through
 * a ViewingOptionsForm. A table maps each box to a bool member of ViewingOptions. The constructor
 * uses it to tick the boxes from the stored options and records each box and member pair. On
 * saving, those pairs rebuild a ViewingOptions, and the changes returned by the save are emitted.
 * OK and the close box both save.
 */
#include "UserPreferencesDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

UserPreferencesDialog::UserPreferencesDialog(Preferences &prefs, QWidget *parent)
    : QDialog(parent), m_form(prefs)
{
    setObjectName(QStringLiteral("frmUserPreferences"));
    setWindowTitle(QStringLiteral("Professional User Preferences"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    // Each entry holds a pointer to a bool member of ViewingOptions. One generic loop can then
    // read and write any option, with no per-box code.
    struct BoxEntry
    {
        const char *name;
        const char *text;
        bool ViewingOptions::*option;
    };
    const struct
    {
        const char *title;
        QList<BoxEntry> boxes;
    } frames[] = {
        {"Viewing",
         {{"chkToolbar", "Show Corva Toolbar", &ViewingOptions::toolBarVisible},
          {"chkStatusbar", "Show Corva Statusbar", &ViewingOptions::statusBarVisible},
          {"chkExplorer", "Show Explorer Panel", &ViewingOptions::explorerPanelVisible},
          {"chkTiming", "Display Timing Information on Statusbar", &ViewingOptions::showTiming}}},
        {"Usability",
         {{"chkActionWizard", "Use Action Wizard", &ViewingOptions::actionWizard},
          {"chkSaveSettings", "Save Window Size and Explorer Settings upon Exit",
           &ViewingOptions::saveSettings},
          {"chkForefront", "Bring Corva to foreground when a new screen arrives",
           &ViewingOptions::corvaToForefront},
          {"chkExitWarning", "Warn before Exit", &ViewingOptions::showExitWarning}}},
        {"Caching",
         {{"chkToolbarCache", "Delete Toolbar Cache Files on signoff", &ViewingOptions::deleteToolbarCache},
          {"chkButtonCache", "Delete Button Cache Files on signoff", &ViewingOptions::deleteButtonCache},
          {"chkHTMLCache", "Delete HTML Cache Files on signoff", &ViewingOptions::deleteHTMLCache}}},
    };
    auto *layout = new QVBoxLayout(this);
    // The stored options are loaded once. Every box takes its initial state from this single
    // snapshot.
    const ViewingOptions stored = m_form.load();
    for (const auto &frame : frames) {
        auto *group = new QGroupBox(QLatin1String(frame.title), this);
        auto *column = new QVBoxLayout(group);
        for (const BoxEntry &entry : frame.boxes) {
            auto *box = new QCheckBox(QLatin1String(entry.text), group);
            box->setObjectName(QLatin1String(entry.name));
            box->setChecked(stored.*entry.option);
            column->addWidget(box);
            // The box and member pair is kept so that shown() can copy each tick back to the same
            // member.
            m_boxes.append({box, entry.option});
        }
        layout->addWidget(group);
    }
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &UserPreferencesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds a fresh ViewingOptions from the boxes alone. A member that no box covers keeps its
// default-constructed value, not the stored one.
ViewingOptions UserPreferencesDialog::shown() const
{
    ViewingOptions options;
    for (const Box &b : m_boxes)
        options.*b.option = b.box->isChecked();
    return options;
}

void UserPreferencesDialog::accept()
{
    // The form saves the options first. Its result is the set of changes that listeners act on,
    // and it is emitted before the dialog closes.
    Q_EMIT saved(m_form.save(shown()));
    QDialog::accept();
}

void UserPreferencesDialog::closeEvent(QCloseEvent *event)
{
    // The close box saves like OK.
    event->accept();
    // Because this goes through accept(), the close box emits saved just as OK does.
    accept();
}
