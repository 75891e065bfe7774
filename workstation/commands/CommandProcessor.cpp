/*
 * Decides what becomes of an operator command. Prefixed forms are handled first, after "QUOR:" and
 * "XACE:" are unwrapped. Next, bracketed fields take form values, and a local action may claim the
 * command. Otherwise host text is built, plain or as submit text, and sign-on fields are captured.
 * The text is then queued if the session is busy, recorded in history with secrets masked, and
 * sent with GEXT. ProcessCommand is the only entry; its depth counter limits re-entry through
 * actions that call back into it.
 */
#include "CommandProcessor.h"

#include "BrowserWindow.h"
#include "CommandServices.h"
#include "HelpViewer.h"
#include "HostCommandText.h"
#include "LocalActions.h"
#include "MenuCommands.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "lists/ListRoutines.h"
#include "sessions/Session.h"

#include <algorithm>

namespace {

// The field separator that host text is built from and closed with.
const QChar X(kFieldSeparator);
const QString kPendingAction = QStringLiteral("PENDING_ACTION:");
const QString kNoHistory = QStringLiteral("NO_HISTORY");

bool startsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Increments on entry and decrements on every return path, including the early return past
// kMaxDepth.
struct DepthGuard
{
    explicit DepthGuard(int &depth) : m_depth(++depth) {}
    ~DepthGuard() { --m_depth; }
    int &m_depth;
};

} // namespace

// For example, " TRUE " gives true; "2.5" true; "0" false with ok true; "yes" false with ok false.
bool CommandProcessor::toFlag(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool number = false;
    const double value = t.toDouble(&number);
    const bool isTrue = t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    const bool isFalse = t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    if (ok)
        *ok = number || isTrue || isFalse;
    return isTrue || (number && value != 0);
}

int CommandProcessor::ProcessCommand(Session &session, const QString &text, bool submitMode,
                                     const QString &historyArgument)
{
    DepthGuard guard(m_depth);
    // The depth is raised before the check, so the 17th nested call returns 0 without processing.
    if (m_depth > kMaxDepth)
        return 0;
    return process(session, text, submitMode, historyArgument);
}

bool CommandProcessor::prefixed(Session &session, QString &text, const QString &historyArgument, int &result)
{
    // "QUOR:" and "XACE:" unwrap in a loop, so a long chain of them costs no stack.
    while (text.size() >= 5) {
        // text is a reference: whatever "QUOR:"/"XACE:" unwrapping happened stays in it when no
        // handler finishes, and process goes on with that text.
        if (startsWith(text, "NETSCAPE:")) {
            BrowserWindow(m_services).BrowserWindowCommand(text.mid(9));
            result = 1;
            return true;
        }
        if (startsWith(text, "FILE:")) {
            const QString rest = text.mid(5);
            // An absolute path starts with "/", which is no separator here: "|" separates.
            const QStringList items = qc::SplitList(rest.startsWith(u'/') ? u'|' + rest : rest);
            ProgramRunner runner(m_services.launcher(), m_services.prompter(), m_services.prefs());
            // With fewer than two items, the whole remainder is the program and no argument is
            // passed.
            if (items.size() >= 2)
                runner.open(items.at(0), items.at(1));
            else
                runner.open(rest, QString());
            result = 1;
            return true;
        }
        if (startsWith(text, "HELP:")) {
            HelpViewer(m_services).ShowHelp(text.mid(5));
            bool ok = false;
            const int number = historyArgument.trimmed().toInt(&ok);
            // HELP reports the history argument as a number, and 0 when it is not one.
            result = ok ? number : 0;
            return true;
        }
        if (startsWith(text, "HTTP:")) {
            session.do_gui_command(QStringLiteral("NAVIGATE"), text);
            result = 1;
            return true;
        }
        if (startsWith(text, "MENU:")) {
            const QStringList items = qc::SplitList(text.mid(5));
            bool flag = toFlag(historyArgument);
            MenuCommands(m_services, *this).MenuCommand(session, items.value(0), items.value(1), flag);
            // The result follows the flag as it stands after MenuCommand returns.
            result = flag ? 1 : 0;
            return true;
        }
        if (startsWith(text, "QUOR:")) {
            text = text.mid(5);
            continue;
        }
        if (startsWith(text, "XACE:")) {
            const QString rest = text.mid(5);
            if (is(rest, "PRINT")) {
                // Printing went through the 16-bit bridge, which does not exist here.
                result = 0;
                return true;
            }
            // "XACE:DOAI" becomes "AIX" and any other remainder is unwrapped, then the loop looks
            // again for a prefix.
            text = is(rest, "DOAI") ? QStringLiteral("AIX") : rest;
            continue;
        }
        // No prefix matched: false, leaving the command to the rest of process.
        break;
    }
    return false;
}

int CommandProcessor::process(Session &session, const QString &commandText, bool submitMode,
                              const QString &historyArgument)
{
    // An empty command does nothing.
    if (commandText.isEmpty())
        return 0;
    QString text = commandText;
    QString history = historyArgument;

    // A posted form: its fields wait for the host text, the action is the command.
    bool posted = false;
    bool blankAction = false;
    QString formText;
    // For example, history "PENDING_ACTION:SAVE" makes "SAVE" the command and keeps the incoming
    // text as the form's fields. A blank action keeps the form text as the host text and skips
    // prefixes, bracket fields and local actions.
    if (const qsizetype at = history.indexOf(kPendingAction, 0, Qt::CaseInsensitive); at >= 0) {
        posted = true;
        const QString action = history.mid(at + kPendingAction.size());
        formText = text;
        blankAction = action.trimmed().isEmpty();
        if (!blankAction)
            text = action;
    }

    // The prefixed forms ("NETSCAPE:", "FILE:", "HELP:", "HTTP:", "MENU:", "QUOR:", "XACE:").
    int result = 0;
    if (!(posted && blankAction) && prefixed(session, text, history, result))
        return result;

    // Fields in brackets take the form's values.
    QStringList secrets; // passwords now standing outside their own fields
    if (!(posted && blankAction) && text.contains(u'[') && text.contains(u']')) {
        // A posted form's fields are the current ones; otherwise the shown form is read.
        const QString current = posted ? formText : m_services.screenForms().submitString(session, QString());
        // Every password moved out of its field is masked in the host trace before anything can be
        // sent or logged.
        text = HostCommandText::replaceFields(text, current, &secrets);
        for (const QString &secret : std::as_const(secrets))
            m_services.host().maskInTrace(secret);
    }

    // The command list and the local actions; a posted form's fields are never read as a command list.
    QStringList list = posted && blankAction ? QStringList() : qc::SplitList(text);
    QString code = list.value(0);
    LocalActions local(m_services, *this);
    bool flag = toFlag(history);
    if (!list.isEmpty() && local.LocalAction(session, list, text, flag))
        return is(code, "MENU") ? (flag ? 1 : 0) : 1;

    // The host text.
    QString hostText;
    if (posted && blankAction) {
        hostText = formText;
    } else if (posted) {
        // For example, form text "a" gives commandPart + X + "a" + X; form text already starting
        // with X is not given a second one.
        hostText = HostCommandText::commandPart(list) + (formText.startsWith(X) ? formText : X + formText);
        if (!hostText.endsWith(X))
            hostText += X;
    } else {
        hostText = HostCommandText::command(list);
    }

    // Submit mode: the shown form's fields join the command.
    static const QStringList plainCodes = {QStringLiteral("BACK"), QStringLiteral("CMND"),
                                           QStringLiteral("NEXT"), QStringLiteral("PAGF"),
                                           QStringLiteral("PAGB")};
    // These codes move through pages or send a plain command, so they never carry the shown form's
    // fields.
    if (plainCodes.contains(code, Qt::CaseInsensitive))
        submitMode = false;
    if (submitMode) {
        if (!posted) {
            const QString frameText = m_services.screenForms().submitString(session, history);
            // The read form ends with its last value, which may be empty: the
            // closing separator goes after it.
            hostText = HostCommandText::commandPart(list) + frameText + X;
        }
        // Sign-on capture must see the final submit text, since it reads the field values out of
        // it.
        hostText = HostCommandText::makeSubmit(hostText);
        captureSignOn(session, hostText);
        bool fromActionFields = false;
        // A command found inside the submit text replaces the list, so local actions and history
        // see what the form asked for.
        const QStringList fromForm = HostCommandText::historyList(hostText, &fromActionFields);
        if (!fromForm.isEmpty()) {
            list = fromForm;
            code = list.value(0);
        }
        if (fromActionFields)
            history = kNoHistory;
        if (!fromForm.isEmpty() && !code.isEmpty() && local.LocalAction(session, list, hostText, flag))
            return is(code, "MENU") ? (flag ? 1 : 0) : 1;
    }

    // While the session is busy one command waits.
    if (m_services.isBusy(session)) {
        // Only one command waits per session; a second one while busy is refused with 0.
        if (!session.PendingCommand().isEmpty())
            return 0;
        session.setPendingCommand(hostText);
        return 1;
    }

    // Without a connection the operator chooses one.
    if (session.mySessionID().isEmpty()) {
        // Nothing is sent; the operator's choice of connection comes through the requested window.
        m_services.requestWindow(session, QStringLiteral("CONNECTSELECTION"), QStringLiteral("ONLINE"));
        return 0;
    }

    // The history.
    if (history.compare(kNoHistory, Qt::CaseInsensitive) != 0)
        recordHistory(session, list, hostText, secrets);

    // The exchange.
    return send(session, hostText);
}

// Reads the two sign-on layouts ("@OPER-ID"/"@PASSWORD", or "f5p1"/"f6p1") into the session.
// Submit text with neither leaves the session as it was.
void CommandProcessor::captureSignOn(Session &session, const QString &submitText)
{
    using HostCommandText::fieldValue;
    using HostCommandText::hasField;
    if (hasField(submitText, QStringLiteral("@PASSWORD"))) {
        session.setUserid(fieldValue(submitText, QStringLiteral("@OPER-ID")));
        session.setPassword(fieldValue(submitText, QStringLiteral("@PASSWORD")));
    } else if (hasField(submitText, QStringLiteral("f5p1"))) {
        session.setUserid(fieldValue(submitText, QStringLiteral("f5p1")));
        session.setPassword(fieldValue(submitText, QStringLiteral("f6p1")));
    } else {
        return;
    }
    if (session.userid().trimmed().compare(QLatin1String("STOP"), Qt::CaseInsensitive) == 0) {
        // The operator signs off: nothing to sign on with again, no failover.
        session.setUserid({});
        session.setPassword({});
        session.setInPool(false);
    }
}

void CommandProcessor::recordHistory(Session &session, const QStringList &list, const QString &hostText,
                                     const QStringList &secrets)
{
    AppState &state = m_services.state();
    // No history without command access, an empty list, or an operator value ("ZCXOPER") from the
    // host.
    if (state.NoCommandAccess || list.isEmpty())
        return;
    if (m_services.host().GetData(session.mySessionID(), QStringLiteral("ZCXOPER")).isEmpty())
        return;
    // A sign-on never goes into the history file: it holds the password.
    if (HostCommandText::hasSecretField(hostText))
        return;
    // History always takes exactly five items: extra ones are dropped and missing ones padded with
    // empty strings.
    QStringList items = list.mid(0, 5);
    while (items.size() < 5)
        items << QString();
    for (QString &item : items) {
        // An item equal to the session's password, or containing any password taken from bracket
        // fields, is stored as stars.
        const bool secret =
            (!session.Password().isEmpty() && item == session.Password()) ||
            std::any_of(secrets.begin(), secrets.end(), [&](const QString &s) { return item.contains(s); });
        if (secret)
            item = QStringLiteral("********");
    }
    m_services.setHistorySession(session);
    session.add_history_command(items.at(0), items.at(1), items.at(2), items.at(3), items.at(4));
}

int CommandProcessor::send(Session &session, const QString &hostText)
{
    const bool sent = m_services.host().GEXT(session.mySessionID(), hostText);
    // The exchange is marked as sent, not forced, even when GEXT failed; only the busy state and
    // the beep depend on success.
    m_services.markExchangeSent(session, false);
    if (sent)
        session.do_gui_command(QStringLiteral("STATE"), QStringLiteral("BUSY"));
    else
        m_services.soundBeep();
    return sent ? 1 : 0;
}
