/*
 * Keeps one high-resolution QPrinter, made on first use, and shows Qt's page setup dialog on that
 * same object so its settings carry over to later printing.
 */
#include "PrinterSetup.h"

#include <QPageSetupDialog>
#include <QPrinter>

PrinterSetup::PrinterSetup() = default;
PrinterSetup::~PrinterSetup() = default;

QPrinter &PrinterSetup::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PrinterSetup::showDialog(QWidget *parent)
{
    QPageSetupDialog dialog(&printer(), parent);
    dialog.exec();
}
