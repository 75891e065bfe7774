// The automation class on a real session bus, called by an outside client
// (dbus-send) as a shell script would: each call is a connection of its own,
// so the script reaches the manager's standing object, finds a session and
// runs Execute on it; an object it creates goes when it leaves. Callers of
// another uid are refused.
#include "../support/EventLoopWait.h"
#include "AutomationFixture.h"
#include "automation/CorvaService.h"
#include "components/ComponentServer.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <unistd.h>

namespace {

struct Reply
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CorvaBusTest : public AutomationFixture
{
protected:
    void SetUp() override
    {
        AutomationFixture::SetUp();
        // A name of the test's own, so a workstation on the same bus is no obstacle.
        serviceName = QStringLiteral("org.quorcorva.WorkstationTest%1").arg(::getpid());
        serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, serviceName);
        ASSERT_TRUE(serverBus.isConnected()) << "the test run provides a session bus";
        service = std::make_unique<CorvaService>(*context);
        ASSERT_TRUE(service->start(serverBus, serviceName));
        own = std::make_unique<CORVA>(*context);
        context->setManagerObject(own.get());
        ASSERT_EQ(service->server()->exportObject(own.get(), CorvaService::kClassName), kStandingPath);
    }
    void TearDown() override
    {
        service.reset();
        own.reset();
        QDBusConnection::disconnectFromBus(serviceName);
        AutomationFixture::TearDown();
    }

    // One call by an outside client; this thread's events run meanwhile, so the server answers.
    Reply call(const QString &path, const QString &method, const QStringList &args = {})
    {
        QProcess client;
        QEventLoop loop;
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        client.start(QStringLiteral("dbus-send"),
                     QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                 QStringLiteral("--reply-timeout=20000"),
                                 QStringLiteral("--dest=") + serviceName, path, method} +
                         args);
        loop.exec();
        return {client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1,
                QString::fromUtf8(client.readAllStandardOutput()),
                QString::fromUtf8(client.readAllStandardError())};
    }
    static QString objectPath(const Reply &r)
    {
        return QRegularExpression(QStringLiteral("object path \"([^\"]+)\"")).match(r.out).captured(1);
    }
    static QString string(const Reply &r)
    {
        return QRegularExpression(QStringLiteral("string \"([^\"]*)\"")).match(r.out).captured(1);
    }
    QString createCorva()
    {
        const Reply r = call(qc::ComponentServer::factoryPath(QStringLiteral("CORVA")),
                             QStringLiteral("org.quorcorva.ClassFactory.CreateInstance"));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return objectPath(r);
    }

    static inline const QString kStandingPath = QStringLiteral("/org/quorcorva/CORVA");
    QString serviceName;
    QDBusConnection serverBus{QString()};
    std::unique_ptr<CorvaService> service;
    std::unique_ptr<CORVA> own;
};

TEST_F(CorvaBusTest, ClientFindsASessionInAnyCaseAndRunsExecute)
{
    addSession(QStringLiteral("Prod1"), true);
    const QString corva = kStandingPath;

    const Reply found =
        call(corva, QStringLiteral("org.quorcorva.CORVA.GetSession"), {QStringLiteral("string:PROD1")});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    const QString session = objectPath(found);
    ASSERT_FALSE(session.isEmpty());
    const Reply name =
        call(session, QStringLiteral("org.quorcorva.Session.Execute"),
             {QStringLiteral("string:SessionName"), QStringLiteral("string:"), QStringLiteral("string:")});
    ASSERT_EQ(name.exitCode, 0) << name.err.toStdString();
    EXPECT_EQ(string(name), QStringLiteral("Prod1"));

    const Reply version =
        call(corva, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
             {QStringLiteral("string:org.quorcorva.CORVA"), QStringLiteral("string:Version")});
    EXPECT_EQ(string(version), QStringLiteral("Corva Pro"));
    const Reply names = call(corva, QStringLiteral("org.quorcorva.CORVA.SessionNames"));
    EXPECT_TRUE(names.out.contains(QStringLiteral("\"Prod1\""))) << names.out.toStdString();
}

TEST_F(CorvaBusTest, EmptyNameWithoutSessionsGivesThePlaceholder)
{
    const QString corva = kStandingPath;
    const QString session = objectPath(
        call(corva, QStringLiteral("org.quorcorva.CORVA.GetSession"), {QStringLiteral("string:")}));
    ASSERT_FALSE(session.isEmpty());
    const Reply name =
        call(session, QStringLiteral("org.quorcorva.Session.Execute"),
             {QStringLiteral("string:SessionName"), QStringLiteral("string:"), QStringLiteral("string:x")});
    ASSERT_EQ(name.exitCode, 0) << name.err.toStdString();
    EXPECT_EQ(string(name), QString());
}

TEST_F(CorvaBusTest, EmbeddedWorkstationAsksToCloseOnceWhenTheClientLetsGo)
{
    state.Embedded = true;
    EXPECT_EQ(context->liveCount(), 1); // the manager's own
    // The client creates one object and leaves the bus, which lets the object go.
    EXPECT_FALSE(createCorva().isEmpty());
    EXPECT_TRUE(qctest::waitUntil([this] { return context->liveCount() == 1; }, 10000));
    EXPECT_TRUE(qctest::waitUntil([this] { return exitHost.exitQuestions > 0; }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(exitHost.exitQuestions, 1);
}

TEST_F(CorvaBusTest, CallersOfAnotherUidAreRefused)
{
    QSignalSpy refused(service->server(), &qc::ComponentServer::callRefused);
    // The server answers only its own uid; pretend this client runs as another.
    service->server()->setAllowedUid(::getuid() + 1);
    const Reply r = call(qc::ComponentServer::factoryPath(QStringLiteral("CORVA")),
                         QStringLiteral("org.quorcorva.ClassFactory.CreateInstance"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("AccessDenied"))) << r.err.toStdString();
    EXPECT_EQ(context->liveCount(), 1); // the manager's own only
    EXPECT_EQ(refused.size(), 1);

    // Back to this process's uid, which the service set: the same call is answered.
    service->server()->setAllowedUid(::getuid());
    EXPECT_FALSE(createCorva().isEmpty());
}

TEST_F(CorvaBusTest, SecondWorkstationCannotTakeTheNameAndDoesNotServe)
{
    CorvaService second(*context);
    EXPECT_FALSE(second.start(QDBusConnection::sessionBus(), serviceName));
    EXPECT_FALSE(second.serving());
    EXPECT_TRUE(service->serving());
}

} // namespace
