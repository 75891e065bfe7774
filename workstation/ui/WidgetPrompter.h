#pragma once

#include "core/Prompter.h"

// Prompts as message boxes.
class WidgetPrompter : public Prompter
{
public:
    Answer ask(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
};
