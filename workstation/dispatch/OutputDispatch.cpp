/*
 * Polls the host library for each session's output and routes each record by its kind to screens,
 * status, cue cards, system events, menu definitions, DLL calls or applet data. poll walks the
 * manager's sessions, pollSession takes one record or else sends the session's pending command,
 * and dispatch picks the handler by the record's kind and object. Handlers can run code that
 * closes the very session they work on, so QPointer guards are checked after such calls before the
 * session is touched again. File names the host sends are checked to be plain names inside the
 * work directory before anything is read or shown.
 */
#include "OutputDispatch.h"

#include "WorkDirWriter.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/AppletHost.h"
#include "core/Prompter.h"
#include "dll32/DllCallDescription.h"
#include "dyncall/DynamicCaller.h"
#include "files/OwnFilePolicy.h"
#include "hostlink/objQCCOMM.h"
#include "menus/ServerDefinitions.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "sessions/SessionParts.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>

OutputDispatch::OutputDispatch(AppState &state, objQCCOMM &comm, MgrMain &manager, Prompter &prompter,
                               QObject *parent)
    : QObject(parent), m_state(state), m_comm(comm), m_manager(manager), m_prompter(prompter)
{
}

void OutputDispatch::poll()
{
    // A handler may close sessions: walk a copy and check each is still there.
    const QList<Session *> sessions = m_manager.sessions();
    for (Session *s : sessions) {
        // A session that an earlier handler in this pass closed is no longer in the manager's list
        // and is skipped; offline sessions, those without a task ID and those waiting to stop are
        // not polled either.
        if (!m_manager.sessions().contains(s) || s->OffLine() || s->task_id().isEmpty() ||
            s->WaitingForStop())
            continue;
        pollSession(*s);
    }
}

// Does at most one thing per tick, in this order: dispatch a waiting record, else send the pending
// command, else broadcast READY once when the session asked for it.
void OutputDispatch::pollSession(Session &session)
{
    QPointer<Session> guard(&session);
    const QString text = m_comm.GetData(session.task_id(), QString());
    if (!text.isEmpty()) {
        dispatch(session, OutputRecord::parse(text));
        return;
    }
    if (!session.PendingCommand().isEmpty()) {
        // The pending command is cleared only when GEXT succeeds, so a refused send is tried again
        // on the next tick.
        if (m_comm.GEXT(session.mySessionID(), session.PendingCommand()))
            session.setPendingCommand({});
        return;
    }
    if (guard && session.bSetReady()) {
        session.broadcastState(QStringLiteral("READY"));
        session.setSetReady(false);
    }
}

void OutputDispatch::dispatch(Session &session, const OutputRecord &r)
{
    // The first ZFHFORM for a session not yet connected, with a session ID longer than four
    // characters, marks the connection as established and records that ID before the form itself
    // is handled.
    if (r.kind == QLatin1String("ZFHFORM") && !session.connected() && r.sessionId.size() > 4) {
        m_manager.connectionEstablished(session);
        session.setSuppressPrompt(false);
        session.UpdateConnection(r.sessionId);
    }

    if (r.kind == QLatin1String("ZFHFORM")) {
        screenRecord(session, r);
    } else if (r.kind == QLatin1String("ZFHSTATUS")) {
        statusRecord(session, r);
    } else if (r.kind == QLatin1String("ZFHSOSTATUS")) {
        m_manager.DisplaySOMessage(&session, r.data);
    } else if (r.kind == QLatin1String("CORVACOMMAND")) {
        Q_EMIT hostCommand(&session, r.object);
    } else if (r.kind == QLatin1String("CUECARD")) {
        // Showing a cue card runs GETDATA and display commands that may close the session, so
        // READY is flagged only if it is still there.
        QPointer<Session> guard(&session);
        ShowServerCueCard(session, r.object, r.data);
        if (guard)
            session.setSetReady(true);
    } else if (r.kind == QLatin1String("SYEV")) {
        // Each line is both kept in the session's system events and signalled for the system
        // events window.
        for (const QString &line : systemEventLines(r.data)) {
            session.systemEvents().add(line);
            Q_EMIT systemEvent(line);
        }
    } else if (r.kind == QLatin1String("GACEDATA")) {
        serverDefinitions(session, r);
    } else if (r.kind == QLatin1String("GQUAPOP")) {
        Q_EMIT unhandled(&session, r);
        // Besides the unhandled signal, hosts below version 1.4 need the task unlocked and the
        // screen set back to READY here.
        if (session.curVersionNum() < 1.4) {
            m_comm.GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("UNLOCK:") + session.task_id());
            session.do_gui_command(QStringLiteral("STATE"), QStringLiteral("READY"));
        }
    } else {
        // Kinds in this list are announced as unhandled for other layers; any other kind is
        // dropped without a word.
        static const QStringList known = {
            QStringLiteral("TIMER"),    QStringLiteral("WFTRACE"),  QStringLiteral("WFTRACECPAG"),
            QStringLiteral("CPAG"),     QStringLiteral("GQUA"),     QStringLiteral("GQUAHIER"),
            QStringLiteral("GQUALIST"), QStringLiteral("GQUAGOAL"), QStringLiteral("GEXT16")};
        if (known.contains(r.kind))
            Q_EMIT unhandled(&session, r);
    }
}

void OutputDispatch::ShowServerCueCard(Session &session, const QString &name, const QString &command)
{
    ScreenSessionState &s = session.screen();
    // Any command but CLOSE (case and outer blanks ignored) shows the card: floating and homed
    // unless its FIXED value answers "Y", fixed otherwise, with its name remembered for a later
    // CLOSE.
    if (command.trimmed().compare(QLatin1String("CLOSE"), Qt::CaseInsensitive) != 0) {
        const QString fixed = session.Execute(QStringLiteral("GETDATA"), name, QStringLiteral("FIXED"));
        if (fixed.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0) {
            session.do_gui_command(QStringLiteral("FLOATING CUECARD"), name);
            session.do_gui_command(QStringLiteral("HOME"), name);
        } else {
            session.do_gui_command(QStringLiteral("CUECARD"), name);
            s.LastFixedCuecard = name;
        }
        return;
    }
    // Closing always closes the floating card; the fixed card only when this name is the one last
    // shown fixed, and then the remembered name is cleared.
    session.do_gui_command(QStringLiteral("FLOATING CUECARDCLOSE"), name);
    if (name == s.LastFixedCuecard) {
        session.do_gui_command(QStringLiteral("CUECARDCLOSE"), name);
        s.LastFixedCuecard.clear();
    }
}

void OutputDispatch::serverDefinitions(Session &session, const OutputRecord &r)
{
    // The text is the record's data; a record that carries it as its object is read the same.
    const QString text = r.data.trimmed().isEmpty() ? r.object : r.data;
    // The reader captures the session ID as a copy, so file lookups do not go through the session
    // object.
    const QString id = session.mySessionID();
    // Menu files the host names are read from the authoring folder, the work
    // directory (where the host library writes the files it sends) and the program directory.
    const ServerDefinitions definitions(
        [this, id](const QString &name) { return m_comm.GetData(id, name); },
        {session.manager().parts().prefs.openAuthorDirectory(), m_state.WorkDir, m_state.ProgramDir});
    QPointer<Session> guard(&session);
    // The steps come back as a list and are carried out in order, stopping once one has closed the
    // session; CloseApplet steps send CLOSE to the named applet, all others are display commands
    // named by their target.
    for (const ServerDefinitions::Step &step : definitions.ShowServerDefinitions(text)) {
        if (!guard)
            return;
        if (step.kind == ServerDefinitions::Step::Kind::CloseApplet)
            m_manager.applets().appletCommand(session, step.target, QStringLiteral("CLOSE"), step.data);
        else
            session.do_gui_command(step.target, step.data);
    }
}

void OutputDispatch::screenRecord(Session &session, const OutputRecord &r)
{
    // A "GVBOBJECT=" anywhere in the object, case ignored, sends the data to the applet named
    // right after it (10 is the length of "GVBOBJECT="). Example: "x GVBOBJECT=Grid1;y" gives
    // "Grid1", as the name stops at the first character outside letters, digits and ?$/\:. Without
    // a name the record is handled as below.
    const qsizetype gvb = r.object.indexOf(QLatin1String("GVBOBJECT="), 0, Qt::CaseInsensitive);
    if (gvb >= 0) {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9?$/\\\\:.]+"));
        const QRegularExpressionMatch m = name.match(r.object.mid(gvb + 10));
        if (m.hasMatch()) {
            Q_EMIT appletData(&session, m.captured(0), r.data);
            if (r.object.contains(QLatin1String("file:///")))
                session.broadcastState(QStringLiteral("READY"));
            return;
        }
    }
    const QString &object = r.object;
    if (object == QLatin1String("ZFHHTML")) {
        // The data is a screen name, optionally followed by a directive that begins at the first
        // field separator; the directive keeps that separator and is appended to the file path for
        // SHOWSERVERPAGE.
        const qsizetype sep = r.data.indexOf(QChar(kFieldSeparator));
        const QString name = sep < 0 ? r.data : r.data.left(sep);
        const QString directive = sep < 0 ? QString() : r.data.mid(sep);
        QString refused;
        const QString file = screenFile(m_state.WorkDir, name, &refused);
        if (file.isEmpty()) {
            // The host named a file it may not: say so, show nothing, and go on.
            m_comm.LogEvent(session.task_id(), object, QStringLiteral("REFUSED"), refused);
            session.do_gui_command(QStringLiteral("UPDATESTATUS"),
                                   QStringLiteral("Screen not shown: ") + refused);
            // As after a shown screen, hosts below 1.4 still get READY flagged.
            if (session.curVersionNum() < 1.4)
                session.setSetReady(true);
            return;
        }
        if (session.AutoSignOn()) {
            // Only a recognised sign-on screen is answered with the stored password.
            QFile f(file);
            const QString html = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            // A sign-on screen is answered with the stored sign-on instead of being shown; auto
            // sign-on is switched off so the next screen is shown, and the transaction counts as
            // finished.
            if (Session::isSignOnScreen(html)) {
                m_comm.GEXT(session.mySessionID(), session.signOnSubmit());
                session.setAutoSignOn(false);
                m_manager.setTransactionInProcess(false);
                return;
            }
        }
        session.do_gui_command(QStringLiteral("SHOWSERVERPAGE"), file + directive);
        // Embedded, the page is shown first and then read again to see whether a sign-on dialog is
        // needed.
        if (m_state.Embedded)
            embeddedSignOn(session, file);
    } else if (object == QLatin1String("ZPDCMND") || object == QLatin1String("YPDCMND") ||
               object == QLatin1String("ZPDCMNU") || object == QLatin1String("YPDCMNU")) {
        // Command and menu forms are left to other layers through the unhandled signal.
        Q_EMIT unhandled(&session, r);
    } else if (object == QLatin1String("ZPDMDSPH")) {
        session.do_gui_command(QStringLiteral("UPDATESTATUS"),
                               QStringLiteral("Old style HTML GMENUs (ZFHFORM=ZPDMDSPH) are not supported."));
    } else if (object == QLatin1String("DLL32")) {
        // DLL32 and applet data return here without flagging READY, unlike the screens and notices
        // above.
        dllCall(session, r.data);
        return;
    } else {
        Q_EMIT appletData(&session, object, r.data);
        return;
    }
    // Hosts below 1.4 get READY flagged after a shown screen, command or menu form, or the
    // old-style menu notice.
    if (session.curVersionNum() < 1.4)
        session.setSetReady(true);
}

QString OutputDispatch::screenFile(const QString &workDir, const QString &name, QString *refused)
{
    return workFile(workDir, name, QStringLiteral(".htm"), refused);
}

QString OutputDispatch::workFile(const QString &workDir, const QString &name, const QString &extension,
                                 QString *refused)
{
    // The host library's rule for the files it writes, and one name only: no folder.
    std::optional<QString> why = qccomm::WorkDirWriter::checkName(name);
    // A reason from checkName takes precedence; a forward slash refuses the name even where
    // checkName allows it, so subfolders of the work directory cannot be named either.
    if (!why && name.contains(u'/'))
        why = QStringLiteral("not a plain file name");
    const QString file = workDir + u'/' + name + extension;
    // A link may not lead out of the work directory either.
    if (!why && OwnFilePolicy({workDir}).resolve(file).isEmpty())
        why = QStringLiteral("file name leaves the work directory");
    if (!why)
        return file;
    // Example: name "a/b" gives refused "not a plain file name: a/b" and an empty result.
    if (refused)
        *refused = *why + QStringLiteral(": ") + name;
    return QString();
}

void OutputDispatch::dllCall(Session &session, const QString &stem)
{
    // Libraries only from the program directory and by plain file name: the host names them.
    zek::DynamicCaller caller(zek::LibraryLocator({m_state.ProgramDir}));
    // The result text is shown as status whether the call worked or not.
    const QString result = qc::RunServerDllCall(m_state.WorkDir, stem, caller);
    // The status text stays as callers know it; why the call failed goes to the trace.
    if (!caller.errorString().isEmpty())
        m_comm.LogEvent(session.task_id(), QStringLiteral("DLL32"), result, caller.errorString());
    session.do_gui_command(QStringLiteral("UPDATESTATUS"), result);
}

void OutputDispatch::embeddedSignOn(Session &session, const QString &file)
{
    QFile f(file);
    // A page that cannot be read or is not a sign-on screen is left as shown.
    if (!f.open(QIODevice::ReadOnly) || !Session::isSignOnScreen(QString::fromUtf8(f.readAll()))) {
        return;
    }
    QString user = session.userid();
    QString password;
    QPointer<Session> guard(&session);
    // The dialog can run other code while open, so the session may be gone when it returns; the
    // user field starts with the session's stored user ID.
    const bool ok = m_manager.askSignOn(false, &user, &password);
    if (!guard)
        return;
    // Accepted, the entered user and password are stored on the session and submitted; cancelled,
    // a fixed STOP submit is sent instead.
    if (ok) {
        session.setUserid(user);
        session.setPassword(password);
        m_comm.GEXT(session.mySessionID(), session.signOnSubmit());
    } else {
        m_comm.GEXT(session.mySessionID(), QStringLiteral("|ZFHFORM|ZFHHTML|f990|STOP|"));
    }
}

QStringList OutputDispatch::systemEventLines(const QString &data)
{
    // Example: "A\r\n\r\nB\r\n" splits into "A", "", "B", "" and the blank last piece is dropped,
    // giving three lines; empty data gives no lines.
    QStringList lines = data.split(QStringLiteral("\r\n"));
    // Every piece before a line end counts, even an empty one; the rest only when it holds text.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

void OutputDispatch::statusRecord(Session &session, const OutputRecord &r)
{
    // Every status record flags READY; texts starting with "@ZQUOR_" are not shown as status.
    session.setSetReady(true);
    if (!r.data.startsWith(QLatin1String("@ZQUOR_")))
        session.do_gui_command(QStringLiteral("UPDATESTATUS"), r.data);
    // A status of exactly "STOP" means the host ended the session, and the manager is told after
    // the text was shown.
    if (r.data == QLatin1String("STOP"))
        hostEndedSession(session);
}

void OutputDispatch::hostEndedSession(Session &session)
{
    m_manager.hostStopped(session);
}
