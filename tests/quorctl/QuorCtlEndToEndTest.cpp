// The command-line client and other processes drive a real workstation over a
// bus of the test's own: a signed-on session found by name and driven, and a
// workstation started by D-Bus activation that ends when its client lets go.
#include "automation/CorvaService.h"
#include "components/Components.h"
#include "core/RecordingPrompter.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"
#include "../support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;
const QString kQuorctl = QStringLiteral(QC_PROGRAM_DIR "/quorctl");

struct CtlResult
{
    int code = -1;
    QString out;
    QString err;
};

// quorctl as a user runs it; this thread's events run meanwhile, so the workstation answers.
CtlResult quorctl(const QStringList &args)
{
    QProcess client;
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    client.start(kQuorctl, args);
    loop.exec();
    return {client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1,
            QString::fromUtf8(client.readAllStandardOutput()),
            QString::fromUtf8(client.readAllStandardError())};
}

bool serviceOnBus(const QDBusConnection &bus)
{
    return bus.interface()->isServiceRegistered(CorvaService::kServiceName).value();
}

TEST(QuorCtlEndToEndTest, DrivesASignedOnSessionFoundByNameInAnyCase)
{
    qctest::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The workstation's session bus and quorctl's: the test's own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    DemoHost host;
    DemoProgramDir programDir;
    RecordingPrompter prompter;
    QString error;
    std::unique_ptr<Workstation> ws = programDir.startSignedOn(host, prompter, &error);
    ASSERT_TRUE(ws) << error.toStdString();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    Session *session = signedOnSession(ws->manager());
    ASSERT_TRUE(session);
    ASSERT_TRUE(serviceOnBus(QDBusConnection::sessionBus()));

    const CtlResult listed = quorctl({"sessions"});
    EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, QStringLiteral("LIVE\n"));

    const CtlResult name = quorctl({"execute", "live", "SessionName"});
    EXPECT_EQ(name.code, 0) << name.err.toStdString();
    EXPECT_EQ(name.out, QStringLiteral("LIVE\n"));

    // A submit string reaches the host as it was given, separators and all.
    const QString submit = X("~@ACTION=ENTR~CUST~ACME Ltd~");
    const CtlResult sent = quorctl({"execute", "Live", "SUBMIT", session->mySessionID(), submit});
    EXPECT_EQ(sent.code, 0) << sent.err.toStdString();
    EXPECT_EQ(sent.out, QStringLiteral("1\n"));
    EXPECT_TRUE(qctest::waitUntil([&] { return host.lastReceived() == submit; }, kWaitMs))
        << host.lastReceived().toStdString();

    const CtlResult missing = quorctl({"execute", "NOSUCH", "SessionName"});
    EXPECT_EQ(missing.code, 3);
    EXPECT_TRUE(missing.err.contains(QLatin1String("NOSUCH")));
    ws->queryUnload();
}

TEST(QuorCtlEndToEndTest, ActivationStartsAnEmbeddedWorkstationThatEndsWhenItsClientLetsGo)
{
    DemoProgramDir programDir;
    // What the activated workstation inherits from the bus: its program directory.
    qputenv("QUORCORVA_HOME", programDir.path.toUtf8());
    qctest::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        QFile activation(bus.serviceDir() + QStringLiteral("/org.quorcorva.Workstation.service"));
        ASSERT_TRUE(activation.open(QIODevice::WriteOnly));
        activation.write("[D-BUS Service]\nName=org.quorcorva.Workstation\nExec=" QC_PROGRAM_DIR
                         "/QCpro Embed\n");
    }
    const QString registry = programDir.path + QStringLiteral("client.ini");
    {
        QFile file(registry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[QUORPROF.CORVA]\nType=OutOfProcess\nService=org.quorcorva.Workstation\nClass=CORVA\n");
    }
    const QDBusConnection client = bus.connect(QStringLiteral("client"));
    ASSERT_FALSE(serviceOnBus(client));

    qc::Components components(programDir.path, registry);
    components.setBus(client);
    qc::CallResult failure;
    qc::Component corva = components.create(QStringLiteral("QUORPROF.CORVA"), &failure);
    ASSERT_FALSE(corva.isNull()) << failure.errorString.toStdString();
    EXPECT_TRUE(serviceOnBus(client));
    EXPECT_EQ(corva.property(QStringLiteral("Version")).value, QStringLiteral("Corva Pro"));

    // No session is open: the placeholder answers, with an empty name.
    const qc::Component placeholder = qc::Component::fromResult(corva.call("GetSession", {QString()}).value);
    ASSERT_FALSE(placeholder.isNull());
    const qc::CallResult name = placeholder.call("Execute", {"SessionName", "", "x"});
    ASSERT_TRUE(name.ok()) << name.errorString.toStdString();
    EXPECT_EQ(name.value, QString());

    // The client lets go of its one object: the embedded workstation ends.
    corva = qc::Component();
    EXPECT_TRUE(qctest::waitUntil([&] { return !serviceOnBus(client); }, kWaitMs));

    // A call after the workstation died is an error at once, not a wait.
    EXPECT_EQ(placeholder.call("Execute", {"SessionName", "", ""}).error, qc::kServerGone);
}

} // namespace
