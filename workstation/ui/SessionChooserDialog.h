#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// "Choose A Session": the connected sessions the workbench may attach to.
// Connect (enabled once an entry is selected) or a double click chooses.
class SessionChooserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SessionChooserDialog(const QStringList &names, QWidget *parent = nullptr);

Q_SIGNALS:
    void chosen(const QString &name);

private:
    void choose();

    QListWidget *m_list;
    QPushButton *m_connect;
};
