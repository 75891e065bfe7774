#pragma once

#include <QString>

struct AppState;
class Preferences;
class MainFrameLink;
class ScreenSession;
struct CueCardValues;

// The display commands of one session: everything that changes what the
// operator sees goes through do_gui_command. The session forwards its own
// do_gui_command here.
class DisplayCommands
{
public:
    // frame may be nullptr (no main frame loaded): commands for it do nothing.
    DisplayCommands(ScreenSession &session, MainFrameLink *frame, AppState &app, const Preferences &prefs);

    void do_gui_command(const QString &theCommand, QString &theData);
    // A host screen: theFile in the work directory and its page directive.
    void ShowServerPage(const QString &theFile, const QString &theDirective);
    void SetSessionState(const QString &theState);
    void UpdateStatusText(QString &theText);

    // The next frameset file name: "fr" + counter + "_" + name + ".htm" in the work directory.
    QString nextFramesetFile(const QString &framesetName) const;

private:
    void remember(const QString &command, const QString &data);
    void dispatch(const QString &command, QString &data);
    void floating(const QString &subCommand, const QString &data);
    // The cue card's values, read from the host through the session.
    CueCardValues readCueCard(const QString &appletId);
    void navigateForm(const QString &path);
    void navigateFrame(const QString &pageName);
    void afterScreenShown();
    void synchroniseClock();
    void raise(const QString &command, const QString &data);

    ScreenSession &m_session;
    MainFrameLink *m_frame;
    AppState &m_app;
    const Preferences &m_prefs;
};
