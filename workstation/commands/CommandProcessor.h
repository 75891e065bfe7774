#pragma once

#include <QString>
#include <QStringList>

class CommandServices;
class Session;

// Operator commands: decides whether the workstation handles a command text
// itself (a window, a program, help, a setting) or sends it to the host as a
// host command or submit text, keeping the history and the busy queue.
class CommandProcessor
{
public:
    // Commands that re-enter command processing ("XACE", "QUOR:") stop here.
    static constexpr int kMaxDepth = 16;

    explicit CommandProcessor(CommandServices &services) : m_services(services) {}

    // 1 when sent, queued or handled here; 0 when refused or failed. "HELP:"
    // answers the history argument as a number, "MENU:" and "MENU" the flag.
    int ProcessCommand(Session &session, const QString &text, bool submitMode,
                       const QString &historyArgument);

    // "True" or a non-zero number is true; "False" or zero false; anything
    // else is no flag (ok false, result false).
    static bool toFlag(const QString &text, bool *ok = nullptr);

private:
    int process(Session &session, const QString &text, bool submitMode, const QString &historyArgument);
    // The prefixed forms; true when one of them finished the command.
    bool prefixed(Session &session, QString &text, const QString &historyArgument, int &result);
    void captureSignOn(Session &session, const QString &submitText);
    void recordHistory(Session &session, const QStringList &list, const QString &hostText,
                       const QStringList &secrets);
    int send(Session &session, const QString &hostText);

    CommandServices &m_services;
    int m_depth = 0;
};
