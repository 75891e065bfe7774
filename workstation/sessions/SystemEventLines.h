#pragma once

#include <QString>
#include <QStringList>

// The host's system event lines of one session, kept for the system events
// window. A host that never stops sending must not grow the list without end:
// once full, the oldest line goes for each new one.
class SystemEventLines
{
public:
    static constexpr qsizetype kMaxLines = 1000;

    void add(const QString &line)
    {
        if (m_lines.size() >= kMaxLines)
            m_lines.removeFirst();
        m_lines.append(line);
    }
    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
