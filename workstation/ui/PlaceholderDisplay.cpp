/*
 * Routes display commands to the placeholder window by case-insensitive name. Each command returns
 * an empty string, and all are dropped when there is no window.
 */
#include "PlaceholderDisplay.h"

#include "AppState.h"
#include "PlaceholderMainWindow.h"
#include "Session.h"

#include <QFileInfo>

QString PlaceholderDisplay::do_gui_command(Session &session, const QString &command, const QString &data)
{
    if (!m_window)
        return QString();
    if (command.compare(QLatin1String("STATE"), Qt::CaseInsensitive) == 0)
        m_window->showSessionState(session.SessionName, data);
    else if (command.compare(QLatin1String("UPDATESTATUS"), Qt::CaseInsensitive) == 0)
        m_window->showStatus(data);
    else if (command.compare(QLatin1String("SHOWSERVERPAGE"), Qt::CaseInsensitive) == 0)
        m_window->showScreen(QFileInfo(data.section(QChar(kFieldSeparator), 0, 0)).fileName());
    return QString();
}
