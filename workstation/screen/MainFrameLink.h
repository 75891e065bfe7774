#pragma once

#include <QDateTime>
#include <QString>

class ScreenSession;
class ScreenWindow;
struct CueCardValues;

// What the display commands and the screen window need of the main frame.
// frmMDIFrame implements it; tests give a recording stand-in.
class MainFrameLink
{
public:
    virtual ~MainFrameLink() = default;

    virtual void setCaption(const QString &caption) = 0;
    virtual bool statusBarVisible() const = 0;
    // The panel keyed key ("" for the first, general one).
    virtual void setStatusPanel(const QString &key, const QString &text) = 0;
    virtual QString statusPanel(const QString &key) const = 0;
    virtual void ShowStatus(const QString &theNewStatus) = 0;
    // The pending server status text; reading it clears it.
    virtual QString takePendingStatusText() = 0;

    virtual void set_busy(ScreenWindow *theBrowser) = 0;
    virtual void set_ready(ScreenWindow *theBrowser) = 0;
    virtual void set_client_idle(ScreenWindow *theBrowser) = 0;
    virtual void setClientLocked(bool locked) = 0;
    virtual bool clientLocked() const = 0;

    virtual void AdjustMenuOnConnect() = 0;
    virtual void AdjustMenuOnDisconnect() = 0;
    virtual void setServerClock(const QDateTime &systemdate, const QDateTime &pcdate) = 0;

    // MINIMIZED, MAXIMIZED, NORMAL, CASCADE, TILE; anything else restores and shows.
    virtual void applyWindowState(const QString &state) = 0;
    virtual void restoreIfMinimized() = 0;
    virtual bool isForeground() const = 0;
    virtual void bringToFront() = 0;

    // Toolbars and menus the host defines; cue cards; the hierarchy panel.
    virtual void set_gui(const QString &name, const QString &definition, const QString &buttons) = 0;
    virtual void loadServerMenu(const QString &menuFile) = 0;
    // The fixed cue card of the left panel, with the values the host gave it.
    virtual void showFixedCueCard(const CueCardValues &card) = 0;
    virtual void closeFixedCueCard() = 0;
    virtual void setTreeFile(const QString &path) = 0;
    virtual void clearUpdateFile() = 0;

    // The cue-card windows: floating cue cards ("CUECARD", "CUECARDCLOSE"),
    // the session's floating pages ("NAVIGATEPAGE", "CLOSEPAGE"; "*ALL" closes
    // all), snapshots of a screen file and the print preview.
    virtual void floatingCueCard(const CueCardValues &card, const QString &subCommand) = 0;
    virtual void floatingPage(ScreenSession &session, const QString &pageName, const QString &subCommand) = 0;
    virtual void openSnapshot(const QString &file) = 0;
    virtual void printHtml(const QString &file) = 0;
};
