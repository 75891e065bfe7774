/*
 * Stands in when no applet host exists: applet commands other than the two closing ones reach the
 * announce callback, and ShowApp only brings the session forward.
 */
#include "NoApplets.h"

#include "Session.h"

QString NoApplets::appletCommand(Session &session, const QString &applet, const QString &command,
                                 const QString &data)
{
    if (command != QLatin1String("CLOSE") && command != QLatin1String("APPLETEXIT") && m_announce)
        m_announce(session, applet, command, data);
    return QString();
}

void NoApplets::passAppletData(Session &session, const QString &object, const QString &data)
{
    // With no applet to take the data, it is announced as a FILE command for that object.
    appletCommand(session, object, QStringLiteral("FILE"), data);
}

QString NoApplets::ShowApp(Session &session, const QString &theMode)
{
    session.Activate();
    session.do_gui_command(QStringLiteral("WINDOWSTATE"), theMode);
    return QString();
}
