#pragma once

#include <QString>
#include <QStringList>

namespace qcws {

// Which files the data server may open as tables. Its callers include other
// programs and host pages, so a path alone is not trusted: a table is a ".txt"
// file that exists inside one of the directories the program names (its
// program directory, the work directory), after links and ".." are resolved.
// Anything else (the initialisation files, a user's own files) is never read
// or rewritten through it.
class TablePathPolicy
{
public:
    TablePathPolicy() = default;
    explicit TablePathPolicy(const QStringList &allowedDirectories);

    void addDirectory(const QString &directory);
    // The canonical path of an allowed table file, or empty.
    QString resolve(const QString &path) const;

private:
    QStringList m_roots; // canonical, each ending in "/"
};

} // namespace qcws
