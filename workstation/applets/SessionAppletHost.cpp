/*
 * Keeps one AppletCollection per session, keyed by the session's address and dropped when the
 * session is destroyed, closed or forced out, or its applets are moved away. do_applet_command
 * finds a live applet through testApplet or creates one through AppletClasses; it sets sessionId
 * and objCorva, stores the applet, and only then calls setData and eventNotify. Every walk over a
 * session's applets looks the collection up again before each applet, because an applet may call
 * back and add or remove applets. Applets that leave are queued in m_released and let go on a
 * later event-loop turn, after the call they were in has returned.
 */
#include "SessionAppletHost.h"

#include "AppletsLog.h"
#include "commands/CommandServices.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "dispatch/OutputDispatch.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"

#include <QFile>
#include <QStringDecoder>
#include <QTimer>

namespace {

// Both helpers ignore case, so "WBFORM1" and "wbform1" match alike.
bool startsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool is(const QString &text, const char *word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// An applet's failure never reaches the operator; it is left in the log.
void logFailure(const char *member, const QString &applet, const qc::CallResult &result)
{
    // A successful result logs nothing.
    if (!result.ok())
        qCWarning(lcApplets).noquote() << applet << member << "failed:" << result.error << result.errorString;
}

// The session as the applet's objCorva.
QVariant sessionReference(Session &session)
{
    return QVariant::fromValue<QObject *>(&session);
}

// A status file's text: UTF-8, or Windows-1252 for one brought over from an older installation.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    // A stateful decoder lets hasError report any invalid UTF-8 byte. In that case the same bytes
    // are decoded again as Windows-1252, or as Latin-1 when that codec is unavailable. A file that
    // cannot be opened gives an empty text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

SessionAppletHost::SessionAppletHost(CommandServices &services, AppletClasses &classes, QObject *parent)
    : QObject(parent), m_services(services), m_classes(classes)
{
}

SessionAppletHost::~SessionAppletHost() = default;

AppletCollection &SessionAppletHost::collectionOf(Session &session)
{
    // The collection is created on first use. UniqueConnection keeps the destroyed signal from
    // being connected twice when a collection is dropped and later created again for the same
    // session.
    auto found = m_sessions.find(&session);
    if (found != m_sessions.end())
        return found->second;
    connect(&session, &QObject::destroyed, this, &SessionAppletHost::sessionDestroyed, Qt::UniqueConnection);
    return m_sessions[&session];
}

const AppletCollection *SessionAppletHost::findCollection(const Session &session) const
{
    const auto found = m_sessions.find(&session);
    return found == m_sessions.end() ? nullptr : &found->second;
}

QStringList SessionAppletHost::appletNames(const Session &session) const
{
    const AppletCollection *applets = findCollection(session);
    return applets ? applets->keys() : QStringList();
}

void SessionAppletHost::sessionDestroyed(QObject *session)
{
    // The map key is a const QObject pointer, so the lookup needs no cast to Session and still
    // works while the session is being destroyed.
    const auto found = m_sessions.find(session);
    if (found == m_sessions.end())
        return;
    // Once the collection is out of the map, findCollection returns null for this session, so any
    // walk still in progress stops finding its applets.
    const AppletCollection applets = std::move(found->second);
    m_sessions.erase(found);
    for (const QString &name : applets.keys())
        release(applets.find(name));
}

void SessionAppletHost::release(const qc::Component &applet)
{
    if (applet.isNull())
        return;
    // Only the first release in a turn starts the timer; later releases join the same list.
    // Example: three releases inside one call start one timer, which drops all three handles.
    m_released.append(applet);
    if (m_released.size() == 1) {
        QTimer::singleShot(0, this, [this] {
            // The list is moved out before the handles go, so a release made while they are being
            // dropped starts a new list and a new timer.
            const QList<qc::Component> going = std::move(m_released);
            m_released.clear();
        });
    }
}

void SessionAppletHost::eachApplet(Session &session,
                                   const std::function<void(const QString &, const qc::Component &)> &step)
{
    const AppletCollection *applets = findCollection(session);
    if (!applets)
        return;
    // The names are copied because a step may change the collection's key list.
    const QStringList names = applets->keys();
    for (const QString &name : names) {
        // An applet may leave, or another arrive, inside the step before.
        applets = findCollection(session);
        // A name that was taken out, or whose session collection was dropped, is skipped.
        const qc::Component applet = applets ? applets->find(name) : qc::Component();
        if (!applet.isNull())
            step(name, applet);
    }
}

void SessionAppletHost::storeApplet(Session &session, const qc::Component &theApplet, const QString &szName)
{
    AppletCollection &applets = collectionOf(session);
    // Storing the same handle again releases nothing; a different applet that was under the name
    // is released later.
    const qc::Component before = applets.find(szName);
    applets.store(theApplet, szName);
    if (before != theApplet)
        release(before);
}

qc::Component SessionAppletHost::testApplet(Session &session, const QString &theName)
{
    const AppletCollection *applets = findCollection(session);
    const qc::Component applet = applets ? applets->find(theName) : qc::Component();
    if (applet.isNull())
        return {};
    // Reading sessionId is the liveness test. If the read fails, the applet counts as absent,
    // do_applet_command creates a new one, and storeApplet then replaces and releases the stale
    // one.
    const qc::CallResult alive = applet.property(QStringLiteral("sessionId"));
    if (!alive.ok()) {
        logFailure("sessionId", theName, alive);
        return {};
    }
    return applet;
}

void SessionAppletHost::removeApplet(Session &session, const QString &szName)
{
    auto found = m_sessions.find(&session);
    if (found == m_sessions.end())
        return;
    // take returns a null handle when the name is not stored, and release ignores a null handle.
    release(found->second.take(szName));
}

void SessionAppletHost::do_applet_command(Session &session, const QString &szObject,
                                          const QString &theCommand, const QString &theData)
{
    qc::Component obj = testApplet(session, szObject);
    if (obj.isNull()) {
        // No applet is started only to be closed.
        if (theCommand.contains(QLatin1String("CLOSE"), Qt::CaseInsensitive))
            return;
        // creationFailed tells failures apart by the error code that create puts in this result.
        qc::CallResult failure;
        obj = m_classes.create(szObject, &failure);
        if (obj.isNull()) {
            creationFailed(session, szObject, theCommand, theData, failure);
            return;
        }
    }
    // Failures to set these properties are only logged; the applet still gets its data.
    logFailure("sessionId", szObject, obj.setProperty(QStringLiteral("sessionId"), session.mySessionID()));
    const qc::CallResult held = obj.property(QStringLiteral("objCorva"));
    // objCorva is set only when reading it fails or when the applet holds a different component
    // than this session.
    if (!held.ok() || qc::Component::fromResult(held.value) != qc::Component::fromObject(&session))
        logFailure("objCorva", szObject,
                   obj.setProperty(QStringLiteral("objCorva"), sessionReference(session)));
    // Stored before its data: an applet that leaves from inside setData stays gone.
    storeApplet(session, obj, szObject);
    // Every setData is followed by eventNotify 1 with the applet's name, whether the applet is new
    // or was already stored.
    logFailure("setData", szObject, obj.call(QStringLiteral("setData"), {theCommand, theData}));
    logFailure("eventNotify", szObject, obj.call(QStringLiteral("eventNotify"), {1, szObject}));
}

void SessionAppletHost::creationFailed(Session &session, const QString &szObject, const QString &theCommand,
                                       const QString &theData, const qc::CallResult &failure)
{
    // An unregistered ProgID brings the program forward and tells the operator. Every other
    // failure goes only to the host's error log.
    if (failure.error == qc::kCannotCreate) {
        ShowApp(session, QString());
        m_services.prompter().inform(QStringLiteral("Object ") + szObject + QStringLiteral(" not found!"),
                                     QStringLiteral("QuorCORVA Pro"));
        return;
    }
    // The log text also records whether the session was connected.
    const QString where = session.connected()
                              ? QStringLiteral(" in do_applet_command: ")
                              : QStringLiteral(" in do_applet_command, with a disconnected session: ");
    m_services.host().GEXT(QStringLiteral("$SYSTEM"), QStringLiteral("ERRORLOG:") + failure.errorString +
                                                          u' ' + QString::number(failure.error) + where +
                                                          theCommand + u' ' + theData);
}

QString SessionAppletHost::appletCommand(Session &session, const QString &applet, const QString &command,
                                         const QString &data)
{
    // The match is exact and case-sensitive, so "appletexit" goes to do_applet_command as an
    // ordinary command.
    if (command == QLatin1String("APPLETEXIT"))
        appletExit(session, applet);
    else
        do_applet_command(session, applet, command, data);
    return QString();
}

void SessionAppletHost::appletExit(Session &session, const QString &applet_id)
{
    // The workbench would unlock its menu form for the wizard list; this program has no workbench object.
    if (is(applet_id, kWizardListApplet))
        qCInfo(lcApplets).noquote() << "no workbench to unlock the menu form for" << applet_id;
    // The applet is taken out now but let go only after the call that asked for the exit has
    // returned.
    removeApplet(session, applet_id);
}

bool SessionAppletHost::isAppletActive(Session &session, const QString &applet)
{
    const qc::Component obj = testApplet(session, applet);
    if (obj.isNull())
        return false;
    // A failed call and a false answer both count as inactive.
    const qc::CallResult active = obj.call(QStringLiteral("isActive"));
    logFailure("isActive", applet, active);
    return active.ok() && active.value.toBool();
}

bool SessionAppletHost::closeApplets(Session &session)
{
    const AppletCollection *applets = findCollection(session);
    if (!applets)
        return true;
    const QStringList names = applets->keys();
    // Closing goes from the last stored applet to the first, and each name is looked up again
    // after the previous applet's calls.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString &name = names.at(i);
        applets = findCollection(session);
        const qc::Component applet = applets ? applets->find(name) : qc::Component();
        if (applet.isNull())
            continue;
        // A failing call counts as no refusal.
        const qc::CallResult cancel = applet.call(QStringLiteral("QueryUnload"), {false});
        logFailure("QueryUnload", name, cancel);
        // A true answer from QueryUnload stops the closing: applets already closed stay removed,
        // the rest stay stored, and false is returned.
        if (cancel.ok() && cancel.value.toBool())
            return false;
        logFailure("CloseApplet", name, applet.call(QStringLiteral("CloseApplet")));
        removeApplet(session, name);
    }
    // This drops the emptied collection, and any applet added during the closes is released with
    // it.
    sessionDestroyed(&session);
    return true;
}

void SessionAppletHost::disconnectApplets(Session &session)
{
    // While the session waits on failback, its applets stay open.
    if (session.Waiting_on_failback())
        return;
    eachApplet(session, [](const QString &name, const qc::Component &applet) {
        logFailure("CloseApplet", name, applet.call(QStringLiteral("CloseApplet")));
    });
}

void SessionAppletHost::forceExit(Session &session)
{
    // QueryUnload's answer is not looked at here; every applet is closed regardless.
    eachApplet(session, [](const QString &name, const qc::Component &applet) {
        logFailure("QueryUnload", name, applet.call(QStringLiteral("QueryUnload"), {false}));
        logFailure("CloseApplet", name, applet.call(QStringLiteral("CloseApplet")));
    });
    // Closed once: the disconnect that follows finds none.
    sessionDestroyed(&session);
}

void SessionAppletHost::moveApplets(Session &from, Session &to)
{
    const auto found = m_sessions.find(&from);
    // A move to the same session would erase its collection and build it again; the check leaves
    // everything in place.
    if (found == m_sessions.end() || &from == &to)
        return;
    const AppletCollection moving = std::move(found->second);
    m_sessions.erase(found);
    for (const QString &name : moving.keys())
        collectionOf(to).store(moving.find(name), name);
    for (const QString &name : moving.keys()) {
        const qc::Component applet = moving.find(name);
        logFailure("sessionId", name, applet.setProperty(QStringLiteral("sessionId"), to.mySessionID()));
        logFailure("objCorva", name, applet.setProperty(QStringLiteral("objCorva"), sessionReference(to)));
        // eventNotify 2 carries the new session's current pool here, whereas reconnectionFailed
        // sends the session name.
        logFailure("eventNotify", name, applet.call(QStringLiteral("eventNotify"), {2, to.currentPool()}));
    }
}

void SessionAppletHost::reconnectionFailed(Session &session)
{
    const QString name = session.SessionName();
    eachApplet(session, [&name](const QString &applet, const qc::Component &obj) {
        logFailure("eventNotify", applet, obj.call(QStringLiteral("eventNotify"), {2, name}));
    });
}

void SessionAppletHost::broadcastState(Session &session, const QString &what_state)
{
    eachApplet(session, [&what_state](const QString &name, const qc::Component &applet) {
        // Each applet gets the state as a setData "STATE" command.
        logFailure("setData", name,
                   applet.call(QStringLiteral("setData"), {QStringLiteral("STATE"), what_state}));
    });
}

QString SessionAppletHost::dataFile(const QString &workDir, const QString &szData, QString *refused)
{
    // What a drive letter named on the host's first platform: an absolute path or a file URL.
    if (szData.startsWith(u'/') || startsWith(szData, "file:"))
        return szData;
    // Anything else goes through OutputDispatch::workFile, whose empty result means the name was
    // refused.
    return OutputDispatch::workFile(workDir, szData, QStringLiteral(".txt"), refused);
}

void SessionAppletHost::passAppletData(Session &session, const QString &szObject, const QString &szData)
{
    // The checks run in this order: WBFORM, a refused file, UPDATESTATUS, a file: object, the
    // named windows, and finally an applet that gets a FILE command.
    if (startsWith(szObject, "WBFORM")) {
        // Form data for the workbench object; this program has none to hand it to.
        qCInfo(lcApplets).noquote() << "no workbench to pass form data for" << szObject;
        return;
    }
    QString refused;
    const QString path = dataFile(m_services.state().WorkDir, szData, &refused);
    if (path.isEmpty()) {
        qCWarning(lcApplets).noquote() << "display object data refused for" << szObject << '-' << refused;
        // The refusal and its reason are also shown in the session's status line.
        session.do_gui_command(QStringLiteral("UPDATESTATUS"), QStringLiteral("Data not shown: ") + refused);
        return;
    }
    if (startsWith(szObject, "UPDATESTATUS")) {
        session.do_gui_command(QStringLiteral("UPDATESTATUS"), readText(path));
        return;
    }
    const qsizetype file = szObject.indexOf(QLatin1String("file:"), 0, Qt::CaseInsensitive);
    // "file:" must be followed by something other than spaces; 5 is its length. Example: "DOC
    // file:x" navigates, while "DOC file: " falls through to the checks below.
    if (file >= 0 && !szObject.mid(file + 5).trimmed().isEmpty()) {
        session.do_gui_command(QStringLiteral("NAVIGATEDOC"), szObject + QChar(kFieldSeparator) + path);
        return;
    }
    // Windows of other subsystems: announced, so that a missing one says so.
    if (is(szObject, "ITEMAUDIT") || is(szObject, "MGMT_REPORT_OPERATOR") ||
        is(szObject, "MGMT_REPORT_POINT"))
        m_services.requestWindow(session, szObject.toUpper(), path);
    else if (is(szObject, "MOBILEREFRESH") || is(szObject, "MOBILEUPLOAD"))
        m_services.requestWindow(session, szObject.toUpper());
    else
        do_applet_command(session, szObject, QStringLiteral("FILE"), path);
}

QString SessionAppletHost::ShowApp(Session &session, const QString &theMode)
{
    // leaveEmbeddedMode is asked only in embedded mode; if it returns false, the session is
    // activated as usual.
    if (m_services.state().Embedded && session.manager().leaveEmbeddedMode()) {
        // The main window is there now: the session's screen window follows its
        // display commands. (The rule-file update control is not part of the program.)
        const ScreenSessionState &s = session.screen();
        const QString lastUrl = s.lasturl;
        const QString cuecard = s.LastFixedCuecard;
        const QString menu = s.LastMenu;
        const QString gui = s.LastGui;
        session.do_gui_command(QStringLiteral("NAVIGATE"), lastUrl);
        session.do_gui_command(QStringLiteral("STATE"), QStringLiteral("CONNECTED"));
        // An empty cuecard or menu sends no command, but SETGUI is sent even when empty.
        if (!cuecard.isEmpty())
            session.do_gui_command(QStringLiteral("CUECARD"), cuecard);
        if (!menu.isEmpty())
            session.do_gui_command(QStringLiteral("SETMENU"), menu);
        session.do_gui_command(QStringLiteral("SETGUI"), gui);
        return QString();
    }
    // theMode becomes the window state; creationFailed passes an empty mode.
    session.Activate();
    session.do_gui_command(QStringLiteral("WINDOWSTATE"), theMode);
    return QString();
}
