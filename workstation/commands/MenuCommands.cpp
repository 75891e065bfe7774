/*
 * Carries out the workstation's built-in MENU commands. MenuCommand matches the menu name and then
 * the item, ignoring case and surrounding blanks, and either handles the item in place or hands it
 * to fileMenu, editMenu, toolsMenu or mobileMenu. Most actions go out through the shared
 * CommandServices (window requests, host exchanges, prompts, the launcher, preferences), through
 * the Session or its manager, or back through CommandProcessor for the trace toggle. The caller's
 * flag is read and written only by the toggling Tools items, so it must hold that item's current
 * state before the call. An unknown item of a known menu does nothing; only an unknown menu
 * produces an error prompt.
 */
#include "MenuCommands.h"

#include "CommandProcessor.h"
#include "CommandServices.h"
#include "GMenuEditor.h"
#include "HostCommandText.h"
#include "SourceImages.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

// Shown by sorryWhenMobile whenever an item that needs the host is chosen while the session is
// offline.
const char *const MenuCommands::kMobileSorry =
    "Sorry, that action cannot be performed during mobile processing.";

namespace {

// Trims only the first argument before a case-insensitive compare, so " exit " matches "EXIT", but
// b must already be exact.
bool is(const QString &a, const char *b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Emulates Ctrl+key on whichever widget has keyboard focus, so Copy, Cut and Paste act through
// that widget's own shortcut handling. With no focus widget the item does nothing. Press and
// release are delivered synchronously, in that order.
void sendKeystroke(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(focus, &press);
    QApplication::sendEvent(focus, &release);
}

bool configurationWindowOpen()
{
    // topLevelWidgets needs a widget application; in a core-only instance the answer is simply
    // false, so the configuration window can then be requested.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w->windowTitle() == QLatin1String("QuorCORVA Configuration"))
            return true;
    }
    return false;
}

} // namespace

// icon arrives as an int and is cast back to Prompter::Icon, so callers pass
// int(Prompter::Icon::...).
void MenuCommands::inform(const QString &text, const QString &title, int icon)
{
    m_services.prompter().inform(text, title, static_cast<Prompter::Icon>(icon));
}

// Returns true, after telling the operator, when the session is offline, and the caller then skips
// its action; online it returns false with no prompt.
bool MenuCommands::sorryWhenMobile(Session &session)
{
    if (!session.OffLine())
        return false;
    inform(QString::fromLatin1(kMobileSorry), QString(), int(Prompter::Icon::None));
    return true;
}

// Checks in order that the session is connected and that the host's ZCXOPER value for it is not
// empty; the first failure prompts the operator and returns false, so at most one message is
// shown.
bool MenuCommands::signedOn(Session &session)
{
    if (!session.connected()) {
        inform(QStringLiteral("You must connect to a session first."), QString(), int(Prompter::Icon::None));
        return false;
    }
    if (m_services.host().GetData(session.mySessionID(), QStringLiteral("ZCXOPER")).isEmpty()) {
        inform(QStringLiteral("You must log on first."), QString(), int(Prompter::Icon::None));
        return false;
    }
    return true;
}

void MenuCommands::MenuCommand(Session &session, const QString &menu, const QString &item, bool &flag)
{
    if (is(menu, "FILE")) {
        fileMenu(session, item);
    } else if (is(menu, "EDIT")) {
        editMenu(session, item);
    } else if (is(menu, "TOOLS")) {
        toolsMenu(session, item, flag);
    } else if (is(menu, "PREF")) {
        if (is(item, "USER")) {
            m_services.requestWindow(session, QStringLiteral("USERPREFERENCES"), QString());
        } else if (is(item, "WA")) {
            // Only one configuration window may be open; the test is by its window title, not by a
            // stored pointer.
            if (configurationWindowOpen())
                inform(QStringLiteral("Another QuorCORVA Configuration window is already open!"), QString(),
                       int(Prompter::Icon::Warning));
            else
                m_services.requestWindow(session, QStringLiteral("CONFIGURATION"), QString());
        }
    } else if (is(menu, "MOBILE")) {
        mobileMenu(session, item);
    } else if (is(menu, "HELP")) {
        if (is(item, "ABOUT"))
            m_services.requestWindow(session, QStringLiteral("ABOUT"), QString());
    } else if (is(menu, "SESSION")) {
        // Choosing the current session's own entry does nothing; otherwise the first session of
        // the same manager whose task id matches, ignoring case, is activated, and no match does
        // nothing.
        if (item.compare(session.task_id(), Qt::CaseInsensitive) == 0)
            return;
        for (Session *other : session.manager().sessions()) {
            if (other->task_id().compare(item, Qt::CaseInsensitive) == 0) {
                other->do_gui_command(QStringLiteral("ACTIVATE"), QString());
                break;
            }
        }
    } else if (is(menu, "EDITHTML")) {
        GMenuEditor(m_services).EditGMenu(session);
    } else if (is(menu, "WINDOWS")) {
        // Only CASCADE and TILE pass, and the item is sent trimmed and upper-cased, e.g. " tile"
        // becomes "TILE".
        if (is(item, "CASCADE") || is(item, "TILE"))
            session.do_gui_command(QStringLiteral("WINDOWSTATE"), item.trimmed().toUpper());
    } else {
        inform(QStringLiteral("Not a properly structured MENU command."), QStringLiteral("Error"),
               int(Prompter::Icon::None));
    }
}

void MenuCommands::fileMenu(Session &session, const QString &item)
{
    if (is(item, "EXIT")) {
        session.manager().setAboutToExit(true);
        m_services.requestExit();
    } else if (is(item, "OPEN")) {
        // OPEN and the Mobile menu's CONNECT request the same selection window, told ONLINE here
        // and OFFLINE there.
        m_services.requestWindow(session, QStringLiteral("CONNECTSELECTION"), QStringLiteral("ONLINE"));
    } else if (is(item, "PRINTSETUP")) {
        m_services.printerSetup(session);
    }
    // "PRINT" went through the 16-bit bridge, which does not exist here: nothing.
}

void MenuCommands::editMenu(Session &session, const QString &item)
{
    if (is(item, "COPY")) {
        sendKeystroke(Qt::Key_C);
    } else if (is(item, "CUT")) {
        sendKeystroke(Qt::Key_X);
    } else if (is(item, "PASTE")) {
        sendKeystroke(Qt::Key_V);
    } else if (is(item, "SCRATCHPAD") || is(item, "SCRATCH PAD")) {
        m_services.requestWindow(session, QStringLiteral("SCRATCHPAD"), QString());
    } else if (is(item, "SNAPSHOT")) {
        session.do_gui_command(QStringLiteral("FLOATING SNAPSHOT"), QString());
    } else if (is(item, "REFRESH")) {
        // REFRESH works from preferences and the prompter alone; the session is not used.
        SourceImages(m_services.prefs(), m_services.prompter()).CopySourceImages();
    }
}

void MenuCommands::toolsMenu(Session &session, const QString &item, bool &flag)
{
    AppState &state = m_services.state();
    if (is(item, "COMMRESET")) {
        // COMMRESET forces a host exchange carrying a bare CMND command, unless the session is
        // offline.
        if (!sorryWhenMobile(session))
            m_services.host().FORCEGEXT(session.mySessionID(),
                                        HostCommandText::command({QStringLiteral("CMND")}));
    } else if (is(item, "EDITHTML")) {
        GMenuEditor(m_services).EditGMenu(session);
    } else if (is(item, "LOGGING")) {
        // flag is the message log's current state: true asks to CLOSE, false to OPEN, and the flag
        // is flipped afterwards so the caller's check mark follows.
        m_services.requestWindow(session, QStringLiteral("MESSAGELOG"),
                                 flag ? QStringLiteral("CLOSE") : QStringLiteral("OPEN"));
        flag = !flag;
    } else if (is(item, "OPERTREE") || is(item, "POINTTREE")) {
        const bool oper = is(item, "OPERTREE");
        // Both hierarchy views need the host's ZCXAPP value to be exactly "R"; otherwise the
        // prompt and its title name the view asked for and nothing opens.
        if (m_services.host().GetData(session.mySessionID(), QStringLiteral("ZCXAPP")) !=
            QLatin1String("R")) {
            inform(oper
                       ? QStringLiteral("You must be in the Resource context to view the operator hierarchy.")
                       : QStringLiteral("You must be in the Resource context to view the point hierarchy."),
                   oper ? QStringLiteral("Operator Hierarchy") : QStringLiteral("Point Hierarchy"),
                   int(Prompter::Icon::None));
            return;
        }
        m_services.requestWindow(session, QStringLiteral("HIERARCHY"),
                                 oper ? QStringLiteral("OPERATOR") : QStringLiteral("POINT"));
    } else if (is(item, "TIMING")) {
        if (sorryWhenMobile(session))
            return;
        const Preferences &prefs = m_services.prefs();
        if (prefs.logging()) {
            // The log viewer is the program directory's own; the log file and help are arguments.
            QStringList arguments{prefs.logFile()};
            // Arguments are the log file, then "-h" and the help path when a help home is set;
            // helpHome and ProgramDir are joined by plain concatenation, so each must already end
            // with a separator.
            if (!prefs.helpHome().isEmpty())
                arguments << QStringLiteral("-h") << prefs.helpHome() + QStringLiteral("prohelp.chm");
            const QString viewer = state.ProgramDir + QStringLiteral("Quorlog");
            // When no executable viewer exists in the program directory nothing happens and no
            // prompt is given.
            if (QFileInfo(viewer).isExecutable())
                m_services.launcher().startProgram(viewer, arguments);
        } else {
            inform(QStringLiteral(
                       "You must be writing to a log file.\r\nSelect menu Preferences|Configuration.\r\n"
                       "Goto Logging tab, specify a log file and check 'Log all messages ...' box."),
                   QString(), int(Prompter::Icon::Warning));
        }
    } else if (is(item, "WFTRACE")) {
        if (sorryWhenMobile(session))
            return;
        // Unlike LOGGING, flag flips before use: false on entry sends YZG2, true on entry sends
        // -YZG2, as a non-submit command with NO_HISTORY as its history argument.
        flag = !flag;
        m_processor.ProcessCommand(session,
                                   flag ? QStringLiteral("GUTL|SETSWITCHES|YZG2")
                                        : QStringLiteral("GUTL|SETSWITCHES|-YZG2"),
                                   false, QStringLiteral("NO_HISTORY"));
    } else if (is(item, "WIZARD")) {
        if (!sorryWhenMobile(session))
            m_services.requestWindow(session, QStringLiteral("ACTIONWIZARD"), QString());
    }
}

void MenuCommands::mobileMenu(Session &session, const QString &item)
{
    if (is(item, "CONNECT")) {
        m_services.requestWindow(session, QStringLiteral("CONNECTSELECTION"), QStringLiteral("OFFLINE"));
        return;
    }
    // REFRESH, REFRESHALL and UPLOAD map to window names; any other item leaves window null, and
    // because signedOn is only consulted for a mapped item, an unknown item never prompts.
    const char *window = is(item, "REFRESH")      ? "CACHESYNC"
                         : is(item, "REFRESHALL") ? "CACHESYNCALL"
                         : is(item, "UPLOAD")     ? "UPLOAD"
                                                  : nullptr;
    if (window && signedOn(session))
        m_services.requestWindow(session, QString::fromLatin1(window), QString());
}
