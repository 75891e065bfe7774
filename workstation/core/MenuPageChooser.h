#pragma once

#include "MenuPageChoice.h"

class Session;

// The selection window of menu editing: the operator picks one of the
// screen's pages to edit or to review, or cancels.
class MenuPageChooser
{
public:
    virtual ~MenuPageChooser() = default;
    virtual MenuPageChoice chooseMenuPage(Session &session, const QList<MenuPage> &pages) = 0;
};
