#pragma once

#include "controls/quortree.h"
#include "mainwindow/ExplorerPanel.h"

#include <QObject>
#include <QPointer>
#include <functional>

class ScreenSession;
namespace qc {
class Components;
}

// The main window's hierarchy control in the frame's left panel: the tree
// control over the active session, whose events become the session's
// commands. The frame asks it only through ExplorerPanel.
class ExplorerTree : public QObject, public ExplorerPanel
{
    Q_OBJECT
public:
    // components gives the program's component set once automation runs;
    // session the session the operator works in (nullptr: none).
    ExplorerTree(std::function<qc::Components *()> components, std::function<ScreenSession *()> session,
                 QObject *parent = nullptr);
    ~ExplorerTree() override;

    QWidget *widget() override;
    void setTreeFile(const QString &path) override;
    void saveTree() override;
    void setSaveSetting(bool on) override;

    quortree *tree() const { return m_tree; }

    // What a command of the tree becomes: "SELF|type|key|verb" a rule review
    // or update of the record, anything else the command itself.
    static QString sessionCommand(const QString &quorCommand);

private:
    // The tree reaches the host once the program has its components.
    void ensureSource();
    void newCommand(const QString &command);
    void guiCommand(const QString &command, QString data);

    QPointer<quortree> m_tree;
    std::function<qc::Components *()> m_components;
    std::function<ScreenSession *()> m_session;
};
