#pragma once

#include "CommandText.h"
#include "DemoFlow.h"
#include "DemoRules.h"
#include "HostAction.h"
#include "UserStore.h"

#include <QHash>

namespace hostsim {

// One session's way through the demo application.
class DemoConversation
{
public:
    DemoConversation(const DemoFlow &flow, const UserStore &users, DemoRuleStore &rules, QString sessionId);

    // What the host sends once the workstation is greeted.
    HostActions start();
    HostActions onCommand(const QString &text);
    // A command of an external task of this session: rule and report requests.
    HostActions onExternalCommand(const QString &taskId, const QString &text);
    // A page the workstation hands back from a file for a rule; taskId names
    // the task that asked, empty for the session itself.
    HostActions onRuleFromFile(const QString &taskId, const QString &type, const QString &key,
                               const QByteArray &content);
    HostActions onSignOn(const QString &user, const QString &password);
    HostActions onSignOnCancel();
    // A screen with its files and status; empty for an unknown name.
    // A display object that hands the applet a copy of the demo file.
    HostActions appletData(const QString &progId, const QString &file);
    HostActions screen(const QString &name, const QString &status = {});
    // A cue card's values and its record.
    HostActions cueCard(const QString &name);

    const QString &operatorId() const { return m_operator; }
    const QString &currentScreen() const { return m_current; }
    bool stopped() const { return m_stopped; }

private:
    HostActions signOnPrompt(const QString &status);
    HostActions stop();
    // The host's menu file, toolbar set and button file, when the flow has them.
    HostActions tools() const;
    QString lookup(const QString &screen, const QString &name) const;
    // A workflow command (GDOO): "@ISUB" makes an item a sub-item of another.
    HostActions workflow();
    QByteArray readTemplate(const QString &file, const QString &screen) const;

    const DemoFlow &m_flow;
    const UserStore &m_users;
    QString m_sessionId;
    DemoRules m_rules;
    QString m_ruleTask; // the task that last asked for a rule or the editor
    QString m_operator;
    QString m_current;
    CommandText m_lastCommand;
    QString m_fixedCard; // the fixed cue card shown, "" for none
    bool m_stopped = false;
    // Items this session put under another item: item -> its new parent.
    QHash<QString, QString> m_moved;
};

} // namespace hostsim
