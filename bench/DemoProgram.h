#pragma once

// The workstation as the operator runs it, for the benchmarks that time
// exchanges with the demo host: a program directory of its own (the build's
// host and sign-on libraries, a connection file for the host's port,
// preferences that sign on by themselves), the program started with its
// windows, and the session LIVE signed on with its screen window.
#include "core/RecordingPrompter.h"
#include "mainwindow/frmMDIFrame.h"
#include "screen/BrowserForm.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"
#include "ui/WidgetStartupUi.h"

#include "../tests/support/DemoHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

inline bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

// One line of timings: median, p95, min and max in milliseconds.
inline void printTimes(const char *what, const std::vector<double> &t)
{
    std::printf("  %-48s median %7.3f ms   p95 %7.3f ms   min %7.3f ms   max %7.3f ms\n", what,
                percentile(t, 0.5), percentile(t, 0.95), percentile(t, 0), percentile(t, 1));
}

// Starts the demo host on a free port; false (with the reason printed) when it cannot.
inline bool startDemoHost(DemoHost &demo)
{
    QString error;
    if (demo.start(&error))
        return true;
    std::fprintf(stderr, "demo host: %s\n", qPrintable(error));
    return false;
}

inline BrowserForm *screenWindow(frmMDIFrame &frame)
{
    const auto subs = frame.mdiArea()->subWindowList();
    for (QMdiSubWindow *sub : subs)
        if (auto *form = qobject_cast<BrowserForm *>(sub->widget()))
            return form;
    return nullptr;
}

struct DemoProgram
{
    // Starts the program against the host at port with the preference lines
    // `settings` added; false (with the reason printed) when it did not sign on.
    bool start(quint16 port, const QByteArray &settings = QByteArray())
    {
        for (const char *lib : {"libqccomm.so", "libdemosignon.so"})
            QFile::link(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(lib),
                        programDir + QLatin1String(lib));
        const QString executable = programDir + QStringLiteral("QCpro");
        writeFile(executable, QByteArray());
        writeFile(programDir + QStringLiteral("Connect.ini"),
                  "[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" + QByteArray::number(port) + "\n");
        writeFile(programDir + QStringLiteral("Corva.ini"),
                  "[QuorCORVA]\nUseAutoLogin=1\nPasswordDll=libdemosignon.so\nTimeout=5\n" + settings);
        qputenv("QUORCORVA_SIGNON_USER", kDemoUser);
        qputenv("QUORCORVA_SIGNON_PASSWORD", kDemoPassword);

        ws = std::make_unique<Workstation>(Workstation::Options{programDir, executable, QString()}, prompter);
        ui = std::make_unique<WidgetStartupUi>(ws->state(), ws->commands());
        ui->setUnattended(true);
        ws->setUi(ui.get());
        if (!ws->start()) {
            std::fprintf(stderr, "the workstation did not start\n");
            return false;
        }
        frame = ui->mainWindow();
        frame->resize(1000, 700);
        ws->manager().connectPartner(QStringLiteral("LIVE"));
        const bool signedOn = QTest::qWaitFor(
            [&] {
                for (Session *s : ws->manager().sessions())
                    session = s->SignedOn() ? s : session;
                return session != nullptr && screenWindow(*frame) != nullptr;
            },
            15000);
        if (!signedOn) {
            std::fprintf(stderr, "no sign-on\n");
            return false;
        }
        form = screenWindow(*frame);
        return true;
    }

    QTemporaryDir dir;
    QString programDir = dir.path() + u'/';
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    std::unique_ptr<WidgetStartupUi> ui;
    frmMDIFrame *frame = nullptr;
    Session *session = nullptr;
    BrowserForm *form = nullptr;
};
