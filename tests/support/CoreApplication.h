#pragma once

#include <QCoreApplication>

// The one QCoreApplication a test program needs for sockets and timers;
// created on first use, kept to the end of the program.
inline QCoreApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "qc_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    return *app;
}
