/*
 * Implements the connection picker. A ConnectionChoice built from the connection file and the
 * offline flag supplies the entries and decides which rows may connect; the dialog only mirrors
 * them in a list. Callers run load() before showing it. The Connect button follows the choice's
 * verdict for the current row. Both the button and a double click go through connectChosen, which
 * hands the row and the starter back to the choice.
 */
#include "ConnectionSelectionDialog.h"

#include "OutcomePrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ConnectionSelectionDialog::ConnectionSelectionDialog(qcws::ConnectionFile &file, bool offlineMode,
                                                     qcws::ConnectionStarter &starter, Prompter &prompter,
                                                     QWidget *parent)
    : QDialog(parent), m_choice(file, offlineMode), m_starter(starter), m_prompter(prompter),
      m_list(new QListWidget(this)), m_connect(new QPushButton(QStringLiteral("&Connect"), this))
{
    setObjectName(QStringLiteral("frmConnectSelect"));
    setWindowTitle(QStringLiteral("Select a Connection"));
    m_list->setObjectName(QStringLiteral("lstConnections"));
    m_connect->setObjectName(QStringLiteral("cmdConnect"));
    m_connect->setDefault(true);
    m_connect->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *note = new QLabel(QStringLiteral("Pools of connections are located at the top of the list"), this);
    note->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_connect);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // Enabling is decided by the choice for each new current row, including the -1 a cleared list
    // reports.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_connect->setEnabled(m_choice.canConnect(row)); });
    // Return reaches the default button; only a double click connects from the list itself.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ConnectionSelectionDialog::connectChosen);
    connect(m_connect, &QPushButton::clicked, this, &ConnectionSelectionDialog::connectChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ConnectionSelectionDialog::load()
{
    const qcws::SelectionList list = m_choice.load();
    // Any problem message is shown before the list is refilled, even when entries follow; an empty
    // list still returns false after it.
    showOutcome(m_prompter, list.problem);
    m_list->clear();
    for (const qcws::SelectionEntry &entry : list.entries)
        m_list->addItem(entry.text);
    m_list->setFocus();
    return !list.entries.isEmpty();
}

void ConnectionSelectionDialog::connectChosen()
{
    const int row = m_list->currentRow();
    if (!m_choice.canConnect(row))
        return;
    // The dialog hides before the choice starts the connection and is accepted only after that
    // call returns, so the picker is out of sight while the session starts.
    hide();
    m_choice.connect(row, m_starter);
    accept();
}
