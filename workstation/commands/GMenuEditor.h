#pragma once

#include "core/MenuPageChoice.h"

class CommandServices;
class Session;

// Editing the menu page the host generated from a GMENU file: picks the page,
// then hands its key to the GMENU editor applet, or asks the host for a review.
class GMenuEditor
{
public:
    static constexpr const char *kEditorApplet = "UPDGMENU.CORVAAPPLET";

    explicit GMenuEditor(CommandServices &services) : m_services(services) {}
    void EditGMenu(Session &session);
    // The pages of the session's screen offered for editing: those with a file.
    static QList<MenuPage> menuPages(const Session &session);

private:
    void say(const char *text, const char *title, bool information);

    CommandServices &m_services;
};
