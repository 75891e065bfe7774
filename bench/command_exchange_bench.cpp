// Times whole exchanges against the host simulator on loopback, as the
// operator meets them: from the click on a form's submit button in the screen
// window to the next screen's document-complete there. The program runs with
// its windows (offscreen), its sessions and the in-process simulator on one
// event loop. Each click falls at a random moment of the 50 ms output poll,
// as an operator's does. Prints median and 95th percentile over 200 exchanges
// beside the floor: a bare web view loading the same screen file.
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
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kExchanges = 200;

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
    if (!program.start(host.port()))
        return 1;
    Session *session = program.session;
    BrowserForm &form = *program.form;
    const auto clickSave = [&](const QString &button) {
        form.page()->runJavaScript(QStringLiteral("document.forms[0]['@ACTION=%1'].click();").arg(button));
    };

    QElapsedTimer clock;
    double recordMs = 0, hostMs = 0, completeMs = 0;
    bool recordArrived = false, completed = false;
    QString shownFile;
    QObject::connect(session, &Session::guiCommand, [&](const QString &c, const QString &data) {
        if (c == QLatin1String("SHOWSERVERPAGE") && !recordArrived) {
            recordMs = double(clock.nsecsElapsed()) / 1e6;
            recordArrived = true;
            shownFile = data.section(QChar(kFieldSeparator), 0, 0);
        }
    });
    QObject::connect(&host, &hostsim::HostServer::messageReceived, [&](const hostsim::ReceivedMessage &m) {
        if (m.type == qcproto::MessageType::Command)
            hostMs = double(clock.nsecsElapsed()) / 1e6;
    });
    QObject::connect(&form, &BrowserForm::documentCompleted, [&](const QString &url) {
        if (recordArrived && !completed && url.endsWith(QLatin1String("_workitem-saved.htm"))) {
            completeMs = double(clock.nsecsElapsed()) / 1e6;
            completed = true;
        }
    });
    const auto ready = [&] {
        return qctest::waitUntil(
            [&] { return session->screen().currentState != QLatin1String("BUSY") && form.isLoadComplete(); },
            10000);
    };
    if (!ready())
        return 1;
    // Main menu -> work item, then Save over and over on the saved work item.
    recordArrived = true; // not timed
    clickSave(QStringLiteral("WORK"));
    if (!qctest::waitUntil(
            [&] { return form.page()->url().toLocalFile().endsWith(QLatin1String("_workitem.htm")); },
            10000) ||
        !ready())
        return 1;

    QRandomGenerator random(4711);
    std::vector<double> whole, toRecord, toHost;
    QString lastScreen;
    for (int i = 0; i < kExchanges + 10; ++i) {
        if (!ready())
            return 1;
        // Clicks fall anywhere in the poll interval, as an operator's do.
        QTest::qWait(int(random.bounded(MgrMain::kPollIntervalMs)) + 1);
        recordArrived = completed = false;
        clock.start();
        clickSave(QStringLiteral("SAVE"));
        if (!qctest::waitUntil([&] { return completed; }, 10000)) {
            std::fprintf(stderr, "exchange %d: no screen\n", i);
            return 1;
        }
        if (i >= 10) { // the first ones warm the caches
            whole.push_back(completeMs);
            toRecord.push_back(recordMs);
            toHost.push_back(hostMs);
        }
    }
    // Keep a copy of the last screen: the work directory goes with the program.
    const QString floorFile = home.path() + QStringLiteral("/floor.htm");
    QFile::copy(shownFile, floorFile);
    program.ws->queryUnload();

    // The floor: a bare view with the engine's default profile loading the same file.
    QWebEngineView bare;
    bare.resize(1000, 700);
    bare.show();
    bool loaded = false;
    QObject::connect(&bare, &QWebEngineView::loadFinished, [&] { loaded = true; });
    std::vector<double> floor;
    for (int i = 0; i < kExchanges + 10; ++i) {
        loaded = false;
        clock.start();
        bare.load(QUrl::fromLocalFile(floorFile));
        if (!qctest::waitUntil([&] { return loaded; }, 10000))
            return 1;
        if (i >= 10)
            floor.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    const double floorMedian = percentile(floor, 0.5);
    const double median = percentile(whole, 0.5);
    const double goal = floorMedian + MgrMain::kPollIntervalMs + 20;
    std::printf(
        "exchange: click on Save in the screen window -> next screen document-complete, %d exchanges on "
        "loopback\n",
        kExchanges);
    printTimes("whole exchange", whole);
    printTimes("of which click -> command at the host", toHost);
    printTimes("of which click -> screen record at the display", toRecord);
    printTimes("floor: bare web view loading the same file", floor);
    std::printf("  median / floor median = %.2f; goal: median <= floor + poll %d ms + 20 ms = %.2f ms: %s\n",
                median / floorMedian, MgrMain::kPollIntervalMs, goal, median <= goal ? "met" : "missed");
    return 0;
}
