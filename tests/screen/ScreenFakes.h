/*
 * Test doubles for the screen layer. FakeSession, FakeMainFrame and FakeWindow implement
 * ScreenSession, MainFrameLink and ScreenWindow by recording calls into public lists and answering
 * queries from public fields that a test sets beforehand. The session holds a real DisplayCommands
 * built over itself, the frame link and the app state, so a gui command sent to it runs the real
 * command code. That code then calls back into the fakes. A test links them by setting the
 * session's window to a FakeWindow and the window's owner back to the session; both pointers start
 * null.
 */
#pragma once

#include "../support/TextPrinter.h"
#include "core/AppState.h"
#include "screen/CueCard.h"
#include "screen/DisplayCommands.h"
#include "screen/MainFrameLink.h"
#include "screen/ScreenSession.h"
#include "screen/ScreenWindow.h"

#include <QMap>
#include <QStringList>
#include <ostream>

#include <functional>
#include <memory>

// A session that records what the screen layer raises and forwards display
// commands to a real DisplayCommands.
class FakeSession : public ScreenSession
{
public:
    // One Execute call as received, kept in arrival order so a test can check the operation,
    // applet id and data of each command.
    struct Call
    {
        QString operation, appletId, data;
    };

    // commands is declared first, so it is constructed here from *this before state, window and
    // the other fields below it are initialised.
    FakeSession(AppState &app, const Preferences &prefs, MainFrameLink *frame)
        : commands(*this, frame, app, prefs)
    {
    }

    // The session id and name are fixed strings; the other answers come from the public fields, so
    // a test changes them by assignment.
    QString mySessionID() const override { return QStringLiteral("101"); }
    QString SessionName() const override { return QStringLiteral("Demo"); }
    QString SessionDir() const override { return sessionDir; }
    bool connected() const override { return isConnected; }
    bool isCurrentSession() const override { return current; }
    ScreenSessionState &screenState() override { return state; }
    ScreenWindow *screenWindow() override { return window; }
    // The call is stored before onExecute runs, so the hook already sees it in calls. GETDATA is
    // answered from getData keyed as applet id, a dot and the data: Execute("GETDATA", "A1",
    // "NAME") looks up "A1.NAME" and returns an empty string if absent. Every other operation
    // returns executeAnswer.
    QString Execute(const QString &operation, const QString &appletId, const QString &theData) override
    {
        calls.append({operation, appletId, theData});
        // onExecute is empty unless a test sets it, so it is tested before the call.
        if (onExecute)
            onExecute(calls.constLast());
        if (operation == QLatin1String("GETDATA"))
            return getData.value(appletId + QLatin1Char('.') + theData);
        return executeAnswer;
    }
    QString GetServerValue(const QString &name) override { return serverValues.value(name); }
    void ProcessJavaAppletCommand(const QString &query) override { appletQueries << query; }
    void Activate() override { ++activations; }
    // The log entry is made before the real command runs, so it holds theData as passed in even if
    // the command rewrites it through the reference.
    void do_gui_command(const QString &theCommand, QString &theData) override
    {
        guiCommands << theCommand + QLatin1Char('|') + theData;
        commands.do_gui_command(theCommand, theData);
    }

    // Keeps only calls of one operation, in their original order.
    QList<Call> callsOf(const QString &operation) const
    {
        QList<Call> out;
        for (const Call &c : calls)
            if (c.operation == operation)
                out << c;
        return out;
    }

    DisplayCommands commands;
    ScreenSessionState state;
    ScreenWindow *window = nullptr;
    QString sessionDir;
    bool isConnected = true;
    bool current = true;
    QMap<QString, QString> serverValues;
    // What "GETDATA" answers: applet id "." value name -> value.
    QMap<QString, QString> getData;
    QList<Call> calls;
    // Runs inside each command, as the command layer would.
    std::function<void(const Call &)> onExecute;
    QString executeAnswer; // what Execute answers
    QStringList appletQueries;
    QStringList guiCommands;
    // Counts Activate calls.
    int activations = 0;
};

// A main frame that records what it is told.
class FakeMainFrame : public MainFrameLink
{
public:
    void setCaption(const QString &c) override { caption = c; }
    bool statusBarVisible() const override { return statusBar; }
    void setStatusPanel(const QString &key, const QString &text) override { panels[key] = text; }
    QString statusPanel(const QString &key) const override { return panels.value(key); }
    // Besides keeping the history in statusShown, the text is written into the "ZFHSTATUS" panel,
    // so statusPanel on that key returns the last shown status.
    void ShowStatus(const QString &s) override
    {
        statusShown << s;
        panels[QStringLiteral("ZFHSTATUS")] = s;
    }
    // Hands pendingStatus out once and empties it; a second call returns an empty string.
    QString takePendingStatusText() override { return std::exchange(pendingStatus, QString()); }
    void set_busy(ScreenWindow *) override { log << QStringLiteral("busy"); }
    void set_ready(ScreenWindow *) override { log << QStringLiteral("ready"); }
    void set_client_idle(ScreenWindow *) override { log << QStringLiteral("idle"); }
    void setClientLocked(bool l) override { locked = l; }
    bool clientLocked() const override { return locked; }
    void AdjustMenuOnConnect() override { log << QStringLiteral("connect-menus"); }
    void AdjustMenuOnDisconnect() override { log << QStringLiteral("disconnect-menus"); }
    // Only the first time is kept in systemdate; the second is dropped.
    void setServerClock(const QDateTime &s, const QDateTime &) override { systemdate = s; }
    void applyWindowState(const QString &s) override { log << QStringLiteral("windowstate:") + s; }
    void restoreIfMinimized() override {}
    bool isForeground() const override { return foreground; }
    void bringToFront() override { log << QStringLiteral("front"); }
    void set_gui(const QString &a, const QString &b, const QString &c) override
    {
        log << QStringLiteral("gui:") + a + QLatin1Char(',') + b + QLatin1Char(',') + c;
    }
    void loadServerMenu(const QString &f) override { log << QStringLiteral("menu:") + f; }
    // A card goes both into the shared log by applet id, for checking order against other calls,
    // and into fixedCards, for checking its full values.
    void showFixedCueCard(const CueCardValues &card) override
    {
        log << QStringLiteral("cuecard:") + card.appletId;
        fixedCards << card;
    }
    void closeFixedCueCard() override { log << QStringLiteral("cuecard-close"); }
    void setTreeFile(const QString &p) override { treeFile = p; }
    void clearUpdateFile() override {}
    void floatingCueCard(const CueCardValues &card, const QString &sub) override
    {
        log << QStringLiteral("floatcue:") + sub + QLatin1Char(',') + card.appletId;
        floatingCards << card;
    }
    void floatingPage(ScreenSession &, const QString &name, const QString &sub) override
    {
        log << QStringLiteral("floatpage:") + sub + QLatin1Char(',') + name;
    }
    void openSnapshot(const QString &f) override { log << QStringLiteral("snapshot:") + f; }
    void printHtml(const QString &f) override { log << QStringLiteral("print:") + f; }

    QString caption;
    bool statusBar = true;
    QMap<QString, QString> panels;
    QStringList statusShown; // ShowStatus calls
    QString pendingStatus;
    bool locked = false;
    bool foreground = false;
    QDateTime systemdate;
    QString treeFile;
    // One ordered trace of frame calls as "kind:detail" strings; for example floatingPage(s, "P",
    // "sub") appends "floatpage:sub,P".
    QStringList log;
    QList<CueCardValues> fixedCards;
    QList<CueCardValues> floatingCards;
};

// A screen window that records the calls the display commands make.
class FakeWindow : public ScreenWindow
{
public:
    // owner is dereferenced without a check, so it must be set before any command reaches the
    // window.
    ScreenSession &screenSession() override { return *owner; }
    void Navigate(const QString &u) override { log << QStringLiteral("Navigate:") + u; }
    void NavigateForm(const QString &f) override { log << QStringLiteral("NavigateForm:") + f; }
    void NavigateFrame(const QString &n, const QString &f) override
    {
        log << QStringLiteral("NavigateFrame:") + n + QLatin1Char(',') + f;
    }
    void NavigateDoc(const QString &p, const QString &d) override
    {
        log << QStringLiteral("NavigateDoc:") + p + QLatin1Char(',') + d;
    }
    void ChangeLayout(const QString &p) override { log << QStringLiteral("ChangeLayout:") + p; }
    // The fifth argument is accepted but not logged.
    void PopulateHTMLElement(const QString &e, const QString &t, const QString &d, const QString &f,
                             const QString &) override
    {
        log << QStringLiteral("Populate:") + e + QLatin1Char(',') + t + QLatin1Char(',') + d +
                   QLatin1Char(',') + f;
    }
    void PopulateDivIDfromFile(const QString &e, const QString &f, const QString &file) override
    {
        log << QStringLiteral("PopulateDiv:") + e + QLatin1Char(',') + f + QLatin1Char(',') + file;
    }
    // Only logs "Lock" or "Unlock"; no lock state is kept on the window.
    void ClientLock(bool l) override { log << (l ? QStringLiteral("Lock") : QStringLiteral("Unlock")); }
    void Home() override { log << QStringLiteral("Home"); }
    void showWindow() override {}
    void enableWindow() override {}
    void setWindowEnabled(bool) override {}
    // loadComplete starts true, so by default the window reports its load as finished, while
    // waitingForWeb answers false whatever the state.
    bool isLoadComplete() const override { return loadComplete; }
    bool waitingForWeb() const override { return false; }
    FrameTracker &frames() override { return tracker; }
    QList<HTMLType> &todoIncludes() override { return includes; }
    void markCloseClicked() override { closeClicked = true; }
    // Reports a close click once and clears the flag, so a second call returns false.
    bool takeCloseClicked() override { return std::exchange(closeClicked, false); }

    ScreenSession *owner = nullptr;
    QStringList log;
    FrameTracker tracker;
    QList<HTMLType> includes;
    bool loadComplete = true;
    bool closeClicked = false;
};
