#pragma once

#include <QString>
#include <QStringList>

class CommandProcessor;
class CommandServices;
class Session;

// The action codes the workstation carries out itself instead of sending them
// to the host ("ACTN", "HOME", "MENU", "RUN", "XACE", ...).
class LocalActions
{
public:
    // The workbench program in the program directory.
    static constexpr const char *kWorkbenchProgram = "qcwbench";

    LocalActions(CommandServices &services, CommandProcessor &processor)
        : m_services(services), m_processor(processor)
    {
    }

    // True when handled here; false sends the command to the host. flag is
    // passed on to menu commands and comes back changed by toggled items.
    bool LocalAction(Session &session, const QStringList &list, const QString &text, bool &flag);

private:
    void actionWindow(Session &session, const QStringList &list);
    void startWorkbench();

    CommandServices &m_services;
    CommandProcessor &m_processor;
};
