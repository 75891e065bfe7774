/*
 * Opens, closes and appends to the trace file; each written message becomes one timestamped UTF-8
 * line, flushed at once.
 */
#include "TraceLog.h"

#include <QDateTime>

namespace qccomm {

bool TraceLog::change(bool on, const QString &file)
{
    // Any open file is closed first, so switching off or to another file never leaves the old one
    // open.
    if (m_file.isOpen())
        m_file.close();
    if (!on)
        return true;
    if (file.isEmpty())
        return false;
    m_file.setFileName(file);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void TraceLog::write(const QString &line)
{
    if (!m_file.isOpen())
        return;
    QString text = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    text += u' ';
    // One record per line: line breaks inside a message would split it.
    QString body = line;
    body.replace(u'\r', QLatin1StringView("\\r")).replace(u'\n', QLatin1StringView("\\n"));
    text += body;
    text += u'\n';
    m_file.write(text.toUtf8());
    m_file.flush();
}

} // namespace qccomm
