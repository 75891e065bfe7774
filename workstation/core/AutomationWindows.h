#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The windows the automation object opens when the workbench attaches: the
// session chooser and the connection selection dialog. The program gives
// the real ones; without them nothing is shown and no choice is made.
class AutomationWindows
{
public:
    virtual ~AutomationWindows() = default;

    // The session chooser ("Choose A Session") over these session names,
    // shown without blocking. A choice calls chosen once with the name and
    // closes the chooser; closing it otherwise calls nothing.
    virtual void showSessionChooser(const QStringList &names,
                                    std::function<void(const QString &)> chosen) = 0;
    virtual void closeSessionChooser() = 0;
    // The connection selection dialog in online mode.
    virtual void showConnectionSelection() = 0;
};
