#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace hostsim {

// Where an action leads: another screen, or the end of the session.
struct DemoAction
{
    QString next;   // screen name; empty with stop
    QString status; // status text shown with the next screen (overrides the screen's)
    bool stop = false;
    QString applet;     // ProgID of an applet handed a file before the next screen
    QString appletFile; // the demo file it is handed
    QString cueCard;    // a cue card shown with the action; without a next screen the screen stays
};

struct DemoFrameset
{
    QString name;                  // frameset name of the page directive
    QString file;                  // HTML file holding the <frameset> element
    QMap<QString, QString> frames; // further frame name -> HTML file
};

struct DemoScreen
{
    QString name;
    QString file;                      // HTML template in the demo folder
    QString status;                    // status text sent after the screen
    QMap<QString, QString> fill;       // {{NAME}} in the template -> value
    QMap<QString, DemoAction> actions; // action code (upper case) -> target
    std::optional<DemoFrameset> frameset;
    QString cueCard; // shown with the screen; a fixed one closes when a screen without it follows
};

// Where the reports of external tasks come from and how they are cut.
struct DemoReportSettings
{
    QString folder = QStringLiteral("reports"); // below the demo folder
    int rowsPerChunk = 100;                     // a report file may say otherwise
    QStringList commands{QStringLiteral("GQUA"), QStringLiteral("LIST"), QStringLiteral("GDOO")};
};

// The host's menus, toolbars and side tabs, sent after sign-on: the menu file
// and the button file are demo files, the toolbar a definition as the server
// value TOOLBAR holds it.
struct DemoTools
{
    QString menuFile;
    QString toolbarName;
    QString toolbar;
    QString buttonFile;
};

// The demo application: screens and which action leads where.
struct DemoFlow
{
    QString folder; // where the files live
    QString applicationName;
    QString major = QStringLiteral("1");
    QString minor = QStringLiteral("5");
    QString signOnScreen;
    bool signOnByRequest = false; // ask the workstation's sign-on dialog instead of a screen
    QString afterSignOn;
    QString signOnFailedStatus;
    QString unknownActionStatus; // "%1" is the action
    QMap<QString, DemoAction> globalActions;
    QMap<QString, DemoScreen> screens;
    DemoReportSettings reports;
    std::optional<DemoTools> tools;
    // Cue cards by name: their values (TEXT, TITLE, FIXED, MINIMIZED, LEFT, RIGHT, TOP, BOTTOM).
    QMap<QString, QMap<QString, QString>> cueCards;

    const DemoScreen *screen(const QString &name) const;
    // The action on that screen, else the global one.
    std::optional<DemoAction> action(const QString &screen, const QString &code) const;
};

} // namespace hostsim
