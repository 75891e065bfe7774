#pragma once

#include "connections/ConnectionChoice.h"

#include <QDialog>

class Prompter;
class QListWidget;
class QPushButton;

// "Select a Connection": pools first, then the connection IDs; Connect (or a
// double click) starts a session for the chosen entry.
class ConnectionSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    ConnectionSelectionDialog(qcws::ConnectionFile &file, bool offlineMode, qcws::ConnectionStarter &starter,
                              Prompter &prompter, QWidget *parent = nullptr);

    // Fills the list; false (after the message) when there is nothing to choose.
    bool load();

private:
    void connectChosen();

    qcws::ConnectionChoice m_choice;
    qcws::ConnectionStarter &m_starter;
    Prompter &m_prompter;
    QListWidget *m_list;
    QPushButton *m_connect;
};
