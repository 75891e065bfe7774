// Automation calls: how fast a client's objCorva gets an answer from
// Execute("SessionName"), in process (the automation object made by the
// program itself) and over the session bus (served by a second process).
// Each figure stands beside its floor: the bare C++ call of Session::Execute
// in process, and an empty round trip to the same server process on the same
// bus connection (org.freedesktop.DBus.Peer.Ping) over the bus.
//
// Run on a bus of its own:
//   dbus-run-session -- build/bin/automation_bench
// The program starts itself again with --serve <service> as the server.
#include "automation/CORVA.h"
#include "automation/CorvaContext.h"
#include "automation/CorvaService.h"
#include "automation/objCorva.h"
#include "commands/CommandServices.h"
#include "components/Components.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "stores/clsDataServer.h"

#include "../tests/support/QuietManagerHost.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCalls = 5000;
constexpr int kRounds = 5;
const QString kSessionName = QStringLiteral("Bench");

// A session manager with real command processing, one connected session and
// the automation objects' context; no host library, no windows.
struct Workstation
{
    Workstation()
    {
        auto *session = new Session(manager);
        session->setSessionName(kSessionName);
        session->setConnected(true);
        manager.addSession(session);
    }
    Session &session() const { return *manager.sessions().constFirst(); }

    AppState state;
    objQCCOMM comm; // not loaded
    RecordingPrompter prompter;
    Preferences prefs{QString{}};
    qcws::ConnectionFile connections{QString{}};
    qcws::clsDataServer data{qcws::TablePathPolicy()};
    CommandServices services{state, prefs, prompter, comm};
    QuietManagerHost host;
    MgrMain manager{{state, comm, prefs, prompter, connections, data}, host, services};
    CorvaContext context{manager, host};
};

// What is being timed and when the last round ended, for the watchdog.
std::atomic<const char *> measuring{"setting up"};
std::atomic<qint64> lastProgress{0};

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void progress(const char *what)
{
    measuring = what;
    lastProgress = nowMs();
}

// Ends the run when a call never returns: a bench that hangs tells nothing,
// and which call hung is worth knowing.
void startWatchdog()
{
    progress("setting up");
    std::thread([] {
        constexpr qint64 kLimitMs = 60000;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (nowMs() - lastProgress > kLimitMs) {
                std::fprintf(stderr, "automation_bench: a call did not return for %lld s while timing: %s\n",
                             kLimitMs / 1000, measuring.load());
                std::fflush(stdout);
                ::_exit(2);
            }
        }
    }).detach();
}

struct Measure
{
    const char *name;
    std::function<void()> call;
    double best = std::numeric_limits<double>::max(); // microseconds per call
};

// Each measure's best round after a warm-up. The rounds take turns so that
// a busy moment of the machine does not fall on one measure only.
void timeAll(std::vector<Measure> &measures)
{
    for (Measure &m : measures) {
        progress(m.name);
        for (int i = 0; i < kCalls / 5; ++i)
            m.call();
    }
    for (int round = 0; round < kRounds; ++round) {
        for (Measure &m : measures) {
            progress(m.name);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kCalls; ++i)
                m.call();
            m.best = std::min(m.best, double(clock.nsecsElapsed()) / kCalls / 1000.0);
        }
    }
    progress("between measures");
}

void print(const char *what, double us)
{
    std::printf("  %-44s %9.3f us/call %11.0f calls/s\n", what, us, 1e6 / us);
}

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "automation_bench: %s\n", why);
    std::exit(1);
}

bool answersName(objCorva &wrapper)
{
    return wrapper.Execute(QStringLiteral("SessionName"), QString(), QString()) == kSessionName;
}

void inProcess()
{
    Workstation ws;
    QTemporaryDir dir;
    qc::Components components(dir.path(), dir.filePath(QStringLiteral("components.ini")));
    components.addLocalClass(QString::fromLatin1(objCorva::kProgId), [&ws] { return new CORVA(ws.context); });
    objCorva wrapper(components);
    wrapper.setSessionName(QString());
    if (!answersName(wrapper))
        fail("in process: the wrapper did not reach the session");

    const QString op = QStringLiteral("SessionName");
    Session &session = ws.session();
    std::vector<Measure> measures{
        {"Session::Execute, C++ call", [&] { session.Execute(op, QString(), QString()); }},
        {"objCorva::Execute(\"SessionName\")", [&] { wrapper.Execute(op, QString(), QString()); }},
    };
    timeAll(measures);
    const double direct = measures[0].best;
    const double wrapped = measures[1].best;
    std::printf("in process (%d calls, best of %d):\n", kCalls, kRounds);
    print("Session::Execute, C++ call", direct);
    print("objCorva::Execute(\"SessionName\")", wrapped);
    std::printf("  ratio wrapper/direct %.2f; goal under 5 us a call: %s\n", wrapped / direct,
                wrapped < 5.0 ? "met" : "NOT met");
}

// The server: the same objects, class CORVA on the bus under service, until
// stdin closes.
int serve(const QString &service)
{
    Workstation ws;
    CorvaService corva(ws.context);
    if (!corva.start(QDBusConnection::sessionBus(), service))
        fail("--serve: cannot serve on the session bus");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// A blocking call with events running, as the component layer makes it, on
// the asynchronous call and its watcher, which see a reply however early it comes.
void callWithEvents(const QDBusConnection &bus, const QDBusMessage &message)
{
    QDBusPendingCallWatcher watcher(bus.asyncCall(message));
    if (watcher.isFinished())
        return;
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void overDBus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.quorcorva.BenchWorkstation%1").arg(::getpid());
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), service});
    if (!server.waitForReadyRead(10000) || !server.readLine().startsWith("ready"))
        fail("over D-Bus: the server did not start");
    const QString owner = bus.interface()->serviceOwner(service).value();
    if (!owner.startsWith(u':'))
        fail("over D-Bus: the server's name has no owner");

    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("components.ini"));
    QFile file(registry);
    if (!file.open(QIODevice::WriteOnly))
        fail("cannot write the registry file");
    file.write(QStringLiteral("[%1]\nType=OutOfProcess\nService=%2\nClass=%3\n")
                   .arg(QString::fromLatin1(objCorva::kProgId), service, CorvaService::kClassName)
                   .toUtf8());
    file.close();

    const QDBusMessage ping = QDBusMessage::createMethodCall(
        owner, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    if (bus.call(ping).type() != QDBusMessage::ReplyMessage)
        fail("over D-Bus: the server does not answer Ping");
    std::vector<Measure> measures;
    {
        qc::Components components(dir.path(), registry);
        objCorva wrapper(components);
        wrapper.setSessionName(QString());
        if (!answersName(wrapper))
            fail("over D-Bus: the wrapper did not reach the session");
        const QString op = QStringLiteral("SessionName");
        const qc::Component &session = wrapper.objQCpro();
        if (session.property(op).value.toString() != kSessionName)
            fail("over D-Bus: the session's property did not read");
        measures = {
            {"Peer.Ping, blocking (the floor)", [&] { bus.call(ping, QDBus::Block); }},
            {"Peer.Ping, async call, events run", [&] { callWithEvents(bus, ping); }},
            {"session property SessionName, component", [&] { session.property(op); }},
            {"objCorva::Execute(\"SessionName\")", [&] { wrapper.Execute(op, QString(), QString()); }},
        };
        timeAll(measures);
    }
    const double floor = measures[0].best;
    const double execute = measures[3].best;

    server.closeWriteChannel();
    if (!server.waitForFinished(5000))
        server.kill();

    std::printf("over D-Bus, session bus (%d calls, best of %d):\n", kCalls, kRounds);
    for (const Measure &m : measures)
        print(m.name, m.best);
    std::printf("  ratio Execute/floor %.2f (property/floor %.2f); goal within 2x: %s\n", execute / floor,
                measures[2].best / floor, execute <= 2 * floor ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--serve"))
        return serve(args.at(2));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr,
                     "automation_bench: no session bus (DBUS_SESSION_BUS_ADDRESS is unset); run it as\n"
                     "  dbus-run-session -- %s\n",
                     qPrintable(app.applicationFilePath()));
        return 1;
    }
    startWatchdog();
    inProcess();
    overDBus();
    return 0;
}
