#pragma once

#include <QDialog>

class Prompter;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

// "Choose A Directory": the mounted volumes stand for the drive list, a tree
// of directories below the chosen one, and a label with the chosen directory.
class DirectoryChooser : public QDialog
{
    Q_OBJECT
public:
    DirectoryChooser(Prompter &prompter, const QString &start, QWidget *parent = nullptr);

    // The chosen directory, ending in "/".
    QString directory() const;

private:
    void showDirectory(const QString &path);
    void changeDrive(int index);
    QString volumeOf(const QString &path) const;

    Prompter &m_prompter;
    QComboBox *m_drives;
    QTreeView *m_tree;
    QLabel *m_chosen;
    QFileSystemModel *m_model;
    QString m_directory;
};
