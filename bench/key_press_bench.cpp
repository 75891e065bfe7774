// Times a mapped key in the screen window to its command at the host
// simulator on loopback: F5 (the demo map's "SAVE") pressed and released on
// the page's input widget, through the application's key filter, the main
// frame and the command layer (which reads the shown form) to the command
// arriving at the host. The program runs with its windows (offscreen), its
// sessions and the in-process simulator on one event loop. Prints median and
// 95th percentile over 200 presses, beside the same command raised on the
// session without a key as the floor.
#include "HostServer.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "mainwindow/frmMDIFrame.h"
#include "screen/BrowserForm.h"
#include "screen/ScreenPage.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"
#include "ui/WidgetStartupUi.h"

#include "DemoProgram.h"

#include "../tests/support/DemoHost.h"
#include "../tests/support/EventLoopWait.h"
#include "../tests/support/WebEngineEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPresses = 200;
constexpr int kWarmUp = 10;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qctest::prepareWebEngineProcess(home.path());
    QApplication app(argc, argv);

    DemoHost demo;
    if (!startDemoHost(demo))
        return 1;
    hostsim::HostServer &host = demo.server;
    DemoProgram program;
    QFile::copy(QStringLiteral(QC_HOSTSIM_DEMO_DIR "/Kbrdcva.ini"),
                program.programDir + QStringLiteral("Kbrdcva.ini"));
    if (!program.start(host.port(), "KeymapFile=" + program.programDir.toUtf8() + "Kbrdcva.ini\n"))
        return 1;
    frmMDIFrame &frame = *program.frame;
    frame.show();
    frame.activateWindow();
    Session *session = program.session;
    BrowserForm &form = *program.form;
    const auto ready = [&] {
        return qctest::waitUntil(
            [&] { return session->screen().currentState != QLatin1String("BUSY") && form.isLoadComplete(); },
            10000);
    };
    const auto pageInput = [&] {
        QWidget *target = form.view()->focusProxy();
        target->setFocus();
        return target;
    };

    QElapsedTimer clock;
    double hostMs = 0;
    bool arrived = false;
    QObject::connect(&host, &hostsim::HostServer::messageReceived, [&](const hostsim::ReceivedMessage &m) {
        if (m.type == qcproto::MessageType::Command && !arrived) {
            hostMs = double(clock.nsecsElapsed()) / 1e6;
            arrived = true;
        }
    });
    int saved = 0;
    QObject::connect(&form, &BrowserForm::documentCompleted, [&](const QString &url) {
        if (url.endsWith(QLatin1String("_workitem-saved.htm")))
            ++saved;
    });
    if (!ready())
        return 1;
    // Main menu -> work item with F4 ("WORK"), then "SAVE" over and over on the saved work item.
    QTest::keyClick(pageInput(), Qt::Key_F4);
    if (!qctest::waitUntil(
            [&] { return form.page()->url().toLocalFile().endsWith(QLatin1String("_workitem.htm")); },
            10000) ||
        !ready())
        return 1;

    // One exchange started by `start`, timed from it to the command at the host.
    QRandomGenerator random(4711);
    const auto exchange = [&](const std::function<void()> &start, std::vector<double> &times, int i) {
        if (!ready())
            return false;
        // Keys fall anywhere in the poll interval, as an operator's do.
        QTest::qWait(int(random.bounded(MgrMain::kPollIntervalMs)) + 1);
        const int before = saved;
        arrived = false;
        start();
        if (!qctest::waitUntil([&] { return arrived; }, 10000)) {
            std::fprintf(stderr, "exchange %d: no command at the host\n", i);
            return false;
        }
        if (i >= kWarmUp)
            times.push_back(hostMs);
        // The next screen before the next exchange.
        return qctest::waitUntil([&] { return saved > before; }, 10000);
    };
    std::vector<double> toHost, floor;
    for (int i = 0; i < kPresses + kWarmUp; ++i) {
        QWidget *target = pageInput();
        QTest::keyPress(target, Qt::Key_F5);
        const bool ok = exchange(
            [&] {
                clock.start();
                QTest::keyRelease(target, Qt::Key_F5);
            },
            toHost, i);
        if (!ok)
            return 1;
    }
    // The floor: the same command raised on the session directly, as a menu item would.
    for (int i = 0; i < kPresses + kWarmUp; ++i) {
        const bool ok = exchange(
            [&] {
                clock.start();
                session->Execute(QStringLiteral("SUBMITCOMMAND"), QString(), QStringLiteral("SAVE"));
            },
            floor, i);
        if (!ok)
            return 1;
    }
    program.ws->queryUnload();

    std::printf(
        "mapped key: F5 released in the screen window -> its command at the host, %d presses on loopback\n",
        kPresses);
    printTimes("key release -> command at the host", toHost);
    printTimes("floor: the command raised without a key", floor);
    return 0;
}
