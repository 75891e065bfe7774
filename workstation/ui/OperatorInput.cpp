/*
 * Implements the widget-based operator input: a text box, a file dialog limited to existing files,
 * and the DirectoryChooser, each run modally, with a cancel reported as an empty optional.
 */
#include "OperatorInput.h"

#include "DirectoryChooser.h"

#include <QFileDialog>
#include <QInputDialog>

std::optional<QString> WidgetOperatorInput::askText(QWidget *parent, const QString &prompt,
                                                    const QString &title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
    // An accepted empty entry returns an empty string, distinct from nullopt.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> WidgetOperatorInput::chooseFile(QWidget *parent, const QString &start,
                                                       const QStringList &filters)
{
    QFileDialog dialog(parent, QString(), start);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    // Accepting with no file selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> WidgetOperatorInput::chooseDirectory(QWidget *parent, const QString &start)
{
    DirectoryChooser chooser(m_prompter, start, parent);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.directory();
}
