/*
 * Runs one session's dialogue with the demo application that a DemoFlow describes. start sends the
 * version values, the stylesheet and the sign-on prompt. onCommand parses each command and holds
 * everything except STOP behind sign-on. After sign-on it follows the flow's action table from the
 * current screen. screen builds a page's files and ZFHFORM records and updates m_current, which
 * the next onCommand uses to resolve actions. screen and cueCard share m_fixedCard so that a fixed
 * card can be closed later. Once stop or onSignOnCancel sets m_stopped, the command and sign-on
 * handlers answer nothing.
 */
#include "DemoConversation.h"

#include "DemoReports.h"
#include "HostSimLog.h"
#include "ScreenRenderer.h"
#include "protocol/WireFormat.h"

#include <QDir>
#include <QFile>

namespace hostsim {

DemoConversation::DemoConversation(const DemoFlow &flow, const UserStore &users, DemoRuleStore &rules,
                                   QString sessionId)
    : m_flow(flow), m_users(users), m_sessionId(std::move(sessionId)), m_rules(rules, m_sessionId)
{
}

HostActions DemoConversation::start()
{
    // ZCXOPER starts empty. onSignOn sets it and stop clears it again.
    HostActions actions{HostAction::value(QStringLiteral("ZCXMAJOR"), m_flow.major),
                        HostAction::value(QStringLiteral("ZCXMINOR"), m_flow.minor),
                        HostAction::value(QStringLiteral("ZCXAPP"), m_flow.applicationName),
                        HostAction::value(QStringLiteral("ZCXOPER"), QString())};
    // The screens' stylesheet sits beside them in the work directory.
    if (QFile css(QDir(m_flow.folder).filePath(QStringLiteral("demo.css"))); css.open(QIODevice::ReadOnly))
        actions.append(HostAction::file(QStringLiteral("demo.css"), css.readAll()));
    actions += signOnPrompt(QString());
    return actions;
}

HostActions DemoConversation::signOnPrompt(const QString &status)
{
    // With signOnByRequest, an optional status comes first and is followed by the request for the
    // workstation's sign-on dialog. Otherwise the sign-on screen is shown with status as its
    // status text.
    if (m_flow.signOnByRequest) {
        HostActions actions;
        if (!status.isEmpty())
            actions.append(HostAction::status(status));
        actions.append(HostAction::signOnRequest());
        return actions;
    }
    return screen(m_flow.signOnScreen, status);
}

HostActions DemoConversation::onCommand(const QString &text)
{
    // After a stop nothing is answered, not even another STOP.
    if (m_stopped)
        return {};
    m_lastCommand = CommandText::parse(text);
    const QString action = m_lastCommand.action();
    // STOP is honoured even before anyone signs on.
    if (action == QLatin1StringView("STOP"))
        return stop();
    // A user field and a password field are both needed. Each may be the "@" name or the f5p1/f6p1
    // field, in any mix, such as @OPER-ID with f6p1.
    const bool signOnFields =
        (m_lastCommand.has(QStringLiteral("@OPER-ID")) || m_lastCommand.has(QStringLiteral("f5p1"))) &&
        (m_lastCommand.has(QStringLiteral("@PASSWORD")) || m_lastCommand.has(QStringLiteral("f6p1")));
    if (m_operator.isEmpty()) {
        if (!signOnFields)
            return signOnPrompt(QStringLiteral("Please sign on first."));
        // When both forms are present, the "@" field wins.
        const QString user = m_lastCommand.has(QStringLiteral("@OPER-ID"))
                                 ? m_lastCommand.value(QStringLiteral("@OPER-ID"))
                                 : m_lastCommand.value(QStringLiteral("f5p1"));
        const QString password = m_lastCommand.has(QStringLiteral("@PASSWORD"))
                                     ? m_lastCommand.value(QStringLiteral("@PASSWORD"))
                                     : m_lastCommand.value(QStringLiteral("f6p1"));
        return onSignOn(user, password);
    }
    // GDOO is handled apart from the action table, whatever the current screen.
    if (action == QLatin1StringView("GDOO"))
        return workflow();
    // An empty action code is treated as ENTR. The lookup tries the current screen's table first,
    // then the global one.
    const std::optional<DemoAction> target = m_flow.action(m_current, action.isEmpty() ? "ENTR" : action);
    if (!target)
        return {HostAction::status(m_flow.unknownActionStatus.arg(action))};
    if (target->stop)
        return stop();
    HostActions actions;
    // The applet's file and record come before any cue card and before the next screen.
    if (!target->applet.isEmpty())
        actions = appletData(target->applet, target->appletFile);
    if (!target->cueCard.isEmpty()) {
        actions += cueCard(target->cueCard);
        // Only the card: the screen stays.
        if (target->next.isEmpty()) {
            if (!target->status.isEmpty())
                actions.append(HostAction::status(target->status));
            return actions;
        }
    }
    // If next names no known screen, screen returns nothing. Only the applet and card actions go
    // out, and m_current stays as it was.
    return actions + screen(target->next, target->status);
}

HostActions DemoConversation::onExternalCommand(const QString &taskId, const QString &text)
{
    if (m_stopped)
        return {};
    // Report data only for a session someone signed on to.
    if (m_operator.isEmpty())
        return {forTask(HostAction::status(QStringLiteral("ERROR: sign on first.")), taskId)};
    // Rules are tried first. m_ruleTask remembers the asking task so that a page returned later
    // with no task id answers that task.
    if (std::optional<HostActions> rule = m_rules.answer(text, taskId)) {
        m_ruleTask = taskId;
        return *rule;
    }
    // Otherwise the report reader answers, and it is handed m_moved, the moves this session has
    // made.
    return DemoReports(m_flow.folder, m_flow.reports).answer(text, taskId, m_moved);
}

HostActions DemoConversation::workflow()
{
    const QString verb = m_lastCommand.value(QStringLiteral("f991")).trimmed().toUpper();
    const QString item = m_lastCommand.value(QStringLiteral("f992")).trimmed().toUpper();
    const QString parent = m_lastCommand.value(QStringLiteral("f993")).trimmed().toUpper();
    // Only @ISUB is supported. Any other verb is echoed, cut to 20 characters.
    if (verb != QLatin1StringView("@ISUB"))
        return {HostAction::status(
            QStringLiteral("Workflow %1 is not available in the demo.").arg(verb.left(20)))};
    // An item never goes under itself, nor into a loop of moves.
    bool loop = item.isEmpty() || parent.isEmpty() || item == parent;
    QString up = parent;
    for (int step = 0; !loop && step < 1000 && m_moved.contains(up); ++step) {
        up = m_moved.value(up);
        loop = up == item;
    }
    if (loop)
        return {HostAction::status(
            QStringLiteral("Work item %1 cannot go under %2.").arg(item.left(20), parent.left(20)))};
    // Inserting replaces any earlier parent of item.
    m_moved.insert(item, parent);
    return {HostAction::status(
        QStringLiteral("Work item %1 is now a sub-item of %2.").arg(item.left(20), parent.left(20)))};
}

HostActions DemoConversation::onRuleFromFile(const QString &taskId, const QString &type, const QString &key,
                                             const QByteArray &content)
{
    // Unlike the other handlers, this one still sends an error status after a stop.
    if (m_stopped || m_operator.isEmpty())
        return {HostAction::status(QStringLiteral("ERROR: sign on first."))};
    // A page named for the session itself answers the task that opened the editor.
    return m_rules.pageReturned(taskId.isEmpty() ? m_ruleTask : taskId, type, key, content);
}

HostActions DemoConversation::onSignOn(const QString &user, const QString &password)
{
    if (m_stopped)
        return {};
    // A failed check prompts again with the failure status, and m_operator stays empty.
    if (!m_users.verify(user, password))
        return signOnPrompt(m_flow.signOnFailedStatus);
    // The stored id is trimmed, although verify was given the untrimmed text.
    m_operator = user.trimmed();
    HostActions actions{HostAction::value(QStringLiteral("ZCXOPER"), m_operator)};
    // The tools (menu, toolbar, buttons) are sent before the first screen after sign-on.
    actions += tools();
    actions += screen(m_flow.afterSignOn);
    return actions;
}

HostActions DemoConversation::onSignOnCancel()
{
    // Cancelling only stops the session and sends STOP; ZCXOPER is not resent.
    m_stopped = true;
    return {HostAction::status(QStringLiteral("STOP"))};
}

HostActions DemoConversation::stop()
{
    m_stopped = true;
    m_operator.clear();
    // The empty ZCXOPER value goes before the STOP status.
    return {HostAction::value(QStringLiteral("ZCXOPER"), QString()),
            HostAction::status(QStringLiteral("STOP"))};
}

HostActions DemoConversation::appletData(const QString &progId, const QString &file)
{
    // The workstation finds the file by its name in the work directory, with ".txt".
    const QString stem = m_sessionId + QStringLiteral("_applet");
    QFile f(QDir(m_flow.folder).filePath(file));
    const QByteArray content = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return {HostAction::file(stem + QStringLiteral(".txt"), content),
            HostAction::record(QStringLiteral("ZFHFORM"), QStringLiteral("GVBOBJECT=") + progId, stem)};
}

HostActions DemoConversation::tools() const
{
    if (!m_flow.tools)
        return {};
    const DemoTools &t = *m_flow.tools;
    const auto content = [&](const QString &file) {
        QFile f(QDir(m_flow.folder).filePath(file));
        // A missing tool file gives empty content instead of an error.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString gace = QStringLiteral("GACEDATA");
    HostActions actions;
    if (!t.menuFile.isEmpty()) {
        const QString menu = m_sessionId + QStringLiteral("_menu.ptp");
        actions << HostAction::file(menu, content(t.menuFile))
                << HostAction::record(gace, QStringLiteral("MENU"), QStringLiteral("MENUFILE:") + menu);
    }
    // The workstation reads the button file as the value of BUTTONS + ".txt" in its work directory.
    const QString buttons = t.buttonFile.isEmpty() ? QString() : m_sessionId + QStringLiteral("_buttons");
    if (!buttons.isEmpty())
        actions << HostAction::file(buttons + QStringLiteral(".txt"), content(t.buttonFile));
    // The MENU CHANGE record comes last, after every tool value and file.
    actions << HostAction::value(QStringLiteral("TOOLBARNAME"), t.toolbarName)
            << HostAction::value(QStringLiteral("TOOLBAR"), t.toolbar)
            << HostAction::value(QStringLiteral("BUTTONS"), buttons)
            << HostAction::record(gace, QStringLiteral("MENU"), QStringLiteral("CHANGE"));
    return actions;
}

QString DemoConversation::lookup(const QString &screenName, const QString &name) const
{
    // Names resolve in this order: the screen's fill map, then the last command's fields, then the
    // built-in names. Any other name becomes "".
    if (const DemoScreen *s = m_flow.screen(screenName); s && s->fill.contains(name))
        return s->fill.value(name);
    if (m_lastCommand.has(name))
        return m_lastCommand.value(name);
    if (name == QLatin1StringView("OPERATOR"))
        return m_operator;
    if (name == QLatin1StringView("SESSIONID"))
        return m_sessionId;
    if (name == QLatin1StringView("APPLICATION"))
        return m_flow.applicationName;
    return {};
}

QByteArray DemoConversation::readTemplate(const QString &file, const QString &screenName) const
{
    QFile f(QDir(m_flow.folder).filePath(file));
    // A missing template logs a warning and yields a placeholder page naming the file,
    // HTML-escaped, so a screen is still sent.
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcHostSim) << "missing demo file" << f.fileName();
        return QByteArrayLiteral("<html><body>Missing demo file ") + file.toHtmlEscaped().toUtf8() +
               QByteArrayLiteral("</body></html>");
    }
    return renderTemplate(f.readAll(), [&](const QString &name) { return lookup(screenName, name); });
}

HostActions DemoConversation::screen(const QString &name, const QString &status)
{
    const DemoScreen *s = m_flow.screen(name);
    if (!s)
        return {};
    // m_current changes only for a known screen.
    m_current = name;
    const QString sep(qcproto::kFieldSeparator);
    // For session "S1" and screen "main" the page is "S1_main.htm", and a frame "left" becomes
    // "S1_main_left.htm".
    const QString stem = m_sessionId + u'_' + name;
    HostActions actions{HostAction::file(stem + QStringLiteral(".htm"), readTemplate(s->file, name))};
    if (!s->frameset) {
        actions.append(HostAction::record(QStringLiteral("ZFHFORM"), QStringLiteral("ZFHHTML"), stem));
    } else {
        const QString framesetHtml = QString::fromUtf8(readTemplate(s->frameset->file, name));
        const QString framesetItem = QStringLiteral("FRAMESET:") + s->frameset->name;
        // The record data is the stem, "SESSION", "FRAMESET:" plus the name, the frameset HTML and
        // two empty items, joined by the protocol's field separator.
        actions.append(HostAction::record(QStringLiteral("ZFHFORM"), QStringLiteral("ZFHHTML"),
                                          stem + sep + QStringLiteral("SESSION") + sep + framesetItem + sep +
                                              framesetHtml + sep + sep));
        // QMap iterates by key, so the frames go out in the order of their names.
        for (auto it = s->frameset->frames.begin(); it != s->frameset->frames.end(); ++it) {
            const QString frameStem = stem + u'_' + it.key();
            actions.append(
                HostAction::file(frameStem + QStringLiteral(".htm"), readTemplate(it.value(), name)));
            actions.append(
                HostAction::record(QStringLiteral("ZFHFORM"), QStringLiteral("ZFHHTML"),
                                   frameStem + sep + it.key() + sep + framesetItem + sep + sep + sep));
        }
    }
    // A screen with its own card shows it. A screen without one closes a pending fixed card, once,
    // and then forgets it.
    if (!s->cueCard.isEmpty()) {
        actions += cueCard(s->cueCard);
    } else if (!m_fixedCard.isEmpty()) {
        actions.append(HostAction::record(QStringLiteral("CUECARD"), m_fixedCard, QStringLiteral("CLOSE")));
        m_fixedCard.clear();
    }
    // A status passed in replaces the screen's own status text.
    const QString shown = status.isEmpty() ? s->status : status;
    if (!shown.isEmpty())
        actions.append(HostAction::status(shown));
    return actions;
}

HostActions DemoConversation::cueCard(const QString &name)
{
    // An unknown card name gives no values but still produces the SHOW record.
    const QMap<QString, QString> fields = m_flow.cueCards.value(name);
    HostActions actions;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        actions.append(HostAction::value(name + u'.' + it.key(), it.value()));
    actions.append(HostAction::record(QStringLiteral("CUECARD"), name, QStringLiteral("SHOW")));
    // FIXED matches "Y" in any case. Remembering the card lets the next screen without a card
    // close it.
    if (fields.value(QStringLiteral("FIXED")).compare(QLatin1StringView("Y"), Qt::CaseInsensitive) == 0)
        m_fixedCard = name;
    return actions;
}

} // namespace hostsim
