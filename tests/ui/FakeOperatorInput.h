#pragma once

#include "ui/OperatorInput.h"

#include <QList>
#include <QStringList>

// Answers the dialogs' questions from queues, as the operator would have typed
// or chosen; an empty queue cancels. Each question is recorded.
class FakeOperatorInput : public OperatorInput
{
public:
    std::optional<QString> askText(QWidget *, const QString &prompt, const QString &) override
    {
        asked << prompt;
        return take(texts);
    }
    std::optional<QString> chooseFile(QWidget *, const QString &start, const QStringList &filters) override
    {
        asked << QStringLiteral("file from ") + start + QStringLiteral(" as ") + filters.value(0);
        return take(files);
    }
    std::optional<QString> chooseDirectory(QWidget *, const QString &start) override
    {
        asked << QStringLiteral("directory from ") + start;
        return take(directories);
    }

    QStringList texts;
    QStringList files;
    QStringList directories;
    QStringList asked;

private:
    static std::optional<QString> take(QStringList &queue)
    {
        if (queue.isEmpty())
            return std::nullopt;
        return queue.takeFirst();
    }
};
