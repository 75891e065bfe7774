/*
 * Links the preferences dialog and Preferences: load rereads the viewing options, and save stores
 * and writes new ones, then works out what the main window must change.
 */
#include "ViewingOptionsForm.h"

ViewingOptions ViewingOptionsForm::load()
{
    m_prefs.ReadViewingOptions();
    return m_prefs.viewing();
}

ViewingChanges ViewingOptionsForm::save(const ViewingOptions &options)
{
    // Taken before setViewing overwrites it, because changes needs the old explorer-panel state.
    const ViewingOptions before = m_prefs.viewing();
    m_prefs.setViewing(options);
    m_prefs.SaveViewingOptions();
    return changes(before, options);
}

ViewingChanges ViewingOptionsForm::changes(const ViewingOptions &before, const ViewingOptions &after)
{
    ViewingChanges c;
    c.showToolbar = after.toolBarVisible;
    c.hideToolbar = !after.toolBarVisible;
    c.statusBarVisible = after.statusBarVisible;
    c.showExplorerPanel = after.explorerPanelVisible && !before.explorerPanelVisible;
    c.hideExplorerPanel = !after.explorerPanelVisible;
    c.clearTiming = !after.showTiming;
    c.saveSetting = after.saveSettings;
    return c;
}
