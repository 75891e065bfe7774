#pragma once

#include "text/FileText.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zek {

// An initialisation file held as its lines, so that a change rewrites only the
// line it touches and keeps comments, order and layout.
//
// Grammar (as the platform's profile routines read it):
//   file    := line*            a line ends in LF, CRLF or CR alone
//   line    := section | comment | entry | other
//   section := ws "[" name ("]" anything)?  name: up to the first "]" or the end of
//                                           the line, trimmed; compared without case
//   comment := ws ";" anything              never an entry
//   entry   := ws key "=" value             key: text before the first "=", trimmed;
//                                           value: all after it, trimmed, one pair of
//                                           enclosing quotes removed
//   other   := any other line without "=" (blank, junk)
// Lines before the first section belong to no section. When a section or a key
// appears twice, the first one counts. A rewrite ends every line as the file's
// first line end did.
class ProfileDocument
{
public:
    static ProfileDocument fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    // The section's lines in file order as the platform's section read gives
    // them: entries as key "=" value, each trimmed (quotes kept), other lines
    // trimmed; blank lines and comments left out.
    std::optional<QStringList> sectionLines(const QString &section) const;
    QStringList sectionNames() const;

    // Replaces the first matching key, else adds "key=value" after the
    // section's last non-blank line, else appends the section.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    bool removeSection(const QString &section);

    const TextLayout &layout() const { return m_layout; }

private:
    struct Range
    {
        qsizetype header = -1; // index of the "[name]" line
        qsizetype end = -1;    // one past the section's last line
    };
    std::optional<Range> findSection(const QString &section) const;
    qsizetype findKey(const Range &range, const QString &key) const;

    QStringList m_lines;
    TextLayout m_layout;
    QString m_eol = QStringLiteral("\n");
    bool m_trailingNewline = true;
};

// Helpers shared with the section reader.
bool isSectionHeader(const QString &line, QString *name = nullptr);
bool isComment(const QString &line);
bool splitEntry(const QString &line, QString *key, QString *value);

} // namespace zek
