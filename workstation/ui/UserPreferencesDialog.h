#pragma once

#include "config/ViewingOptionsForm.h"

#include <QDialog>

class QCheckBox;

// "Professional User Preferences": the viewing options. OK and the close box
// save them; Cancel (or Escape) leaves them.
class UserPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserPreferencesDialog(Preferences &prefs, QWidget *parent = nullptr);

    void accept() override;

Q_SIGNALS:
    // The options were saved; the main window follows them.
    void saved(const ViewingChanges &changes);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ViewingOptions shown() const;

    ViewingOptionsForm m_form;
    struct Box
    {
        QCheckBox *box;
        bool ViewingOptions::*option;
    };
    QList<Box> m_boxes;
};
