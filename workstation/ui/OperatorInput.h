#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The small questions the preference and connection dialogs ask beyond
// message boxes: a name, a file, a directory. Tests answer them instead of
// opening modal windows.
class OperatorInput
{
public:
    virtual ~OperatorInput() = default;

    // The typed text; nothing when cancelled.
    virtual std::optional<QString> askText(QWidget *parent, const QString &prompt, const QString &title) = 0;
    // A file chosen starting at `start`; the first filter is chosen. Nothing when cancelled.
    virtual std::optional<QString> chooseFile(QWidget *parent, const QString &start,
                                              const QStringList &filters) = 0;
    // A directory chosen starting at `start`; nothing when cancelled.
    virtual std::optional<QString> chooseDirectory(QWidget *parent, const QString &start) = 0;
};

class Prompter;

// The real windows: an input box, the file dialog and the directory chooser.
class WidgetOperatorInput : public OperatorInput
{
public:
    explicit WidgetOperatorInput(Prompter &prompter) : m_prompter(prompter) {}

    std::optional<QString> askText(QWidget *parent, const QString &prompt, const QString &title) override;
    std::optional<QString> chooseFile(QWidget *parent, const QString &start,
                                      const QStringList &filters) override;
    std::optional<QString> chooseDirectory(QWidget *parent, const QString &start) override;

private:
    Prompter &m_prompter;
};
