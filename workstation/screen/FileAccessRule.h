#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Which local files the screen pages may load. A host page runs with access
// to file URLs (its frames need it), so without a limit its script could read
// any file the user can (keys, mail) and post it back. Frames, scripts, images
// and XMLHttpRequests may load a file only when it lies inside one of the
// program's directories (work, program, images) once links are followed.
// A window's own navigation is not limited here: the navigation rules decide
// it, and the page that asked for it is gone once it loads. Addresses that
// are not files are not this rule's business.
class FileAccessRule
{
public:
    void setDirectories(QStringList directories) { m_directories = std::move(directories); }
    const QStringList &directories() const { return m_directories; }

    // mainFrame: the request loads a whole window's document.
    bool allows(const QUrl &url, bool mainFrame) const;

private:
    QStringList m_directories;
};
