#pragma once

#include <QFile>
#include <QString>

namespace qccomm {

// The library's trace: one line per message or event, appended to the file the
// caller names. Callers mask secrets before they write.
class TraceLog
{
public:
    // Switches the trace on into file (appending), or off. Returns whether the
    // trace is now on as asked.
    bool change(bool on, const QString &file);
    bool isOn() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    void write(const QString &line);

private:
    QFile m_file;
};

} // namespace qccomm
