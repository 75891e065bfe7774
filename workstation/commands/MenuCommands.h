#pragma once

#include <QString>

class CommandProcessor;
class CommandServices;
class Session;

// The workstation's built-in menu commands ("FILE"/"EXIT", "TOOLS"/"LOGGING",
// "WINDOWS"/"TILE", ...).
class MenuCommands
{
public:
    static const char *const kMobileSorry;

    MenuCommands(CommandServices &services, CommandProcessor &processor)
        : m_services(services), m_processor(processor)
    {
    }

    // flag is in and out: a toggled item returns its new state.
    void MenuCommand(Session &session, const QString &menu, const QString &item, bool &flag);

private:
    void fileMenu(Session &session, const QString &item);
    void editMenu(Session &session, const QString &item);
    void toolsMenu(Session &session, const QString &item, bool &flag);
    void mobileMenu(Session &session, const QString &item);
    bool signedOn(Session &session);
    bool sorryWhenMobile(Session &session);
    void inform(const QString &text, const QString &title, int icon);

    CommandServices &m_services;
    CommandProcessor &m_processor;
};
