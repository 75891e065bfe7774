/*
 * Carries out a session's display commands. do_gui_command first records, in the session's screen
 * state, the latest URL, menu, GUI and fixed cue card. Unless the program is embedded, it then
 * dispatches the command by name to the session's screen window or to the main frame link.
 * ShowServerPage turns a server page and its directive into such commands, keeps the page table
 * (thePages) and current frameset up to date, and writes frameset files. SetSessionState and
 * UpdateStatusText drive busy and ready, menus, caption, tree and status bar. When no frame link
 * was given, the frame's part of each command is skipped.
 */
#include "DisplayCommands.h"

#include "CueCard.h"
#include "MainFrameLink.h"
#include "PageDirective.h"
#include "ScreenSession.h"
#include "ScreenWindow.h"
#include "ServerClock.h"
#include "config/Preferences.h"
#include "core/AppState.h"

#include "files/FileDeletionQueue.h"
#include "files/FileRoutines.h"
#include "lists/ListRoutines.h"

#include <QApplication>
#include <QAtomicInt>
#include <QDir>

namespace {

// Program-wide counter naming the frameset files fr0_…, fr1_… and so on; a number is never reused.
QAtomicInt g_framesetCounter(0);

bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The page-table entry holding the main window's current screen file.
const QString kSession = QStringLiteral("SESSION");

} // namespace

DisplayCommands::DisplayCommands(ScreenSession &session, MainFrameLink *frame, AppState &app,
                                 const Preferences &prefs)
    : m_session(session), m_frame(frame), m_app(app), m_prefs(prefs)
{
}

void DisplayCommands::raise(const QString &command, const QString &data)
{
    // A copy is passed, so the caller's data is not changed by the call.
    QString d = data;
    m_session.do_gui_command(command, d);
}

void DisplayCommands::remember(const QString &command, const QString &data)
{
    ScreenSessionState &s = m_session.screenState();
    // Every command containing "NAVIGATE" is handled here, FLOATING NAVIGATEPAGE included. Data
    // with a colon, such as "C:\s.htm", or an absolute path such as "/w/s.htm", becomes lasturl
    // and the SESSION page's file. The data "SESSION" restores lasturl from that page.
    if (command.contains(QLatin1String("NAVIGATE"), Qt::CaseInsensitive)) {
        // Screen files are absolute paths; the Windows test was a drive colon.
        if (data.contains(QLatin1Char(':')) || QDir::isAbsolutePath(data)) {
            s.lasturl = data;
            // A missing SESSION entry starts with that name and empty type and layout.
            clsPageInfo page = s.thePages.value(kSession, clsPageInfo{kSession, {}, {}, {}});
            page.theFile = data;
            s.thePages.set(kSession, page);
        } else if (data == kSession) {
            s.lasturl = s.thePages.value(kSession).theFile;
        }
    }
    if (is(command, "SETMENU"))
        s.LastMenu = data;
    else if (is(command, "SETGUI"))
        s.LastGui = data;
    else if (is(command, "CUECARD"))
        s.LastFixedCuecard = data;
}

void DisplayCommands::do_gui_command(const QString &theCommand, QString &theData)
{
    remember(theCommand, theData);
    // When embedded, the state is still recorded but nothing is shown.
    if (m_app.Embedded)
        return;
    dispatch(theCommand, theData);
}

void DisplayCommands::dispatch(const QString &command, QString &data)
{
    ScreenWindow *window = m_session.screenWindow();

    if (command.left(8).compare(QLatin1String("FLOATING"), Qt::CaseInsensitive) == 0) {
        QString sub = command;
        // Example: "FLOATING CUECARD" loses its first 9 characters and gives "CUECARD".
        sub.remove(sub.indexOf(QLatin1String("FLOATING "), 0, Qt::CaseInsensitive),
                   command.contains(QLatin1String("FLOATING "), Qt::CaseInsensitive) ? 9 : 0);
        floating(sub.trimmed(), data);
        return;
    }
    // A command not named below does nothing.
    if (is(command, "ACTIVATE")) {
        if (window)
            window->showWindow();
    } else if (is(command, "CAPTION")) {
        if (m_frame)
            m_frame->setCaption(m_session.connected() ? m_app.CaptionText : m_app.notConnectedCaption());
    } else if (is(command, "CHANGELAYOUT")) {
        if (window)
            window->ChangeLayout(data);
    } else if (is(command, "HOME")) {
        if (window)
            window->Home();
    } else if (is(command, "LOCK") || is(command, "UNLOCK")) {
        if (window)
            window->ClientLock(is(command, "LOCK"));
    } else if (is(command, "NAVIGATE")) {
        if (window) {
            window->enableWindow();
            window->Navigate(data);
            window->showWindow();
        }
    } else if (is(command, "NAVIGATEDOC")) {
        // The data is a path, then the document data after the first kFieldSeparator; without a
        // separator the whole data is the path.
        const qsizetype sep = data.indexOf(kFieldSeparator);
        const QString path = sep < 0 ? data : data.left(sep);
        const QString docData = sep < 0 ? QString() : data.mid(sep + 1);
        if (window) {
            if (!m_session.isCurrentSession())
                window->showWindow();
            window->NavigateDoc(path, docData);
        }
    } else if (is(command, "NAVIGATEFORM")) {
        navigateForm(data);
    } else if (is(command, "NAVIGATEFRAME")) {
        navigateFrame(data);
    } else if (is(command, "SETGUI")) {
        if (!m_frame)
            return;
        if (data.isEmpty()) {
            // Empty data clears all three parts. Otherwise the first three list items are used,
            // and missing ones read as "".
            m_frame->set_gui({}, {}, {});
        } else {
            const QStringList items = qc::SplitList(data);
            m_frame->set_gui(items.value(0), items.value(1), items.value(2));
        }
    } else if (is(command, "SETMENU")) {
        if (m_frame)
            m_frame->loadServerMenu(data);
    } else if (is(command, "STATE")) {
        SetSessionState(data);
    } else if (is(command, "CUECARD")) {
        if (m_frame)
            m_frame->showFixedCueCard(readCueCard(data));
    } else if (is(command, "CUECARDCLOSE")) {
        if (m_frame)
            m_frame->closeFixedCueCard();
    } else if (is(command, "UPDATESTATUS")) {
        UpdateStatusText(data);
    } else if (is(command, "WINDOWSTATE")) {
        if (m_frame)
            m_frame->applyWindowState(data.trimmed().toUpper());
    }
}

CueCardValues DisplayCommands::readCueCard(const QString &appletId)
{
    // Each field is one GETDATA of the session for this applet id, so reading a card makes eight
    // calls.
    return CueCardValues::read(appletId, [this, &appletId](const QString &field) {
        return m_session.Execute(QStringLiteral("GETDATA"), appletId, field);
    });
}

void DisplayCommands::floating(const QString &sub, const QString &data)
{
    if (!m_frame)
        return;
    ScreenSessionState &s = m_session.screenState();
    // The sub-command reaches the frame upper-cased; FILE and STATE are ignored.
    if (is(sub, "NAVIGATEPAGE") || is(sub, "CLOSEPAGE")) {
        m_frame->floatingPage(m_session, data, sub.toUpper());
    } else if (is(sub, "PRINTHTML")) {
        m_frame->printHtml(data);
    } else if (is(sub, "SNAPSHOT")) {
        // The snapshot shows the last URL recorded by remember().
        m_frame->openSnapshot(s.lasturl);
    } else if (is(sub, "FILE") || is(sub, "STATE")) {
        return;
    } else if (is(sub, "CUECARDCLOSE")) {
        // A close needs only the applet id, so no GETDATA is made.
        CueCardValues card;
        card.appletId = data;
        m_frame->floatingCueCard(card, sub.toUpper());
    } else {
        // Any other sub-command, CUECARD included, reads the card's values and passes the
        // sub-command on.
        m_frame->floatingCueCard(readCueCard(data), sub.toUpper());
    }
}

void DisplayCommands::navigateForm(const QString &path)
{
    ScreenWindow *window = m_session.screenWindow();
    if (!window)
        return;
    if (!m_session.isCurrentSession())
        window->showWindow();
    window->enableWindow();
    window->NavigateForm(path);
    // The clock is set from the server's ZCXDATE and ZCXTIME only while the status bar shows.
    if (m_frame && m_frame->statusBarVisible())
        synchroniseClock();
    afterScreenShown();
}

void DisplayCommands::navigateFrame(const QString &pageName)
{
    const auto page = m_session.screenState().thePages.find(pageName);
    ScreenWindow *window = m_session.screenWindow();
    if (!page || !window)
        return;
    // A name with "/", such as "MAIN/detail", fills part of the shown screen from the page's file,
    // given "detail" and "MAIN". It neither shows, enables nor raises the window.
    const qsizetype slash = pageName.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        window->PopulateDivIDfromFile(pageName.mid(slash + 1), pageName.left(slash), page->theFile);
        return;
    }
    if (!m_session.isCurrentSession())
        window->showWindow();
    window->enableWindow();
    window->NavigateFrame(pageName, page->theFile);
    afterScreenShown();
}

void DisplayCommands::afterScreenShown()
{
    if (!m_frame)
        return;
    m_frame->restoreIfMinimized();
    // The frame is brought to the front only when the preference asks for it and the frame is not
    // already in the foreground.
    if (m_prefs.viewing().corvaToForefront && !m_frame->isForeground())
        m_frame->bringToFront();
}

void DisplayCommands::synchroniseClock()
{
    const QDateTime server =
        ServerClock::parseServerMoment(m_session.GetServerValue(QStringLiteral("ZCXDATE")),
                                       m_session.GetServerValue(QStringLiteral("ZCXTIME")));
    // The server's moment is passed together with the local time, read at the same call.
    m_frame->setServerClock(server, QDateTime::currentDateTime());
}

void DisplayCommands::SetSessionState(const QString &theState)
{
    const QString state = theState.trimmed().toUpper();
    ScreenSessionState &s = m_session.screenState();
    ScreenWindow *window = m_session.screenWindow();
    // Sets READY and tells the frame, but unlike the READY state it leaves the status panels
    // alone.
    const auto ready = [&] {
        s.currentState = QStringLiteral("READY");
        if (m_frame)
            m_frame->set_ready(window);
    };
    if (state == QLatin1String("READY")) {
        s.currentState = QStringLiteral("READY");
        if (m_frame) {
            m_frame->setStatusPanel(QString(), QStringLiteral("Ready"));
            // Refreshes the operator, point, mobile and workflow panels; the host's last
            // status text stays where it is.
            m_frame->ShowStatus(m_frame->statusPanel(QStringLiteral("ZFHSTATUS")));
            m_frame->set_ready(window);
        }
    } else if (state == QLatin1String("BUSY")) {
        // Only a change to BUSY calls set_busy, so repeated BUSY states do nothing.
        if (s.currentState != QLatin1String("BUSY")) {
            s.currentState = QStringLiteral("BUSY");
            if (m_frame)
                m_frame->set_busy(window);
        }
    } else if (state == QLatin1String("SIGNED_ON")) {
        if (m_frame)
            m_frame->AdjustMenuOnConnect();
    } else if (state == QLatin1String("SIGNED_OFF")) {
        if (m_frame)
            m_frame->AdjustMenuOnDisconnect();
    } else if (state == QLatin1String("CONNECTED")) {
        ready();
        if (m_frame)
            m_frame->closeFixedCueCard();
        const QString dir = m_session.SessionDir();
        // Example: session dir "/s/sess1/" gives "/s/sess1/sess1.ptr"; when that file is absent,
        // qcpro.ptp of the program directory is used.
        const QString tree = dir + QDir(dir).dirName() + QStringLiteral(".ptr");
        s.treefile = qc::FileExists(tree) ? tree : m_app.ProgramDir + QStringLiteral("qcpro.ptp");
        if (m_frame && m_prefs.viewing().explorerPanelVisible)
            m_frame->setTreeFile(s.treefile);
    } else if (state == QLatin1String("CONNECTING")) {
        // Connecting marks the state busy without a window and puts the session name in the
        // caption.
        s.currentState = QStringLiteral("BUSY");
        if (m_frame) {
            m_frame->set_busy(nullptr);
            m_frame->setCaption(m_app.CaptionText + QStringLiteral(" - Connecting to ") +
                                m_session.SessionName());
        }
    } else if (state == QLatin1String("DISCONNECT")) {
        // Without a frame, a disconnect only clears mobile and sets READY.
        s.mobile = false;
        if (!m_frame) {
            s.currentState = QStringLiteral("READY");
            return;
        }
        m_frame->setTreeFile(m_app.ProgramDir + QStringLiteral("qcpro.ptp"));
        m_frame->setCaption(m_app.notConnectedCaption());
        ready();
        m_frame->set_gui({}, {}, {});
        m_frame->AdjustMenuOnDisconnect();
        m_frame->closeFixedCueCard();
        m_frame->setStatusPanel(QStringLiteral("TIMING"), QString());
        m_frame->clearUpdateFile();
    } else if (state == QLatin1String("MOBILE")) {
        s.mobile = true;
    }
}

void DisplayCommands::UpdateStatusText(QString &theText)
{
    if (!m_frame || !m_frame->statusBarVisible())
        return;
    // Example: "Saved    12:00" has four blanks at 5, so truncate(6) keeps "Saved " with one
    // blank. The text is changed in place for the caller.
    const qsizetype spaces = theText.indexOf(QLatin1String("    "));
    if (spaces >= 0)
        theText.truncate(spaces + 1);
    // Blank text is replaced by the frame's pending status text, and "@ZQUOR_ENDOUTPUT" is never
    // shown.
    if (theText.trimmed().isEmpty())
        theText = m_frame->takePendingStatusText();
    if (theText.trimmed() == QLatin1String("@ZQUOR_ENDOUTPUT"))
        return;
    m_frame->setStatusPanel(QStringLiteral("ZFHSTATUS"), theText);
}

QString DisplayCommands::nextFramesetFile(const QString &framesetName) const
{
    const int n = g_framesetCounter.fetchAndAddOrdered(1);
    QString safeName = framesetName;
    // Example: the first call for "A/B" gives "fr0_A_B.htm" in the work directory.
    for (const QChar c : QStringLiteral("/\\"))
        safeName.replace(c, QLatin1Char('_'));
    // The work directory is named with or without its closing "/".
    return QDir(m_app.WorkDir)
        .filePath(QStringLiteral("fr") + QString::number(n) + QLatin1Char('_') + safeName +
                  QStringLiteral(".htm"));
}

void DisplayCommands::ShowServerPage(const QString &theFile, const QString &theDirective)
{
    ScreenSessionState &s = m_session.screenState();
    const PageDirective d = PageDirective::parse(theDirective);
    // A plain directive navigates the main screen and records the file as the SESSION page.
    if (d.plain) {
        raise(QStringLiteral("NAVIGATEFORM"), theFile);
        clsPageInfo page = s.thePages.value(kSession, clsPageInfo{kSession, {}, {}, {}});
        page.theFile = theFile;
        s.thePages.set(kSession, page);
        return;
    }
    if (d.closesAllFloating()) {
        // Closing all floating pages records nothing in the page table.
        raise(QStringLiteral("FLOATING CLOSEPAGE"), QStringLiteral("*ALL"));
        return;
    }
    // The file is recorded under the page name first, so a CLEAR below keeps this page by name.
    clsPageInfo page = s.thePages.value(d.pageName, clsPageInfo{d.pageName, {}, {}, {}});
    page.theFile = theFile;
    s.thePages.set(d.pageName, page);

    if (!d.framesetName.trimmed().isEmpty()) {
        // CLEAR drops every FRAMESET page except this one; WINDOW pages and untyped pages stay.
        if (is(d.framesetOption.trimmed(), "CLEAR")) {
            qc::KeyedCollection<clsPageInfo> kept;
            for (const clsPageInfo &p : s.thePages.values()) {
                if (p.thePageType != QLatin1String("FRAMESET") ||
                    p.theName.compare(d.pageName, Qt::CaseInsensitive) == 0)
                    kept.add(p.theName, p);
            }
            s.thePages = kept;
        }
        // A frameset file is written and the layout changed only when the frameset name differs,
        // ignoring case, from the current one.
        if (d.framesetName.compare(s.currentFrameset, Qt::CaseInsensitive) != 0) {
            const QString text = PrepareFramesetHtml(d.framesetHtml);
            QString file = nextFramesetFile(d.framesetName);
            qc::WriteWholeFile(file, text);
            s.currentFrameset = d.framesetName;
            // Empty frameset HTML while out of sync makes file name the previous frameset.
            // CHANGELAYOUT then loads that one, and it is queued again for deletion.
            if (text.trimmed().isEmpty() && s.OutofSynch)
                file = s.lastFramesUrl;
            s.OutofSynch = false;
            s.lastFramesUrl = file;
            raise(QStringLiteral("CHANGELAYOUT"), file);
            // Queued after the layout change; the deferred deletion keeps the newest 30 of these
            // files.
            qc::QueueFileDeletion(file);
        }
    }

    // Read again, because CLEAR may have rebuilt the collection.
    page = s.thePages.value(d.pageName, page);
    if (!d.close) {
        // A layout makes the page a floating WINDOW. A page already a WINDOW keeps its old layout,
        // and any other page becomes FRAMESET.
        if (!d.layout.isEmpty()) {
            page.thePageType = QStringLiteral("WINDOW");
            page.theLayout = d.layout;
        } else if (page.thePageType != QLatin1String("WINDOW")) {
            page.thePageType = QStringLiteral("FRAMESET");
        }
        s.thePages.set(d.pageName, page);
        if (page.thePageType == QLatin1String("FRAMESET"))
            raise(QStringLiteral("NAVIGATEFRAME"), page.theName);
        else
            raise(QStringLiteral("FLOATING NAVIGATEPAGE"), page.theName);
    } else if (page.thePageType == QLatin1String("WINDOW")) {
        raise(QStringLiteral("FLOATING CLOSEPAGE"), page.theName);
    }
}
