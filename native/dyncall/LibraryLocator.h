#pragma once

#include <QString>
#include <QStringList>

namespace zek {

// Finds a library that the host or a description file names. Only a plain file
// name is accepted (no "/", "\" or ".."), and only the given directories are
// searched: the program directory and, when the preferences name one, one more.
// A Windows name "X.dll" also finds "libX.so" or "X.so"; when the exact name is
// missing, a name differing only in case is taken.
class LibraryLocator
{
public:
    struct Result
    {
        QString path;      // empty when refused or not found
        int errorCode = 0; // errno-style: 13 refused, 2 not found
        QString reason;    // why, for the status line
    };

    explicit LibraryLocator(QStringList directories) : m_directories(std::move(directories)) {}

    Result locate(const QString &name) const;
    const QStringList &directories() const { return m_directories; }

private:
    QStringList m_directories;
};

} // namespace zek
