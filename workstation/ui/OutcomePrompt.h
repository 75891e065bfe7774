#pragma once

#include "connections/Outcome.h"
#include "core/Prompter.h"

// Shows an outcome's message, if it has one, as a message box with one button.
inline void showOutcome(Prompter &prompter, const qcws::Outcome &outcome)
{
    if (!outcome.hasMessage())
        return;
    Prompter::Icon icon = Prompter::Icon::None;
    switch (outcome.icon) {
    case qcws::MessageIcon::None:
        break;
    case qcws::MessageIcon::Information:
        icon = Prompter::Icon::Information;
        break;
    case qcws::MessageIcon::Warning:
        icon = Prompter::Icon::Warning;
        break;
    case qcws::MessageIcon::Error:
        icon = Prompter::Icon::Critical;
        break;
    }
    prompter.inform(outcome.text, outcome.title, icon);
}
