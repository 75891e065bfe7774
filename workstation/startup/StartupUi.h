#pragma once

#include "config/Preferences.h"

#include <QObject>
#include <optional>

class MgrMain;
class objQCCOMM;
class Prompter;

// The windows start-up and exit deal with; the program gives the real ones,
// tests give none.
class StartupUi : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void showSplash() = 0;
    virtual void closeSplash() = 0;
    // The main window over the parts of the program it shows; they outlive it.
    virtual void loadMainWindow(Preferences &prefs, Prompter &prompter, MgrMain &manager,
                                objQCCOMM &comm) = 0;
    // Shows the main window, gives it the focus and hides its logo.
    virtual void showMainWindow() = 0;
    // The main window's layout now, in twips, or none when it is not loaded.
    virtual std::optional<WindowLayout> currentLayout() const = 0;
    // Closes every window but the session manager, each failure ignored.
    virtual void unloadAllButManager() = 0;
    // The sign-on dialog ("Login", or "Encrypted Login"): false when cancelled.
    virtual bool askSignOn(bool encrypted, QString *user, QString *password) = 0;

Q_SIGNALS:
    // The operator closed the main window.
    void closeRequested();
};
