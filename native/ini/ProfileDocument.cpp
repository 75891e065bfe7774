/*
 * Parses an initialisation file's bytes into lines, answers section and key lookups over them, and
 * edits lines in place before turning them back into bytes. fromBytes records the first line
 * break, whether the text ended in one and the byte layout, and toBytes writes those back, so
 * lines that no edit touched keep their text. Every lookup and edit starts from findSection, which
 * finds the first header of that name, and findKey, which searches only that section's lines.
 * Indexes are found again on each call, so no index outlives an edit.
 */
#include "ProfileDocument.h"

namespace zek {

bool isSectionHeader(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    // A header missing its "]" still opens its section, or its keys would
    // count as the section above.
    const qsizetype close = t.indexOf(u']');
    // The name is cut from the trimmed line: "  [Net] x" gives "Net", and "[Net" gives "Net" as
    // well.
    if (name)
        *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(u';');
}

bool splitEntry(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    if (key)
        *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // A value loses its quotes only when it has at least two characters and starts and ends
        // with the same quote: "a b" in double quotes gives a b, while a value opened by one kind
        // of quote and closed by the other, or a lone quote, stays as it is.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument doc;
    QString text = decodeFileText(bytes, &doc.m_layout);
    // An empty or missing file keeps the defaults: no lines, LF as the break and a trailing break.
    if (text.isEmpty())
        return doc;
    // CR alone ends a line as LF and CR LF do.
    bool eolSeen = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // The length is 2 only for CR followed by LF, so "a\r\nb" gives the lines "a" and "b",
        // while "a\r\rb" gives "a", "" and "b".
        const qsizetype breakLength = c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
        if (!eolSeen) {
            doc.m_eol = text.mid(i, breakLength);
            eolSeen = true;
        }
        doc.m_lines.append(text.mid(start, i - start));
        i += breakLength - 1;
        start = i + 1;
    }
    // start reaches the size only when the text ended in a break: "a\n" gives one line with a
    // trailing break, "a" one line without.
    doc.m_trailingNewline = start == text.size();
    if (!doc.m_trailingNewline)
        doc.m_lines.append(text.mid(start));
    return doc;
}

QByteArray ProfileDocument::toBytes() const
{
    QString text = m_lines.join(m_eol);
    // An empty document gives no text at all, even though m_trailingNewline defaults to true.
    if (!m_lines.isEmpty() && m_trailingNewline)
        text += m_eol;
    QByteArray out;
    if (m_layout.utf8Bom)
        out = "\xEF\xBB\xBF";
    // The text is encoded as UTF-8; of the layout only the byte-order mark is reproduced.
    out += text.toUtf8();
    return out;
}

std::optional<ProfileDocument::Range> ProfileDocument::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (!isSectionHeader(m_lines.at(i), &name) || name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // The section runs to the next header or the end of the file, so its trailing blank lines
        // and comments belong to it: for "[a]", "x=1", "", "[b]", a lookup of "A" gives header 0
        // and end 3.
        Range r{i, m_lines.size()};
        for (qsizetype j = i + 1; j < m_lines.size(); ++j) {
            if (isSectionHeader(m_lines.at(j))) {
                r.end = j;
                break;
            }
        }
        return r;
    }
    return std::nullopt;
}

qsizetype ProfileDocument::findKey(const Range &range, const QString &key) const
{
    const QString wanted = key.trimmed();
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        QString k;
        // Comments are tested first, so a commented-out entry never matches, even for a key that
        // itself starts with ";".
        if (!isComment(m_lines.at(i)) && splitEntry(m_lines.at(i), &k, nullptr) &&
            k.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const qsizetype i = findKey(*range, key);
    if (i < 0)
        return std::nullopt;
    QString v;
    // An entry with nothing after "=" gives an empty string, not nullopt.
    splitEntry(m_lines.at(i), nullptr, &v);
    return v;
}

std::optional<QStringList> ProfileDocument::sectionLines(const QString &section) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    QStringList out;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const QString &line = m_lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (isComment(line))
            continue;
        if (eq >= 0)
            out.append(line.left(eq).trimmed() + u'=' + line.mid(eq + 1).trimmed());
        else if (!line.trimmed().isEmpty())
            out.append(line.trimmed());
    }
    return out;
}

QStringList ProfileDocument::sectionNames() const
{
    QStringList names;
    for (const QString &line : m_lines) {
        QString name;
        // Names come in file order, duplicates kept, each trimmed as isSectionHeader trims it.
        if (isSectionHeader(line, &name))
            names.append(name);
    }
    return names;
}

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString line = key.trimmed() + u'=' + value;
    auto range = findSection(section);
    if (!range) {
        // A new section is set off by one blank line, unless the file is empty or already ends in
        // a blank line.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section.trimmed() + u']');
        m_lines.append(line);
        // The added lines always end in a break, even when the file ended without one.
        m_trailingNewline = true;
        return;
    }
    const qsizetype i = findKey(*range, key);
    if (i >= 0) {
        // The whole line is replaced, so the key's old spacing and any quotes around the old value
        // are lost; the new value is written as given, unquoted.
        m_lines[i] = line;
        return;
    }
    qsizetype at = range->end;
    // Trailing blank lines stay before the next header: for "[a]", "x=1", "", "[b]" the new entry
    // goes to index 2, straight after "x=1".
    while (at - 1 > range->header && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}

bool ProfileDocument::removeKey(const QString &section, const QString &key)
{
    const auto range = findSection(section);
    if (!range)
        return false;
    const qsizetype i = findKey(*range, key);
    if (i < 0)
        return false;
    // Only the first matching line goes, so a later duplicate of the key becomes the one value()
    // reads.
    m_lines.removeAt(i);
    return true;
}

bool ProfileDocument::removeSection(const QString &section)
{
    const auto range = findSection(section);
    if (!range)
        return false;
    // Removes the header and every line up to the next header, comments and blank lines included;
    // a second section of the same name stays.
    m_lines.remove(range->header, range->end - range->header);
    return true;
}

} // namespace zek
