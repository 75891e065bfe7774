#pragma once

#include <QHash>
#include <QString>

// Where the toolbar pictures the host names lie: a file key + ".png", ".bmp",
// ".ico", ".gif" or ".jpg" in the session's "Toolbars" folder, looked up
// without regard to case. The key must be one plain file name; a file whose
// real path leaves the folder is not used. The folder is listed once.
class ToolbarPictures
{
public:
    explicit ToolbarPictures(const QString &sessionDir);

    static QString folder(const QString &sessionDir);
    // "" when there is no such file.
    QString pictureFile(const QString &key) const;

private:
    QString m_folder;
    QHash<QString, QString> m_files; // lower-case name -> name
};
