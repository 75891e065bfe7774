#pragma once

#include "core/MenuPageChoice.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The selection window of menu editing: the pages of the shown screen, to edit
// or to review one of them.
class MenuPageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MenuPageDialog(const QList<MenuPage> &pages, QWidget *parent = nullptr);

    // Shows the window and waits for the operator.
    static MenuPageChoice ask(const QList<MenuPage> &pages, QWidget *parent);

    // The answer once the window has closed.
    MenuPageChoice choice() const { return m_choice; }

    QListWidget *pageList() const { return m_list; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *reviewButton() const { return m_review; }

private:
    void finish(MenuPageChoice::Kind kind);

    QListWidget *m_list = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_review = nullptr;
    MenuPageChoice m_choice;
};
