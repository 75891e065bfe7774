#pragma once

#include "NodeProperties.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Explorer Node Properties": the window over a NodePropertiesForm. OK keeps
// the dialog open while the form refuses, with the form's warning.
class NodePropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    struct TreeFacts
    {
        QString file;
        QString serverName;
        QString recordCount;
        // The tree's image list: its keys in order, and the picture of a key.
        QStringList imageKeys;
        std::function<QIcon(const QString &key)> image;
    };
    NodePropertiesDialog(qc::NodePropertiesForm &form, const TreeFacts &tree, QWidget *parent = nullptr);

Q_SIGNALS:
    void helpRequested(const QString &topic);
    // F1: the tag listing of the node.
    void tagListingRequested();

private:
    void showForm();
    void tryAccept();
    void stepIcon(int step);

    qc::NodePropertiesForm &m_form;
    QComboBox *m_class = nullptr;
    QLabel *m_instruction = nullptr;
    QLineEdit *m_nodetype = nullptr;
    QLineEdit *m_expand = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_caption = nullptr;
    QLineEdit *m_tooltip = nullptr;
    QLineEdit *m_action = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_icon = nullptr;
    QLabel *m_picture = nullptr;
    TreeFacts m_tree;
    QCheckBox *m_sorted = nullptr;
    QCheckBox *m_readOnly = nullptr;
    QWidget *m_more = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_parent = nullptr;
    QLabel *m_option = nullptr;
};
