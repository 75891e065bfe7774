/*
 * Picks the connection start-up opens and takes the session name out of a command line.
 */
#include "FirstConnection.h"

#include "config/Preferences.h"

QString FirstConnection::sessionName(const QString &commandLine)
{
    // The last "@" splits: "a@b@c" gives "a@b"; with no "@" the whole line is the name.
    const qsizetype at = commandLine.lastIndexOf(u'@');
    return at < 0 ? commandLine : commandLine.left(at);
}

FirstConnection FirstConnection::choose(const QString &commandLine, bool embedded, const Preferences &prefs)
{
    // An embedded start never connects; it falls through to the empty None result.
    if (!embedded && !commandLine.isEmpty())
        return {Kind::Partner, sessionName(commandLine)};
    const QString autoConnect = prefs.autoConnect();
    // A preference of "NONE", in any letter case, means no automatic connection.
    if (!embedded && !autoConnect.isEmpty() &&
        autoConnect.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0)
        return {prefs.autoToPool() ? Kind::Pool : Kind::Partner, autoConnect};
    return {};
}
