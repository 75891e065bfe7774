/*
 * Answers the operations that session clients send by name. Execute tries three tables in turn,
 * host exchanges and commands (sendAndAnswer), applet messages (appletAndAnswer) and questions
 * about preferences and the session (questionAndAnswer), and the first that recognises the
 * operation fills the answer. An operation none recognises runs as an operator command, but only
 * when applet_id reads as a flag. Reading and writing files by name goes through ownFile, which
 * limits it to the program, work and session directories. Answers are text: "1"/"0" for success,
 * "TRUE"/"FALSE" or "True"/"False" in some replies, and "" for none.
 */
#include "SessionCommands.h"

#include "CommandProcessor.h"
#include "CommandServices.h"
#include "CommandsLog.h"
#include "HelpViewer.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "files/FileRoutines.h"
#include "files/OwnFilePolicy.h"
#include "hostlink/objQCCOMM.h"
#include "ini/Profile.h"
#include "lists/ListRoutines.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "strings/TextRoutines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// Exact case-insensitive match with no trimming, so " GEXT" matches nothing.
bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString decimal(bool result)
{
    return result ? QStringLiteral("1") : QStringLiteral("0");
}

QString withSlashWhenDirectory(const QString &dir)
{
    // "" unless dir names an existing directory; then a trailing slash is ensured, e.g. "/help"
    // gives "/help/".
    if (dir.isEmpty() || !qc::DirectoryExists(dir))
        return QString();
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QString whenExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

// ISO 8601 with the offset, so a client in another time zone reads the same instant; "" before a connection.
QString sessionStartText(const QDateTime &start)
{
    if (!start.isValid())
        return QString();
    return start.toOffsetFromUtc(start.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

QString SessionCommands::Execute(const QString &operation, const QString &applet_id, const QString &theData)
{
    QString answer;
    if (sendAndAnswer(operation, applet_id, theData, answer) ||
        appletAndAnswer(operation, applet_id, theData, answer) ||
        questionAndAnswer(operation, applet_id, theData, answer))
        return answer;
    // Any other operation is an operator command; applet_id is its submit-mode flag.
    bool isFlag = false;
    // isFlag tells whether applet_id was a flag at all; when not, nothing runs and the answer is
    // "".
    const bool submitMode = CommandProcessor::toFlag(applet_id, &isFlag);
    if (!isFlag)
        return QString();
    return operatorCommand(operation, submitMode, theData);
}

QString SessionCommands::operatorCommand(const QString &text, bool submitMode, const QString &historyArgument)
{
    // Each call builds a fresh CommandProcessor on the shared services; its result code becomes
    // decimal text.
    return QString::number(
        CommandProcessor(m_services).ProcessCommand(m_session, text, submitMode, historyArgument));
}

bool SessionCommands::sendAndAnswer(const QString &op, const QString &applet_id, const QString &theData,
                                    QString &answer)
{
    HostExchange &host = m_services.host();
    if (is(op, "FORCEGEXT") || is(op, "GEXT")) {
        const bool forced = is(op, "FORCEGEXT");
        const bool sent = forced ? host.FORCEGEXT(applet_id, theData) : host.GEXT(applet_id, theData);
        // Exchanges of the active session are the ones the timing tools show.
        Session *active = m_session.manager().activeSession();
        // The exchange is marked only when it targets the active session, and is marked whether or
        // not it was sent.
        if (active && applet_id.compare(active->mySessionID(), Qt::CaseInsensitive) == 0)
            m_services.markExchangeSent(*active, forced);
        answer = decimal(sent);
    } else if (is(op, "GEXT16")) {
        answer = decimal(false); // the 16-bit bridge does not exist here
    } else if (is(op, "SUBMIT")) {
        answer = submit(applet_id, theData);
    } else if (is(op, "NEWCOMMAND")) {
        answer = operatorCommand(theData, false, applet_id);
    } else if (is(op, "SUBMITCOMMAND")) {
        answer = operatorCommand(theData, true, applet_id);
    } else if (is(op, "MENUCOMMAND")) {
        // Here applet_id carries the command text and theData the history argument: "0" becomes
        // "False", anything else "True"; the answer is "1" when ProcessCommand returns nonzero.
        const int result = CommandProcessor(m_services)
                               .ProcessCommand(m_session, applet_id, false,
                                               theData == QLatin1String("0") ? QStringLiteral("False")
                                                                             : QStringLiteral("True"));
        answer = decimal(result != 0);
    } else if (is(op, "NEWWORKBENCHCOMMAND")) {
        // No workbench object can exist here: the command runs as a new command.
        operatorCommand(theData, false, QString());
        answer.clear();
    } else if (is(op, "WINHELP")) {
        // "HELP:" is prefixed only when absent, so "x" and "help:x" both run as help references.
        const QString ref = theData.startsWith(QLatin1String("HELP:"), Qt::CaseInsensitive)
                                ? theData
                                : QStringLiteral("HELP:") + theData;
        answer = operatorCommand(ref, false, QString());
    } else if (is(op, "SETSWITCHES")) {
        const QChar d(0x7f);
        // The character 0x7f separates the fields, and two adjacent separators leave a field
        // empty; theData follows "GUTL;SETSWITCHES;" and the whole goes out as an ordinary GEXT to
        // applet_id.
        const QString text =
            QString(d) + QStringLiteral("f990") + d + QStringLiteral("GMET") + d + QStringLiteral("f991") +
            d + d + QStringLiteral("f992") + d + QStringLiteral("@INPUT") + d + QStringLiteral("f993") + d +
            d + QStringLiteral("@GMETPRM1") + d + QStringLiteral("GUTL;SETSWITCHES;") + theData + d;
        answer = decimal(host.GEXT(applet_id, text));
    } else if (is(op, "WIZARD")) {
        // WIZARD with data ACTN opens the wizard with no action; other data is passed through as
        // the action.
        const QString action = is(theData, "ACTN") ? QString() : theData;
        m_services.requestWindow(m_session, QStringLiteral("ACTIONWIZARD"), action);
        answer.clear();
    } else if (is(op, "HELP")) {
        HelpViewer(m_services).ShowHelp(QStringLiteral("PROHELP.CHM?") + theData);
        answer = QStringLiteral("0");
    } else if (is(op, "WRITELOG")) {
        m_services.comm().LogEvent(m_session.task_id(), applet_id, theData, QString());
        answer.clear();
    } else if (is(op, "LOGCHANGE")) {
        // Only the trace file the connection file names, or one of the workstation's own files.
        const QString named = m_services.prefs().logFile();
        // Accepted when its absolute path equals that of the preferences' log file, or when
        // ownFile resolves it; anything else is ignored with an empty answer. applet_id is read as
        // an integer, nonzero meaning true, and non-numeric text gives false.
        const bool own = (!named.isEmpty() &&
                          QFileInfo(theData).absoluteFilePath() == QFileInfo(named).absoluteFilePath()) ||
                         !ownFile(theData).isEmpty();
        if (own)
            m_services.comm().LogChange(applet_id.trimmed().toInt() != 0, theData);
        answer.clear();
    } else if (is(op, "SETOATOFILE")) {
        m_services.comm().setOaToFile(theData);
        answer.clear();
    } else if (is(op, "SETOAFROMFILE")) {
        const QStringList items = qc::SplitList(theData);
        // Missing items come through as empty strings, since value() returns a default past the
        // end.
        m_services.comm().setOaFromFile(items.value(0), items.value(1), items.value(2), items.value(3));
        answer.clear();
    } else if (is(op, "CURRENTPROJECT")) {
        answer.clear(); // asked of the workbench object, which cannot exist here
    } else if (is(op, "REGISTER")) {
        // Only the applet id WB changes registration; any other id is acknowledged and ignored.
        if (is(applet_id, "WB"))
            m_services.setWorkbenchRegistered(true);
        answer.clear();
    } else if (is(op, "UNREGISTER")) {
        unregister(applet_id);
        answer.clear();
    } else {
        return false;
    }
    return true;
}

void SessionCommands::unregister(const QString &applet_id)
{
    if (!is(applet_id, "WB"))
        return;
    // Clears registration and the session's workbench link and closes the session chooser; in
    // embedded mode the application then exits through MENU|FILE|EXIT.
    m_services.setWorkbenchRegistered(false);
    m_session.setWorkbenchConnected(false);
    m_services.closeSessionChooser(m_session);
    if (m_services.state().Embedded)
        CommandProcessor(m_services)
            .ProcessCommand(m_session, QStringLiteral("MENU|FILE|EXIT"), false, QString());
}

bool SessionCommands::appletAndAnswer(const QString &op, const QString &applet_id, const QString &theData,
                                      QString &answer)
{
    // Forwarding operations answer ""; CLIPBOARD and TableHistory return their own answers early
    // and skip the final clear. VIEWREPORT ignores applet_id and always targets one fixed applet
    // id.
    if (is(op, "APPLETEXIT")) {
        m_services.toApplet(m_session, applet_id, QStringLiteral("APPLETEXIT"), QString());
    } else if (is(op, "LOADDLL")) {
        m_services.toApplet(m_session, applet_id, QStringLiteral("FILE"), theData);
    } else if (is(op, "LOADGDOO")) {
        m_services.toApplet(m_session, applet_id, QStringLiteral("LOADGDOO"), theData);
    } else if (is(op, "PASSDATA")) {
        m_services.toApplet(m_session, applet_id, QStringLiteral("TAGDATA"), theData);
    } else if (is(op, "VIEWREPORT")) {
        m_services.toApplet(m_session, QStringLiteral("QCPLIST.CORVAAPPLET"), QStringLiteral("MSG27"),
                            theData);
    } else if (is(op, "HTMLPRINT")) {
        m_session.do_gui_command(QStringLiteral("FLOATING PRINTHTML"), theData);
    } else if (is(op, "CLIPBOARD")) {
        answer = m_services.clipboardPages().clipboardCommand(m_session, applet_id, theData);
        return true;
    } else if (is(op, "TableHistory")) {
        // The session is recorded as the history session before its table history is read.
        m_services.setHistorySession(m_session);
        answer = m_session.tableHistory();
        return true;
    } else {
        return false;
    }
    answer.clear();
    return true;
}

QString SessionCommands::ownFile(const QString &file) const
{
    const AppState &state = m_services.state();
    // The program directory always comes first, so relative names resolve there; empty work or
    // session directories are left out rather than added as roots.
    QStringList roots{state.ProgramDir};
    if (!state.WorkDir.isEmpty())
        roots << state.WorkDir;
    if (!m_session.SessionDir().isEmpty())
        roots << m_session.SessionDir();
    return OwnFilePolicy(roots).resolve(file.trimmed());
}

QString SessionCommands::getItem(const QString &theData)
{
    const QStringList items = qc::SplitList(theData);
    // theData lists file, section and key; fewer than three items, a file outside the roots or a
    // missing key all give "".
    if (items.size() < 3)
        return QString();
    const QString file = ownFile(items.at(0));
    if (file.isEmpty())
        return QString();
    return zek::Profile::getItem(file, items.at(1), items.at(2)).value_or(QString());
}

QString SessionCommands::setItem(const QString &theData)
{
    const QStringList items = qc::SplitList(theData);
    // Needs file, section, key and value; items.at is reached only when there are four items and
    // the file resolved.
    const QString file = items.size() >= 4 ? ownFile(items.at(0)) : QString();
    const bool written =
        !file.isEmpty() && zek::Profile::setItem(file, items.at(1), items.at(2), items.at(3));
    return written ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool SessionCommands::questionAndAnswer(const QString &op, const QString &applet_id, const QString &theData,
                                        QString &answer)
{
    const AppState &state = m_services.state();
    const Preferences &prefs = m_services.prefs();
    if (is(op, "ClientVersionNumber")) {
        answer = QString::fromLatin1(Session::kClientVersion);
    } else if (is(op, "getData") || is(op, "GQUAACTION")) {
        answer = m_services.host().GetData(applet_id, theData);
    } else if (is(op, "GETITEM")) {
        answer = getItem(theData);
    } else if (is(op, "SETITEM")) {
        answer = setItem(theData);
    } else if (is(op, "HelpDirectory")) {
        answer = withSlashWhenDirectory(prefs.helpHome());
    } else if (is(op, "CorvaHome")) {
        answer = withSlashWhenDirectory(prefs.corvaHome());
    } else if (is(op, "JAVAEDITOR")) {
        answer = whenExists(prefs.javaEditor());
    } else if (is(op, "HTMLEDITOR")) {
        answer = whenExists(prefs.htmlEditor());
    } else if (is(op, "JAVALOCATION")) {
        answer = whenExists(prefs.javaDirectory());
    } else if (is(op, "HTMLDIRECTORY")) {
        answer = whenExists(prefs.openAuthorDirectory());
    } else if (is(op, "RUNJAVA")) {
        answer = prefs.runJavaDebugger() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (is(op, "KeyboardFile")) {
        const QString keymap = prefs.keymapFile();
        // The keymap path is returned when its directory exists, even if the file itself does not.
        answer =
            !keymap.isEmpty() && qc::DirectoryExists(QFileInfo(keymap).absolutePath()) ? keymap : QString();
    } else if (is(op, "Logging")) {
        answer = decimal(prefs.logging());
    } else if (is(op, "SuppressWarnings")) {
        answer = decimal(prefs.suppressWarnings());
    } else if (is(op, "SourceDirectory")) {
        answer = prefs.corvaSource();
    } else if (is(op, "CorvaPath")) {
        answer = state.ProgramDir;
    } else if (is(op, "TempDirectory")) {
        answer = state.WorkDir;
    } else if (is(op, "Offline")) {
        answer = m_session.OffLine() ? QStringLiteral("True") : QStringLiteral("False");
    } else if (is(op, "ServerVersionNumber")) {
        answer = QString::number(m_session.curVersionNum());
    } else if (is(op, "SessionDate")) {
        // The C locale keeps the text independent of the operator's locale: month and day without
        // leading zeros, then the four-digit year.
        answer = QLocale::c().toString(m_session.SessionDate(), QStringLiteral("M/d/yyyy"));
    } else if (is(op, "SessionStart")) {
        answer = sessionStartText(m_session.SessionStart());
    } else if (is(op, "SessionDirectory")) {
        answer = m_session.SessionDir();
    } else if (is(op, "SessionID")) {
        answer = m_session.mySessionID();
    } else if (is(op, "SessionName")) {
        answer = m_session.SessionName();
    } else {
        return false;
    }
    return true;
}

QString SessionCommands::submit(const QString &applet_id, const QString &theData)
{
    // Only the session's own id is accepted, ignoring case; any other gives the text "Invalid
    // session Id" instead of a digit.
    if (applet_id.compare(m_session.mySessionID(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Invalid session Id");
    if (m_session.OffLine())
        return mobileSubmit(theData);
    const bool sent = m_services.host().GEXT(applet_id, theData);
    // The exchange is marked even when GEXT failed; the BUSY state is set only on success.
    m_services.markExchangeSent(m_session, false);
    if (sent)
        m_session.do_gui_command(QStringLiteral("STATE"), QStringLiteral("BUSY"));
    return decimal(sent);
}

QString SessionCommands::mobileFileName(const QString &dateText, const QString &timeText)
{
    // Keeps the time up to its first blank and appends the last two characters, e.g. "1:05:09 PM"
    // gives "1:05:09PM"; date and time are then joined by "_" and passed through SafeFileName.
    const qsizetype blank = timeText.indexOf(u' ');
    const QString time =
        (blank < 0 ? timeText : timeText.left(blank)) + (blank < 0 ? QString() : timeText.right(2));
    return qc::SafeFileName(dateText + u'_' + time);
}

QString SessionCommands::mobileSubmit(const QString &theData)
{
    // Offline submits go into a "mobile" subdirectory of the session directory, created when
    // needed.
    const QString dir = QDir(m_session.SessionDir()).filePath(QStringLiteral("mobile"));
    qc::EnsureDirectory(dir);
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale c = QLocale::c();
    const QString stem = mobileFileName(c.toString(now.date(), QStringLiteral("M/d/yyyy")),
                                        c.toString(now.time(), QStringLiteral("h:mm:ss AP")));
    // Two submits within a second get files of their own: none overwrites another.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + u'_' + QString::number(n);
        QFile f(QDir(dir).filePath(name + QStringLiteral(".txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        // One UTF-8 line per file. On a short write or failed flush the partial file is removed
        // and the answer is ""; otherwise it is "1".
        const QByteArray line = theData.toUtf8() + '\n';
        const bool ok = f.write(line) == line.size() && f.flush();
        f.close();
        if (!ok) {
            qCWarning(lcCommands) << "cannot write" << f.fileName() << ":" << f.errorString();
            f.remove();
        }
        return ok ? QStringLiteral("1") : QString();
    }
    return QString();
}
