#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace qccomm {

// Writes the files that host messages name, and only inside the work directory.
//
// Accepted names: relative paths of "/"-separated parts, each part non-empty,
// not "." or "..", without NUL, control characters or "\"; at most 255
// characters. A parent directory that resolves outside the work directory (a
// link) and a target that is a link are refused too.
class WorkDirWriter
{
public:
    explicit WorkDirWriter(QString workDir = {});

    const QString &workDir() const { return m_workDir; }
    // Why name cannot be used, or nullopt when it can.
    static std::optional<QString> checkName(const QString &name);
    // Writes atomically. Returns the error text, or nullopt on success.
    std::optional<QString> write(const QString &name, QByteArrayView content) const;
    // name resolved inside the work directory, or empty when it is refused.
    QString pathFor(const QString &name) const;

private:
    QString m_workDir; // canonical, no trailing "/"
};

} // namespace qccomm
