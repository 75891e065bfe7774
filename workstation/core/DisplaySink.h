#pragma once

#include <QString>

class Session;

// The screen layer: carries out a session's display commands ("STATE",
// "UPDATESTATUS", "NAVIGATEFORM", "CAPTION", ...) and answers with a text.
class DisplaySink
{
public:
    virtual ~DisplaySink() = default;
    virtual QString do_gui_command(Session &session, const QString &command, const QString &data) = 0;
    // The session whose screen window is the main window's active child; nullptr when none is.
    virtual Session *activeWindowSession() const { return nullptr; }
};
