#pragma once

#include <memory>

class QPrinter;
class QWidget;

// The program's printer: the setup dialog changes it, printing uses it.
class PrinterSetup
{
public:
    PrinterSetup();
    ~PrinterSetup();

    // Made on first use: finding the printers may take a moment.
    QPrinter &printer();
    // The page and printer setup dialog, modal over parent.
    void showDialog(QWidget *parent);

private:
    std::unique_ptr<QPrinter> m_printer;
};
