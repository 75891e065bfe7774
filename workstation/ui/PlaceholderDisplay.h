#pragma once

#include "DisplaySink.h"

class PlaceholderMainWindow;

// Shows a session's state, status texts and screen names on the placeholder
// main window, until the screen layer takes over the display commands.
class PlaceholderDisplay : public DisplaySink
{
public:
    explicit PlaceholderDisplay(PlaceholderMainWindow *window) : m_window(window) {}
    QString do_gui_command(Session &session, const QString &command, const QString &data) override;

private:
    PlaceholderMainWindow *m_window;
};
