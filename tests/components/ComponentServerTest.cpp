/*
 * Tests the out-of-process component path end to end on a private D-Bus bus. A ComponentServer
 * exports TestCounter under a service name as the class "Counter". Components looks up a ProgID in
 * a registry file and creates the object through the server's class factory. Component then
 * forwards member calls and property access and returns a CallResult holding a value or an error
 * number. Other tests cover object references passed as object paths, objects exported by name,
 * release and clients that disconnect, callers of another uid, introspection XML, and a server
 * program started by bus activation.
 */
#include "TestObjects.h"

#include "../support/EventLoopWait.h"
#include "../support/PrivateBus.h"
#include "components/ComponentServer.h"
#include "components/Components.h"
#include "components/RemoteObject.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using qctest::TestCounter;
using qctest::TestSession;

// Upper bound for blocking calls and for waiting on deletions.
constexpr int kWaitMs = 10000;
const QString kService = QStringLiteral("org.quorcorva.Test");
// The program the bus starts in ActivatedServerTest, built into the folder named by
// QC_PROGRAM_DIR.
const QString kServerProgram = QStringLiteral(QC_PROGRAM_DIR "/ComponentTestServer");

// A server and its clients on a bus of the test's own: the server serves
// "Counter" in this process on one connection, clients call on others.
class ComponentServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_bus.isRunning());
        m_serverBus = m_bus.connect("server");
        m_clientBus = m_bus.connect("client");
        ASSERT_TRUE(m_serverBus.isConnected());
        ASSERT_TRUE(m_clientBus.isConnected());
        // The server runs on its own connection in this process, so its objects can be inspected
        // directly while clients call over the bus.
        m_server = std::make_unique<qc::ComponentServer>(m_serverBus);
        m_server->addClass("Counter", [] { return new TestCounter; });
        ASSERT_TRUE(m_server->registerService(kService));
        // m_created is a QPointer to the newest TestCounter the server created. It becomes null
        // when that object is deleted, which the release tests wait for.
        QObject::connect(m_server.get(), &qc::ComponentServer::instanceCreated,
                         [this](QObject *object) { m_created = qobject_cast<TestCounter *>(object); });
        // The entry has no Program because the server is already running and needs no activation.
        writeRegistry("[QCTEST.COUNTER]\nType=OutOfProcess\nService=org.quorcorva.Test\nClass=Counter\n");
    }

    void TearDown() override { m_server.reset(); }

    void writeRegistry(const QByteArray &text)
    {
        QFile file(userFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString userFile() const { return m_dir.filePath("user.ini"); }

    // Each call builds a new Components on the given connection. A failure is reported but the
    // null Component is still returned, so the test decides whether to stop.
    qc::Component create(const QDBusConnection &bus, const QString &progId = "QCTEST.COUNTER")
    {
        qc::Components components(m_dir.path(), userFile());
        components.setBus(bus);
        qc::CallResult failure;
        qc::Component c = components.create(progId, &failure);
        EXPECT_TRUE(failure.ok()) << failure.errorString.toStdString();
        return c;
    }

    QTemporaryDir m_dir;
    qctest::PrivateBus m_bus;
    // QDBusConnection has no default constructor, so these start with an empty name and SetUp
    // assigns the real connections.
    QDBusConnection m_serverBus{QString()};
    QDBusConnection m_clientBus{QString()};
    std::unique_ptr<qc::ComponentServer> m_server;
    QPointer<TestCounter> m_created;
};

TEST_F(ComponentServerTest, CallsMembersAndPropertiesOfAnObjectCreatedByProgId)
{
    // The registry section is upper case, so a lower-case ProgID shows the lookup ignores case.
    const qc::Component counter = create(m_clientBus, "qctest.counter");
    ASSERT_FALSE(counter.isNull());
    EXPECT_TRUE(counter.isRemote());
    ASSERT_TRUE(m_created);
    // The counter keeps a running total, so add(2) gives 2 and the next add(3) gives 5.
    EXPECT_EQ(counter.call("add", {2}).value, 2);
    // Member names match without regard to case, and the string "3" is converted to the int the
    // member takes.
    EXPECT_EQ(counter.call("ADD", {QStringLiteral("3")}).value, 5);
    EXPECT_EQ(counter.property("Total").value, 5);
    // Property names also ignore case, and the write lands in the server's object, as m_total
    // shows.
    ASSERT_TRUE(counter.setProperty("total", 40).ok());
    EXPECT_EQ(m_created->m_total, 40);
    // A short stays a short through the call; the introspection test shows it as D-Bus type "n".
    EXPECT_EQ(counter.call("negate", {QVariant::fromValue<short>(7)}).value, QVariant::fromValue<short>(-7));
    // values(3) gives the numbers from 0 to 2 as strings.
    EXPECT_EQ(counter.call("values", {3}).value, QStringList({"0", "1", "2"}));

    // As any D-Bus client sees them: all properties at once.
    const QDBusMessage all =
        m_clientBus.call(QDBusMessage::createMethodCall(kService, m_server->exportObject(m_created),
                                                        "org.freedesktop.DBus.Properties", "GetAll")
                             << QStringLiteral("org.quorcorva.TestCounter"),
                         QDBus::BlockWithGui);
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().value(0));
    EXPECT_EQ(values.value("total"), 40);
    // The server is in this process, so the live count it reports equals the local one.
    EXPECT_EQ(values.value("liveCounters"), TestCounter::live());
}

TEST_F(ComponentServerTest, ErrorsComeBackAsTheirNumbers)
{
    const qc::Component counter = create(m_clientBus);
    ASSERT_FALSE(counter.isNull());
    struct Case
    {
        const char *member;
        QVariantList args;
        int error;
    } cases[] = {
        {"NoSuchThing", {}, qc::kNoSuchMember}, {"deleteLater", {}, qc::kNoSuchMember},
        {"add", {}, qc::kBadArguments},         {"add", {QStringLiteral("three")}, qc::kBadArguments},
        {"add", {1, 2}, qc::kBadArguments},
    };
    // deleteLater exists on every QObject but is not exported, so it is "no such member". Missing,
    // non-numeric or surplus arguments are bad arguments.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.member);
        const qc::CallResult r = counter.call(QString::fromLatin1(k.member), k.args);
        EXPECT_EQ(r.error, k.error);
        EXPECT_FALSE(r.errorString.isEmpty());
    }
    EXPECT_EQ(counter.property("nothing").error, qc::kNoSuchMember);
    // A read-only property cannot be set and counts as no such member.
    EXPECT_EQ(counter.setProperty("liveCounters", 3).error, qc::kNoSuchMember);
    EXPECT_EQ(counter.setProperty("total", QStringLiteral("many")).error, qc::kBadArguments);

    // A class the server does not serve, and one no server serves.
    writeRegistry("[QCTEST.NOCLASS]\nType=OutOfProcess\nService=org.quorcorva.Test\nClass=Nothing\n"
                  "[QCTEST.NOSERVER]\nType=OutOfProcess\nService=org.quorcorva.Nobody\nClass=Counter\n");
    // Both entries fail at creation: the service runs but has no class Nothing, and no one owns
    // org.quorcorva.Nobody.
    qc::Components components(m_dir.path(), userFile());
    components.setBus(m_clientBus);
    for (const char *id : {"QCTEST.NOCLASS", "QCTEST.NOSERVER"}) {
        SCOPED_TRACE(id);
        qc::CallResult failure;
        EXPECT_TRUE(components.create(QString::fromLatin1(id), &failure).isNull());
        EXPECT_EQ(failure.error, qc::kCannotCreate);
    }
}

TEST_F(ComponentServerTest, ObjectReferencesTravelAsPathsBothWays)
{
    const qc::Component counter = create(m_clientBus);
    ASSERT_FALSE(counter.isNull());

    // Out: the server's session, by reference, the same object each time.
    const qc::Component session = qc::Component::fromResult(counter.call("GetSession", {"QS1"}).value);
    ASSERT_FALSE(session.isNull());
    EXPECT_TRUE(session.isRemote());
    EXPECT_EQ(session.call("Execute", {"SessionName", "", ""}).value, "QS1");
    EXPECT_EQ(session.property("sessionname").value, "QS1");
    // The session name ignores case, and the same server object gives an equal Component.
    EXPECT_EQ(qc::Component::fromResult(counter.call("GetSession", {"qs1"}).value), session);
    // An empty name returns a null reference.
    EXPECT_TRUE(qc::Component::fromResult(counter.call("GetSession", {""}).value).isNull());

    // Back: the server's own object is recognised as its own.
    EXPECT_EQ(counter.call("isOurSession", {session.reference()}).value, true);
    EXPECT_EQ(counter.call("isOurSession", {QVariant::fromValue<QObject *>(nullptr)}).value, false);

    // The caller's object: the server calls back into it while the call waits.
    TestSession mine("MINE");
    // The caller's local object goes out as a reference. The server calls back into it while this
    // call is waiting and gets its name, "MINE".
    EXPECT_EQ(counter.call("askPeer", {QVariant::fromValue<QObject *>(&mine)}).value, "MINE");
    // The caller's object is not the server's session even though both answer to a session name.
    EXPECT_EQ(counter.call("isOurSession", {QVariant::fromValue<QObject *>(&mine)}).value, false);

    // A reference lives as long as its object; then a call finds no object.
    ASSERT_TRUE(m_created);
    // Deleting the server-side object leaves the client's reference pointing at nothing; the
    // pointer is cleared so the test does not keep a dangling value.
    delete m_created->m_session;
    m_created->m_session = nullptr;
    // A call on a reference whose object is gone reports kServerGone.
    EXPECT_EQ(session.call("Execute", {"SessionName", "", ""}).error, qc::kServerGone);
}

TEST_F(ComponentServerTest, AStandingObjectIsFoundByItsNameWithoutAnyReference)
{
    TestCounter standing;
    // A name publishes the object at /org/quorcorva/<name>.
    EXPECT_EQ(m_server->exportObject(&standing, "Standing"), "/org/quorcorva/Standing");
    // An object that is already exported cannot take a second name.
    EXPECT_TRUE(m_server->exportObject(&standing, "Other").isEmpty()); // already exported
    TestCounter second;
    // A name already in use, the reserved "factory" and "objects", a name containing '/', and an
    // empty name are all refused.
    for (const char *bad : {"Standing", "factory", "objects", "a/b", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(m_server->exportObject(&second, bad).isEmpty());
    }

    // A one-off client, as a shell's D-Bus call: a plain message to the path.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, "/org/quorcorva/Standing",
        qc::ComponentServer::interfaceName(&TestCounter::staticMetaObject), "GetSession");
    // interfaceName maps the class to its D-Bus interface, so a plain message needs no client-side
    // objects.
    call << QStringLiteral("QS9");
    const QDBusMessage reply = m_clientBus.call(call, QDBus::BlockWithGui, kWaitMs);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // An object returned by reference gets a path under /org/quorcorva/objects/.
    const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_TRUE(path.startsWith("/org/quorcorva/objects/"));

    // Introspecting the parent path lists the named object as a child node.
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        kService, "/org/quorcorva", "org.freedesktop.DBus.Introspectable", "Introspect");
    EXPECT_TRUE(m_clientBus.call(introspect, QDBus::BlockWithGui, kWaitMs)
                    .arguments()
                    .value(0)
                    .toString()
                    .contains("<node name=\"Standing\""));
}

TEST_F(ComponentServerTest, ReleaseDeletesAndALeavingClientReleasesItsObjects)
{
    // Counts each object the server deletes after release.
    QSignalSpy released(m_server.get(), &qc::ComponentServer::instanceReleased);
    {
        // The handle is created inside the block so that it goes away at the closing brace.
        const qc::Component counter = create(m_clientBus);
        ASSERT_TRUE(m_created);
        // Another client's Release does not end it.
        QDBusConnection other = m_bus.connect("other");
        // The call goes to the server's unique name, which reaches the same objects as kService.
        QDBusMessage release = QDBusMessage::createMethodCall(
            m_serverBus.baseService(), m_server->exportObject(m_created), "org.quorcorva.Object", "Release");
        // The Release call succeeds, but the object is held for the client that created it, so it
        // stays.
        EXPECT_EQ(other.call(release, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(m_created);
    }
    // Dropping the creator's last handle releases the object; the deletion happens later, so the
    // test waits for it.
    EXPECT_TRUE(qctest::waitUntil([&] { return m_created.isNull(); }, kWaitMs));
    EXPECT_EQ(released.count(), 1);

    // A client that goes away without a word: its connection closes with the last handle.
    {
        // This client calls the factory directly and keeps no Component.
        QDBusConnection leaving = m_bus.connect("leaving");
        const QDBusMessage made =
            leaving.call(QDBusMessage::createMethodCall(kService, qc::ComponentServer::factoryPath("Counter"),
                                                        "org.quorcorva.ClassFactory", "CreateInstance"),
                         QDBus::BlockWithGui);
        ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage);
    }
    ASSERT_TRUE(m_created);
    // Closing the connection without a Release lets the server see the client leave and delete
    // what that client created.
    QDBusConnection::disconnectFromBus("leaving");
    EXPECT_TRUE(qctest::waitUntil([&] { return m_created.isNull(); }, kWaitMs));
    EXPECT_EQ(released.count(), 2);
}

TEST_F(ComponentServerTest, AnObjectReleasedWhileOneOfItsMembersRunsGoesWhenTheMemberReturns)
{
    // The owner creates the object through the factory on a connection of its own.
    QDBusConnection owner = m_bus.connect("owner");
    const QDBusMessage made =
        owner.call(QDBusMessage::createMethodCall(kService, qc::ComponentServer::factoryPath("Counter"),
                                                  "org.quorcorva.ClassFactory", "CreateInstance"),
                   QDBus::BlockWithGui);
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(m_created);
    const QString path = m_server->exportObject(m_created);
    bool aliveAfterRelease = false;
    // runHook runs this hook while the client's call is still inside the member, so Release
    // arrives mid-call.
    m_created->m_hook = [&] {
        const QDBusMessage released =
            owner.call(QDBusMessage::createMethodCall(kService, path, "org.quorcorva.Object", "Release"),
                       QDBus::BlockWithGui);
        EXPECT_EQ(released.type(), QDBusMessage::ReplyMessage);
        // Records whether the object still exists right after Release has been answered.
        aliveAfterRelease = !m_created.isNull();
    };
    // A view on the client connection, built straight from the object's path instead of through
    // the registry.
    const qc::Component view =
        qc::Component::adopt(new qc::RemoteObject(m_clientBus, kService, path, "", false));
    EXPECT_EQ(view.call("runHook").value, true);
    EXPECT_TRUE(aliveAfterRelease);
    // Once the member has returned, the deferred deletion has happened.
    EXPECT_TRUE(m_created.isNull());
}

TEST_F(ComponentServerTest, RefusesCallersOfAnotherUid)
{
    const qc::Component counter = create(m_clientBus);
    ASSERT_TRUE(m_created);
    QSignalSpy refused(m_server.get(), &qc::ComponentServer::callRefused);
    // No caller's uid can match now, so every request from this process is refused.
    m_server->setAllowedUid(::getuid() + 1);
    EXPECT_EQ(counter.call("add", {5}).error, qc::kPermissionDenied);
    EXPECT_EQ(counter.property("total").error, qc::kPermissionDenied);
    qc::CallResult failure;
    qc::Components components(m_dir.path(), userFile());
    components.setBus(m_clientBus);
    EXPECT_TRUE(components.create("QCTEST.COUNTER", &failure).isNull());
    EXPECT_EQ(failure.error, qc::kCannotCreate);
    EXPECT_EQ(m_created->m_total, 0);
    // Three refusals: the add call, the property read and the creation.
    ASSERT_EQ(refused.count(), 3);
    // Each refusal reports the caller's unique bus name and its uid.
    EXPECT_EQ(refused.first().at(0).toString(), m_clientBus.baseService());
    EXPECT_EQ(refused.first().at(1).toUInt(), ::getuid());

    m_server->setAllowedUid(::getuid());
    // With the uid allowed again, add gives 5, so the refused add never touched the total.
    EXPECT_EQ(counter.call("add", {5}).value, 5);
}

TEST_F(ComponentServerTest, DescribesObjectsByIntrospection)
{
    // The XML comes from the meta-object alone, without a running server. The add member has an
    // "i" argument named "value" and an "i" result.
    const QString xml = qc::ComponentServer::introspectionXml(&TestCounter::staticMetaObject);
    EXPECT_TRUE(xml.contains("<interface name=\"org.quorcorva.TestCounter\">\n"
                             "    <method name=\"add\">\n"
                             "      <arg name=\"value\" type=\"i\" direction=\"in\"/>\n"
                             "      <arg type=\"i\" direction=\"out\"/>\n"
                             "    </method>\n"))
        << xml.toStdString();
    // A short maps to "n", a string list to "as", and object references to "o" both ways.
    // Properties get "read" or "readwrite" access.
    for (const char *part :
         {"<arg name=\"value\" type=\"n\" direction=\"in\"/>", "<arg type=\"as\" direction=\"out\"/>",
          "<method name=\"GetSession\">", "<arg type=\"o\" direction=\"out\"/>",
          "<arg name=\"session\" type=\"o\" direction=\"in\"/>",
          "<property name=\"total\" type=\"i\" access=\"readwrite\"/>",
          "<property name=\"liveCounters\" type=\"i\" access=\"read\"/>"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(xml.contains(QString::fromLatin1(part)));
    }
    // Members inherited from QObject are not described.
    EXPECT_FALSE(xml.contains("deleteLater"));

    const auto introspect = [&](const QString &path) {
        const QDBusMessage reply =
            m_clientBus.call(QDBusMessage::createMethodCall(
                                 kService, path, "org.freedesktop.DBus.Introspectable", "Introspect"),
                             QDBus::BlockWithGui);
        return reply.arguments().value(0).toString();
    };
    // The object tree shows the factory folder, the Counter factory under it, and CreateInstance
    // on that factory.
    EXPECT_TRUE(introspect("/org/quorcorva").contains("<node name=\"factory\"/>"));
    EXPECT_TRUE(introspect("/org/quorcorva/factory").contains("<node name=\"Counter\"/>"));
    EXPECT_TRUE(introspect(qc::ComponentServer::factoryPath("Counter")).contains("CreateInstance"));
    const qc::Component counter = create(m_clientBus);
    ASSERT_TRUE(m_created);
    // An exported object describes its class interface and also org.quorcorva.Object, which
    // carries Release.
    const QString objectXml = introspect(m_server->exportObject(m_created));
    EXPECT_TRUE(objectXml.contains("<interface name=\"org.quorcorva.TestCounter\">"));
    EXPECT_TRUE(objectXml.contains("<interface name=\"org.quorcorva.Object\">"));
}

// The server in a program of its own, started by the bus from an activation
// file that the registry wrote into the bus's service folder.
class ActivatedServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        // XDG_DATA_HOME must be set before registerEntry, so the activation file lands in the
        // folder this private bus searches.
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        // The bus is told to look for activation files in exactly that folder.
        m_bus = std::make_unique<qctest::PrivateBus>(m_dir.filePath("data/dbus-1/services"));
        ASSERT_TRUE(m_bus->isRunning());
        m_clientBus = m_bus->connect("client");
        qc::ComponentEntry entry;
        entry.progId = "QCTEST.COUNTER";
        entry.kind = qc::ComponentEntry::Kind::OutOfProcess;
        entry.service = kService;
        entry.className = "Counter";
        entry.program = kServerProgram;
        // "two words" checks that an argument with a space reaches the started program as one
        // argument.
        entry.arguments = {kService, "two words"};
        QString error;
        ASSERT_TRUE(qc::ComponentRegistry::registerEntry(m_dir.filePath("user.ini"), entry, &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        // The bus is stopped before the environment is restored.
        m_bus.reset();
        qputenv("XDG_DATA_HOME", m_savedDataHome);
    }

    // Each creation uses a fresh Components on the client connection and a lower-case ProgID.
    qc::Component create(qc::CallResult *failure)
    {
        qc::Components components(m_dir.path(), m_dir.filePath("user.ini"));
        components.setBus(m_clientBus);
        return components.create("qctest.counter", failure);
    }

    QTemporaryDir m_dir;
    QByteArray m_savedDataHome;
    std::unique_ptr<qctest::PrivateBus> m_bus;
    QDBusConnection m_clientBus{QString()};
};

TEST_F(ActivatedServerTest, ActivationStartsTheServerAndItsDeathGivesServerGone)
{
    qc::CallResult failure;
    const qc::Component first = create(&failure);
    ASSERT_FALSE(first.isNull()) << failure.errorString.toStdString();
    EXPECT_EQ(first.call("add", {4}).value, 4);
    // The server reports its own arguments: the program path, then the two registered arguments,
    // with "two words" kept whole.
    EXPECT_EQ(first.property("arguments").value, QStringList({kServerProgram, kService, "two words"}));

    // Dies while a call waits, then is gone before the next.
    const qc::CallResult midCall = first.call("crash");
    // crash ends the server while the call waits, which shows as kServerGone; later calls and
    // property reads on the same object get the same error.
    EXPECT_EQ(midCall.error, qc::kServerGone) << midCall.errorString.toStdString();
    EXPECT_EQ(first.call("add", {1}).error, qc::kServerGone);
    EXPECT_EQ(first.property("total").error, qc::kServerGone);

    // The next creation starts a new server; the old object stays gone.
    const qc::Component second = create(&failure);
    // Creating again makes the bus start a new server process for the service.
    ASSERT_FALSE(second.isNull()) << failure.errorString.toStdString();
    EXPECT_EQ(second.call("add", {2}).value, 2);
    EXPECT_EQ(first.call("add", {1}).error, qc::kServerGone);
    // The new object is distinct from the dead one, which stays gone.
    EXPECT_NE(first, second);

    // Without its activation file the service cannot start.
    ASSERT_TRUE(second.call("crash").error == qc::kServerGone);
    // Unregistering removes the activation file along with the entry.
    ASSERT_TRUE(qc::ComponentRegistry::unregisterEntry(m_dir.filePath("user.ini"), "QCTEST.COUNTER"));
    QFile registry(m_dir.filePath("user.ini"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    // The entry is written back by hand, so the registry finds it but no activation file exists.
    registry.write("[QCTEST.COUNTER]\nType=OutOfProcess\nService=org.quorcorva.Test\nClass=Counter\n");
    registry.close();
    // The service is not running and cannot be started, so creation fails with kCannotCreate.
    EXPECT_TRUE(create(&failure).isNull());
    EXPECT_EQ(failure.error, qc::kCannotCreate);
}

} // namespace
