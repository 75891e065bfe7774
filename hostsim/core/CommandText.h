#pragma once

#include <QString>
#include <QStringList>

namespace hostsim {

// A command or submit text as the workstation sends it.
//
//   text := D item (D item)* D?      D: the text's first character
//   submit := D "ZFHFORM" D "ZFHHTML" D pairs     command := D pairs
//   pairs := (name D value D)*      "f990" holds the action code
struct CommandText
{
    bool submit = false;
    QStringList names;
    QStringList values;

    static CommandText parse(const QString &text);
    // The first value of name (compared without case), or "".
    QString value(const QString &name) const;
    bool has(const QString &name) const;
    QString action() const { return value(QStringLiteral("f990")).trimmed().toUpper(); }
};

} // namespace hostsim
