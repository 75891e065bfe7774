/*
 * Declares the connection setup dialog, which edits a qcws::ConnectionFile through a
 * qcws::ConnectionSetup member and shows a list of connection IDs, the fields of the selected ID,
 * and pools that include or take out IDs. The caller constructs it, calls load(), then shows it.
 * m_shownId and m_shownPool name the ID and pool whose fields are on screen. The pool area can be
 * toggled, and poolsShown() reports its state.
 */
#pragma once

#include "connections/ConnectionSetup.h"

#include <QDialog>

class OperatorInput;
class Prompter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The connection setup dialog. Every field is written to the connection file
// when it loses focus; the rules are ConnectionSetup's.
class frmConnectSetup : public QDialog
{
    Q_OBJECT
public:
    // The file, prompter and input are taken by reference, and the prompter and input are kept as
    // references, so both must outlive the dialog.
    frmConnectSetup(qcws::ConnectionFile &file, const QString &programDir, Prompter &prompter,
                    OperatorInput &input, QWidget *parent = nullptr);

    // Loads the file; call before showing.
    void load();
    bool poolsShown() const;

    void accept() override;
    void reject() override;

Q_SIGNALS:
    // Emitted with a help reference string; the dialog leaves it to the receiver to show the help.
    void helpRequested(const QString &reference);

protected:
    void changeEvent(QEvent *event) override;
    // F10 on the up button; IDs dropped on the pool's list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // Takes a qcws::Outcome from a ConnectionSetup call so that one method handles results.
    void report(const qcws::Outcome &outcome);
    // Refills the ID list and tries to select the named entry.
    void fillConnectionList(const QString &select);
    void fillPools(const QString &select);
    void showConnection(int row);
    void showPool(int index);
    void updateEnabling();
    void commitName();
    // The fields written when they lose focus, with what they hold.
    QList<std::pair<QLineEdit *, qcws::ConnectionField>> fieldEdits() const;
    // Writes one edit's text to the given ConnectionField.
    void commitField(qcws::ConnectionField field, QLineEdit *edit);
    void commitMobile(bool on);
    void newId();
    void deleteId();
    // One method serves both the up and the down buttons; the flag picks the direction.
    void move(bool up);
    void showPositions();
    bool dropOnPool(QEvent *event);
    void togglePools();
    void addPool();
    void removePool();
    void commitPoolName();
    void include();
    void takeOut();
    void browseLibrary();

    qcws::ConnectionSetup m_setup;
    // Held as references, so the dialog never owns or deletes these objects.
    Prompter &m_prompter;
    OperatorInput &m_input;
    QString m_shownId;
    QString m_shownPool;
    // Both flags start false.
    bool m_filling = false;
    bool m_closing = false;

    QLabel *m_fileLabel = nullptr;
    QListWidget *m_connections = nullptr;
    QPushButton *m_newId = nullptr;
    QPushButton *m_deleteId = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QWidget *m_positionsArea = nullptr; // shown by F10 on the up button
    QListWidget *m_positions = nullptr;
    QPushButton *m_refresh = nullptr;
    QGroupBox *m_information = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_node = nullptr;
    QLineEdit *m_port = nullptr;
    QLabel *m_weightLabel = nullptr;
    QLineEdit *m_weight = nullptr;
    QCheckBox *m_encryption = nullptr;
    QLineEdit *m_stopAction = nullptr;
    QCheckBox *m_mobile = nullptr;
    QLineEdit *m_mobileDll = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_poolsButton = nullptr;
    QWidget *m_poolArea = nullptr;
    QComboBox *m_pools = nullptr;
    QPushButton *m_addPool = nullptr;
    QPushButton *m_removePool = nullptr;
    QListWidget *m_poolMembers = nullptr;
    QPushButton *m_include = nullptr;
    QPushButton *m_takeOut = nullptr;
    QLineEdit *m_poolName = nullptr;
    QLineEdit *m_poolDescription = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
};
