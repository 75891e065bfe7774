#pragma once

#include <QString>
#include <QStringList>

// The files that clients of a session may read and write by name: only the
// workstation's own, inside the program, work or session directory. A
// relative name lies in the program directory.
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
