// Times whole exchanges against the host simulator on loopback: from the
// operator's submit (a posted form through the session's command entry) to
// the next screen record handed to the display layer. The simulator runs in
// this process, on the same event loop, as the tests use it. Each submit starts
// at a random moment of the 50 ms output poll, as an operator's does. Prints median
// and 95th percentile over 200 exchanges beside the poll interval, which
// bounds how long a record waits in the host library before it is fetched.
#include "AppState.h"
#include "DemoFlowReader.h"
#include "HostServer.h"
#include "MgrMain.h"
#include "RecordingPrompter.h"
#include "Session.h"
#include "UserStore.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kExchanges = 200;

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Runs the event loop until the condition holds. QTest::qWaitFor sleeps 10 ms
// between its checks, which would be measured with the exchange; this loop
// checks every millisecond and never sleeps past an event.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (condition() || waited.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(1);
    if (!condition())
        loop.exec();
    return condition();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const auto flow = hostsim::DemoFlowReader::readFolder(QStringLiteral(QC_HOSTSIM_DEMO_DIR), &error);
    if (!flow) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        return 1;
    }
    hostsim::HostServer host;
    host.setDemo(*flow,
                 hostsim::UserStore::fromText(hostsim::UserStore::makeLine("demo", "Demo-Pass-1", 1000)));
    if (!host.listen(0, &error)) {
        std::fprintf(stderr, "listen: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    for (const char *lib : {"libqccomm.so", "libdemosignon.so"})
        QFile::link(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(lib),
                    programDir + QLatin1String(lib));
    const QString executable = programDir + QStringLiteral("QCpro");
    writeFile(executable, QByteArray());
    writeFile(programDir + QStringLiteral("Connect.ini"),
              "[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" + QByteArray::number(host.port()) + "\n");
    writeFile(programDir + QStringLiteral("Corva.ini"),
              "[QuorCORVA]\nUseAutoLogin=1\nPasswordDll=libdemosignon.so\nTimeout=5\n");
    qputenv("QUORCORVA_SIGNON_USER", "demo");
    qputenv("QUORCORVA_SIGNON_PASSWORD", "Demo-Pass-1");

    RecordingPrompter prompter;
    Workstation ws(Workstation::Options{programDir, executable, QString()}, prompter);
    if (!ws.start())
        return 1;
    ws.state().manager->connectPartner(QStringLiteral("LIVE"));
    Session *session = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (Session *s : ws.state().Sessions)
                    session = s->SignedOn ? s : session;
                return session != nullptr;
            },
            15000)) {
        std::fprintf(stderr, "no sign-on\n");
        return 1;
    }
    bool screenArrived = false;
    QElapsedTimer clock;
    double lastMs = 0;
    QObject::connect(session, &Session::guiCommand, [&](const QString &c, const QString &) {
        if (c == QLatin1String("SHOWSERVERPAGE") && !screenArrived) {
            lastMs = double(clock.nsecsElapsed()) / 1e6;
            screenArrived = true;
        }
    });
    const auto idle = [&] {
        return waitUntil([&] { return session->screen.currentState != QLatin1String("BUSY"); }, 10000);
    };
    const QChar x(kFieldSeparator);
    const QString fields = x + QStringLiteral("ITEMID") + x + QStringLiteral("4711") + x +
                           QStringLiteral("CUSTNAME") + x + QStringLiteral("Smith & Co") + x +
                           QStringLiteral("AMOUNT") + x + QStringLiteral("125.50") + x;
    if (session->Execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:WORK"),
                         QString(x)) != QLatin1String("1") ||
        !idle())
        return 1;

    QRandomGenerator random(4711);
    std::vector<double> times;
    std::vector<double> toHost;
    std::vector<double> inExecute;
    double hostMs = 0;
    QObject::connect(&host, &hostsim::HostServer::messageReceived, [&](const hostsim::ReceivedMessage &m) {
        if (m.type == qcproto::MessageType::Command)
            hostMs = double(clock.nsecsElapsed()) / 1e6;
    });
    for (int i = 0; i < kExchanges + 10; ++i) {
        if (!idle())
            return 1;
        // Submits fall anywhere in the poll interval, as an operator's do.
        QTest::qWait(int(random.bounded(MgrMain::kPollIntervalMs)) + 1);
        screenArrived = false;
        clock.start();
        if (session->Execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:SAVE"),
                             fields) != QLatin1String("1")) {
            std::fprintf(stderr, "exchange %d refused\n", i);
            return 1;
        }
        const double executeMs = double(clock.nsecsElapsed()) / 1e6;
        if (!waitUntil([&] { return screenArrived; }, 10000)) {
            std::fprintf(stderr, "exchange %d: no screen\n", i);
            return 1;
        }
        if (i >= 10) { // the first ones warm the caches
            times.push_back(lastMs);
            toHost.push_back(hostMs);
            inExecute.push_back(executeMs);
        }
    }
    const double median = percentile(times, 0.5);
    const double p95 = percentile(times, 0.95);
    std::printf("exchange submit -> next screen record at the display layer, %d exchanges on loopback\n",
                kExchanges);
    std::printf("  median %.2f ms   p95 %.2f ms   min %.2f ms   max %.2f ms\n", median, p95,
                percentile(times, 0), percentile(times, 1));
    std::printf("  of which submit -> command at the host: median %.2f ms   p95 %.2f ms\n",
                percentile(toHost, 0.5), percentile(toHost, 0.95));
    std::printf("  of which inside Execute (command text built, handed to the library): median %.3f ms\n",
                percentile(inExecute, 0.5));
    std::printf("  poll interval %d ms: median / (poll interval) = %.2f\n", MgrMain::kPollIntervalMs,
                median / MgrMain::kPollIntervalMs);
    ws.queryUnload();
    return 0;
}
