#pragma once

#include <QString>
#include <QStringList>

// Files that count as the workstation's own: those inside one of the given
// directories (for clients of a session the program, work and session
// directories; for host screens the work directory). A relative name lies in
// the first directory. The name is taken as given, blanks included.
class OwnFilePolicy
{
public:
    explicit OwnFilePolicy(QStringList roots) : m_roots(std::move(roots)) {}

    // The file's absolute path when it is inside a root, else "". Links are
    // followed before the test, so none leads outside.
    QString resolve(const QString &file) const;

private:
    QStringList m_roots; // the first is the base of relative names
};
