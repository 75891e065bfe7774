#pragma once

#include "Preferences.h"

// What the main window must do after the user preferences dialog saved new
// viewing options.
struct ViewingChanges
{
    bool showToolbar = false; // shown: the active session shows "READY" and the logo hides
    bool hideToolbar = false;
    bool statusBarVisible = true;
    bool showExplorerPanel = false; // turned on: the panel loads the session's tree file
    bool hideExplorerPanel = false;
    bool clearTiming = false;
    bool saveSetting = true; // told to the explorer panel as "SAVESETTING"

    bool operator==(const ViewingChanges &) const = default;
};

// The user preferences dialog without its window: it shows the viewing options
// as the file has them, and OK (or the close box) stores and saves them.
class ViewingOptionsForm
{
public:
    explicit ViewingOptionsForm(Preferences &prefs) : m_prefs(prefs) {}

    // Reads the options from the file again.
    ViewingOptions load();
    // Stores and saves the options; what the main window must change.
    ViewingChanges save(const ViewingOptions &options);

    static ViewingChanges changes(const ViewingOptions &before, const ViewingOptions &after);

private:
    Preferences &m_prefs;
};
