#pragma once

#include <QString>

class QWidget;

// The hierarchy control the main frame shows in its left panel. The program
// gives the frame one; without it the panel stays empty.
class ExplorerPanel
{
public:
    virtual ~ExplorerPanel() = default;
    virtual QWidget *widget() = 0;
    // The session's tree file (saving the one shown when it changed).
    virtual void setTreeFile(const QString &path) = 0;
    // Saves the tree to its current file (the frame's unload).
    virtual void saveTree() = 0;
    // "SAVESETTING": whether the expanded state is saved.
    virtual void setSaveSetting(bool on) = 0;
};
