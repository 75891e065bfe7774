#include "SectionCursor.h"

#include "ini/Profile.h"

namespace zek {

int SectionCursor::read(const QString &file, const QString &section)
{
    m_lines = Profile::readSection(file, section).lines;
    m_pos = 0;
    int count = 0;
    for (const QString &line : std::as_const(m_lines))
        count += line.contains(u'=') ? 1 : 0;
    return count;
}

bool SectionCursor::current(QString *key, QString *value)
{
    while (m_pos < m_lines.size() && !m_lines.at(m_pos).contains(u'='))
        ++m_pos;
    if (m_pos >= m_lines.size())
        return false;
    // The text on each side of the first "=", as the section read holds it
    // (trimmed, enclosing quotes kept).
    const QString &line = m_lines.at(m_pos);
    const qsizetype eq = line.indexOf(u'=');
    if (key)
        *key = line.left(eq);
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

bool SectionCursor::next()
{
    if (m_pos < m_lines.size())
        ++m_pos;
    return m_pos < m_lines.size();
}

} // namespace zek
