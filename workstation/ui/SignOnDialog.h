#pragma once

#include <QDialog>

class QLineEdit;

// Asks the operator's user name and password: "Login" for a sign-on screen,
// "Encrypted Login" when the host library asks.
class SignOnDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SignOnDialog(bool encrypted, QWidget *parent = nullptr);

    void setUserName(const QString &name);
    QString userName() const;
    QString password() const;

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};
