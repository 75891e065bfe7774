/*
 * A modal sign-on dialog that takes a user name and a masked password. The caller reads the two
 * fields back only after the dialog is accepted.
 */
#include "SignOnDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SignOnDialog::SignOnDialog(bool encrypted, QWidget *parent)
    : QDialog(parent), m_user(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmLogin"));
    // Only the window title changes with the encrypted flag; the fields and buttons are the same
    // in both cases.
    setWindowTitle(encrypted ? QStringLiteral("Encrypted Login") : QStringLiteral("Login"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(this);
    auto *userLabel = new QLabel(QStringLiteral("&User Name:"), this);
    // The buddy links let the ampersand mnemonics move focus from each label to its field.
    userLabel->setBuddy(m_user);
    auto *passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setBuddy(m_password);
    form->addRow(userLabel, m_user);
    form->addRow(passwordLabel, m_password);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Because OK is the default button, pressing Enter in either field accepts the dialog.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void SignOnDialog::setUserName(const QString &name)
{
    m_user->setText(name);
    // When a known user name is filled in, focus moves to the password field. An empty name leaves
    // focus where the layout put it, which is the user field.
    if (!name.isEmpty())
        m_password->setFocus();
}

QString SignOnDialog::userName() const
{
    return m_user->text();
}

QString SignOnDialog::password() const
{
    return m_password->text();
}
