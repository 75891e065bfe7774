/*
 * Handles the command codes that the workstation carries out itself instead of sending to the
 * host. LocalAction matches the code in the first list item without regard to case and returns
 * true when it took the command. It returns false for unknown codes, for MENU or RUN without a
 * first parameter, for STOP, for TRY with any other parameter, and for RULE/GFLM without an
 * answer. Most codes become window requests or applet commands on CommandServices. MENU and XACE
 * go back through the owning CommandProcessor.
 */
#include "LocalActions.h"

#include "CommandProcessor.h"
#include "CommandServices.h"
#include "HelpViewer.h"
#include "MenuCommands.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"

#include <QFileInfo>

namespace {

bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool LocalActions::LocalAction(Session &session, const QStringList &list, const QString &text, bool &flag)
{
    Q_UNUSED(text)
    const QString code = list.value(0).trimmed();
    const QString p1 = list.value(1);
    const QString p2 = list.value(2);

    if (is(code, "ACTN")) {
        actionWindow(session, list);
        return true;
    }
    if (is(code, "CACH")) {
        m_services.requestWindow(session, QStringLiteral("CACHEREVIEW"), QString());
        return true;
    }
    if (is(code, "CLIP")) {
        // The clipboard load goes to the manager's active session, which may differ from this one;
        // with none active, nothing loads but the code still counts as taken.
        Session *active = session.manager().activeSession();
        if (active)
            active->Execute(QStringLiteral("CLIPBOARD"), QString(), QStringLiteral("LOAD_DLL||"));
        return true;
    }
    if (is(code, "GHIE") || is(code, "OHIE")) {
        m_services.requestWindow(session, QStringLiteral("HIERARCHY"),
                                 is(code, "GHIE") ? QStringLiteral("POINT") : QStringLiteral("OPERATOR"));
        return true;
    }
    if (is(code, "GOTOWB")) {
        if (m_services.workbenchRegistered())
            m_services.requestWindow(session, QStringLiteral("WORKBENCH"), QStringLiteral("SHOWAPP"));
        else
            startWorkbench();
        return true;
    }
    if (is(code, "GSYE")) {
        QString data;
        // Up to three parameters, stopping at the first empty one: "A", "", "C" gives "|A".
        for (int i = 1; i <= 3 && !list.value(i).isEmpty(); ++i)
            data += u'|' + list.value(i);
        m_services.toApplet(session, QStringLiteral("qcsysevents.corvaapplet"), QStringLiteral("FILE"), data);
        return true;
    }
    if (is(code, "HLPS")) {
        HelpViewer(m_services).ShowHelp(QStringLiteral("help:R535.HLP"));
        return true;
    }
    if (is(code, "HOME")) {
        session.do_gui_command(QStringLiteral("HOME"), QString());
        return true;
    }
    if (is(code, "IFND")) {
        m_services.requestWindow(session, QStringLiteral("FIND"), QString());
        return true;
    }
    if (is(code, "MENU")) {
        if (p1.trimmed().isEmpty())
            return false;
        MenuCommands(m_services, m_processor).MenuCommand(session, p1, p2, flag);
        return true;
    }
    if (is(code, "RULE") || is(code, "GFLM")) {
        QStringList parameters;
        // Always exactly four uppercased parameters, with empty ones past the end of the list.
        for (int i = 1; i <= 4; ++i)
            parameters << list.value(i).toUpper();
        // Taken only when the rule form layer returns a value.
        return m_services.ruleForms().ruleFormMethod(session, parameters).has_value();
    }
    if (is(code, "RUN")) {
        if (p1.isEmpty())
            return false;
        ProgramRunner(m_services.launcher(), m_services.prompter(), m_services.prefs()).run(p1, p2);
        return true;
    }
    if (is(code, "STOP")) {
        // The POOLTEST parameter keeps the session in its pool; either way STOP is reported as not
        // taken.
        if (!is(p1, "POOLTEST"))
            session.setInPool(false);
        return false;
    }
    if (is(code, "TRY")) {
        if (!is(p1, "FAILBACK"))
            return false;
        session.TryPrimaryPool();
        return true;
    }
    if (is(code, "XACE")) {
        const QChar x(kFieldSeparator);
        QString again;
        // The code is dropped and the rest is rebuilt as a command that opens and closes with the
        // separator: "XACE", "A", "B" becomes X A X B X, with the flag passed on as "True" or
        // "False".
        for (qsizetype i = 1; i < list.size(); ++i)
            again += x + list.at(i);
        again += x;
        m_processor.ProcessCommand(session, again, false,
                                   flag ? QStringLiteral("True") : QStringLiteral("False"));
        return true;
    }
    return false;
}

void LocalActions::actionWindow(Session &session, const QStringList &list)
{
    AppState &state = m_services.state();
    // No command access ends silently, while mobile mode below tells the operator why.
    if (state.NoCommandAccess)
        return;
    QString action = list.value(1);
    // A first parameter equal to the code itself counts as no action.
    if (action.compare(QLatin1String("ACTN"), Qt::CaseInsensitive) == 0)
        action.clear();
    if (m_services.isMobileDisplay(session)) {
        m_services.prompter().inform(
            QStringLiteral("Sorry, no commands can be completed while in mobile mode"));
        return;
    }
    // The window reads "@ACTION" and "@PRM1".."@PRM4" from the active child's form itself.
    const bool wizard = m_services.prefs().viewing().actionWizard;
    m_services.requestWindow(
        session, wizard ? QStringLiteral("ACTIONWIZARD") : QStringLiteral("ACTIONCOMPLETER"), action);
}

void LocalActions::startWorkbench()
{
    // The workbench is the program directory's own program, as at start-up.
    AppState &state = m_services.state();
    // ProgramDir is joined without adding a separator, so it must already end with one.
    const QString program = state.ProgramDir + QLatin1String(kWorkbenchProgram);
    // A missing program, one that is not executable, or one that fails to start all get the same
    // message.
    if (QFileInfo(program).isExecutable() && m_services.launcher().startProgram(program, {}))
        return;
    m_services.prompter().inform(QStringLiteral("The workbench cannot be started: this workstation has no "
                                                "workbench program (%1).")
                                     .arg(program),
                                 QString(), Prompter::Icon::Information);
}
