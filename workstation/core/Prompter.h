#pragma once

#include <QString>

// Every message box and question of the program goes through a Prompter, so
// that tests answer them instead of blocking on a window.
class Prompter
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Critical,
        Question
    };
    enum class Buttons
    {
        Ok,
        OkCancel,
        YesNo,
        YesNoCancel
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No
    };

    virtual ~Prompter() = default;

    // An empty title stands for the program's default title.
    virtual Answer ask(const QString &text, const QString &title, Icon icon, Buttons buttons) = 0;

    void inform(const QString &text, const QString &title = QString(), Icon icon = Icon::None)
    {
        ask(text, title, icon, Buttons::Ok);
    }
};
