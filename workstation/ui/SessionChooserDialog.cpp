/*
 * Implements a list of session names with a Connect button. The chosen name leaves through the
 * chosen signal, not through a getter.
 */
#include "SessionChooserDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SessionChooserDialog::SessionChooserDialog(const QStringList &names, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)),
      m_connect(new QPushButton(QStringLiteral("Connect"), this))
{
    setObjectName(QStringLiteral("frmChooseSession"));
    setWindowTitle(QStringLiteral("Choose A Session"));
    auto *line = new QLabel(
        QStringLiteral("Pick a session for Workbench to connect to from the following list:"), this);
    line->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("lstSessions"));
    m_list->addItems(names);
    m_connect->setObjectName(QStringLiteral("cmdConnect"));
    m_connect->setDefault(true);
    m_connect->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_connect);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(line);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_connect->setEnabled(row >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SessionChooserDialog::choose);
    connect(m_connect, &QPushButton::clicked, this, &SessionChooserDialog::choose);
}

void SessionChooserDialog::choose()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // The dialog is accepted before chosen is emitted, so receivers find it already closed with an
    // Accepted result; the name was copied out beforehand.
    accept();
    Q_EMIT chosen(name);
}
