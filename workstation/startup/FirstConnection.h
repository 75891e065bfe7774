#pragma once

#include <QString>

class Preferences;

// The connection start-up opens: the command line's session, else the
// preferences' partner or pool, else nothing.
struct FirstConnection
{
    enum class Kind
    {
        None,
        Partner,
        Pool
    };
    Kind kind = Kind::None;
    QString name;

    static FirstConnection choose(const QString &commandLine, bool embedded, const Preferences &prefs);
    // The session name of a command line: the text before its last "@".
    static QString sessionName(const QString &commandLine);
};
