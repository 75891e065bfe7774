#pragma once

#include "Prompter.h"

#include <QList>
#include <QTextStream>

// Answers prompts without a window: each is recorded (and, given a device,
// written as a line), and answered from a queue or with the first button.
// Used by tests and by unattended runs.
class RecordingPrompter : public Prompter
{
public:
    struct Prompt
    {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };

    explicit RecordingPrompter(QIODevice *log = nullptr) : m_log(log) {}

    Answer ask(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        prompts.append({text, title, icon, buttons});
        if (m_log) {
            QTextStream(m_log) << "prompt: " << (title.isEmpty() ? QStringLiteral("QCpro") : title) << ": "
                               << text << '\n';
        }
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
    }

    QList<Prompt> prompts;
    QList<Answer> answers;

private:
    QIODevice *m_log;
};
