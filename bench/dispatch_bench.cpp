// Output dispatch: CPU cost per dispatched record against the record split
// alone, and the time from a record leaving the host to its handler running
// (by design at most one 50 ms poll tick).
#include "HostServer.h"
#include "UserStore.h"
#include "commands/CommandServices.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "dispatch/OutputDispatch.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"
#include "stores/clsDataServer.h"

#include "../tests/support/QuietManagerHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Reads CPU time consumed by the whole process, across all of its threads, rather than wall time,
// as seconds with a fraction: for example tv_sec 2 and tv_nsec 500000000 give 2.5.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Records alternate by index: even indices are GQUALIST list records and odd indices are ZFHSTATUS
// status records, all for session QS0000001, and each carries its index so no two are equal. For n
// = 4 this gives list 0, status 1, list 2, status 3.
QStringList burst(int n)
{
    QStringList records;
    records.reserve(n);
    for (int i = 0; i < n; ++i) {
        records << (i % 2
                        ? QStringLiteral(
                              "|OBJECTTYPE|ZFHSTATUS|SESSIONID|QS0000001|APPLETDATA|Record %1 saved.|")
                              .arg(i)
                        : QStringLiteral("|OBJECTTYPE|GQUALIST|APPLETID|LIST1|SESSIONID|QS0000001|APPLETDATA|"
                                         "^A^B^C^%1^")
                              .arg(i));
    }
    return records;
}

// Builds a manager and a connected session from empty configuration paths so that dispatch runs
// with no host at all. It then times parsing alone and parsing plus dispatch over five rounds and
// keeps the fastest of each.
void dispatchCost()
{
    const int n = 100000;
    const QStringList records = burst(n);
    AppState state;
    objQCCOMM comm; // not loaded: the records' sends go nowhere
    RecordingPrompter prompter;
    Preferences prefs(QString{});
    qcws::ConnectionFile connections{QString{}};
    qcws::clsDataServer data{qcws::TablePathPolicy()};
    CommandServices services(state, prefs, prompter, comm);
    QuietManagerHost managerHost;
    MgrMain manager({state, comm, prefs, prompter, connections, data}, managerHost, services);
    Session session(manager);
    session.setConnected(true);
    OutputDispatch dispatch(state, comm, manager, prompter);

    // Index 0 holds the split alone and index 1 holds split plus dispatch; both start at 1e9
    // seconds so the first round always replaces them.
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 5; ++round) {
        double t = cpuSeconds();
        // Summing the parsed data sizes, and printing only if the sum is zero, uses the parse
        // results so the first loop cannot be dropped as having no effect.
        qsizetype sink = 0;
        for (const QString &r : records)
            sink += OutputRecord::parse(r).data.size();
        best[0] = std::min(best[0], cpuSeconds() - t);
        t = cpuSeconds();
        // Each record is parsed again here, so best[1] minus best[0] is the cost of routing and
        // status alone.
        for (const QString &r : records)
            dispatch.dispatch(session, OutputRecord::parse(r));
        best[1] = std::min(best[1], cpuSeconds() - t);
        if (sink == 0)
            std::puts("");
    }
    // Per-record figures are seconds / n * 1e6: for example, 0.2 s over 100000 records prints
    // 2.000 us/record.
    std::printf(
        "dispatch: %d records, split alone %.3f us/record, split+route+status %.3f us/record, ratio %.2f\n",
        n, best[0] / n * 1e6, best[1] / n * 1e6, best[1] / best[0]);
}

// Starts the in-process simulator, writes Connect.ini and Corva.ini that point at it with auto
// sign-on, and starts a workstation. It waits up to 10 s for the first session to sign on, then
// times 200 status records from the host's send to the session's guiCommand signal.
void latency(const QString &programDir)
{
    hostsim::HostServer host;
    QString error;
    // Port 0 lets the system pick a free port, which host.port() then supplies to Connect.ini.
    if (!host.loadDemo(QStringLiteral(QC_HOSTSIM_DEMO_DIR), &error) || !host.listen(0, &error)) {
        std::printf("latency: no simulator: %s\n", qPrintable(error));
        return;
    }
    // Replaces the demo's users with a single user whose name and password match the sign-on
    // variables set below.
    host.setDemo(*host.demo(),
                 hostsim::UserStore::fromText(hostsim::UserStore::makeLine("bench", "Bench-1", 1000)));
    QFile connect(programDir + QStringLiteral("Connect.ini"));
    connect.open(QIODevice::WriteOnly);
    connect.write("[Partner.CORVA.SIM]\nNode=127.0.0.1\nPort=" + QByteArray::number(host.port()) + "\n");
    connect.close();
    QFile prefs(programDir + QStringLiteral("Corva.ini"));
    prefs.open(QIODevice::WriteOnly);
    prefs.write("[QuorCORVA]\nUseAutoLogin=1\nPasswordDll=libdemosignon.so\nTimeout=10\n");
    prefs.close();
    qputenv("QUORCORVA_SIGNON_USER", "bench");
    qputenv("QUORCORVA_SIGNON_PASSWORD", "Bench-1");

    RecordingPrompter prompter;
    Workstation ws({programDir, programDir + QStringLiteral("none"), QStringLiteral("SIM")}, prompter);
    if (!ws.start()) {
        std::printf("latency: the workstation did not start\n");
        return;
    }
    QElapsedTimer wait;
    wait.start();
    Session *s = nullptr;
    // The session list can be empty until the connection is made, so the first session is looked
    // up again after each 10 ms slice of events.
    while (wait.elapsed() < 10000 && !(s && s->SignedOn())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        s = ws.manager().sessions().isEmpty() ? nullptr : ws.manager().sessions().first();
    }
    if (!s || !s->SignedOn()) {
        std::printf("latency: no session signed on\n");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0;
    QList<double> samples;
    // Only an UPDATESTATUS whose data is "tick" adds a sample, so other status updates are not
    // counted. Each sample is measured against the sentAt of the current send.
    QObject::connect(s, &Session::guiCommand, [&](const QString &c, const QString &d) {
        if (c == QLatin1String("UPDATESTATUS") && d == QLatin1String("tick"))
            samples << double(clock.nsecsElapsed() - sentAt) / 1e6;
    });
    for (int i = 0; i < 200; ++i) {
        // Arrivals fall anywhere within the poll period.
        QElapsedTimer gap;
        gap.start();
        // The wait is 7 + (i*13) % 50 ms, which ranges from 7 to 56 ms: i = 1 waits 20 ms and i =
        // 4 waits 9 ms.
        while (gap.elapsed() < 7 + (i * 13) % 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The inner loop ends as soon as this send's sample arrives, or after 2 s with no sample,
        // in which case that send adds nothing.
        const qsizetype before = samples.size();
        sentAt = clock.nsecsElapsed();
        host.sendNow(s->mySessionID(), {hostsim::HostAction::status(QStringLiteral("tick"))});
        while (samples.size() == before && clock.nsecsElapsed() - sentAt < 2'000'000'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Sorting puts the median at index size/2 and p99 at size*99/100, capped at size-1: with 200
    // samples these are indices 100 and 198.
    std::sort(samples.begin(), samples.end());
    if (samples.isEmpty())
        return;
    std::printf(
        "latency: %lld records, host send to handler: median %.1f ms, p99 %.1f ms (poll tick %d ms)\n",
        static_cast<long long>(samples.size()), samples.at(samples.size() / 2),
        samples.at(std::min<qsizetype>(samples.size() - 1, samples.size() * 99 / 100)),
        MgrMain::kPollIntervalMs);
    ws.queryUnload();
}

} // namespace

// The dispatch cost runs first with no host. The two libraries are then linked from the binary's
// directory into a temporary program directory, where Corva.ini names libdemosignon.so.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    dispatchCost();
    QTemporaryDir dir;
    // The trailing slash lets latency append file names directly.
    const QString programDir = dir.path() + u'/';
    const QString bin = QCoreApplication::applicationDirPath() + u'/';
    for (const char *lib : {"libqccomm.so", "libdemosignon.so"})
        QFile::link(bin + QLatin1String(lib), programDir + QLatin1String(lib));
    latency(programDir);
    return 0;
}
