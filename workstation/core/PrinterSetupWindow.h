#pragma once

class Session;

// The printer setup dialog of the main window.
class PrinterSetupWindow
{
public:
    virtual ~PrinterSetupWindow() = default;
    virtual void showPrinterSetup(Session &session) = 0;
};
