#pragma once

#include <QString>

class Session;

// What command processing asks of a session's screen: the shown form and the
// main window's states. The screen layer answers once it exists.
class ScreenForms
{
public:
    virtual ~ScreenForms() = default;
    // The submit text of a frame of the session's screen ("" without a form).
    virtual QString submitString(Session &session, const QString &frameName) = 0;
    // True while the main window shows the busy state.
    virtual bool isBusy(Session &session) = 0;
    // True while the session's screens are in the mobile display state.
    virtual bool isMobileDisplay(Session &session) = 0;
};
