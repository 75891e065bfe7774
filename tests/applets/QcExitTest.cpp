// The sample applet QCEXIT from its plugin file in the program directory.
#include "StandInSession.h"
#include "applets/AppletClasses.h"

#include "../support/TextPrinter.h"
#include "components/Component.h"
#include "components/ComponentPlugin.h"

#include "components/ComponentRegistry.h"

#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Loads the sample applet straight from its plugin file, with no registry involved, and drives it
// through the component call interface. A StandInSession plays the session, and its calls list
// shows what the applet asked of it.
class QcExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loader.setFileName(QStringLiteral(QC_PROGRAM_DIR "/libqcexit.so"));
        // qobject_cast yields null when the library fails to load or its root object is not a
        // component plugin, and the assertion then prints the loader's error text.
        plugin = qobject_cast<qc::ComponentPlugin *>(loader.instance());
        ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
        // adopt hands the created object to the component handle. An unknown ProgID gives a null
        // handle, which the next assertion rejects.
        applet = qc::Component::adopt(plugin->createInstance(QStringLiteral("QCEXIT.CORVAAPPLET")));
        ASSERT_FALSE(applet.isNull());
    }
    // getName stays empty until an eventNotify of type 1 tells the applet its own ProgID.
    QString name() const { return applet.call(QStringLiteral("getName")).value.toString(); }

    QPluginLoader loader;
    qc::ComponentPlugin *plugin = nullptr;
    qc::Component applet;
    StandInSession session;
};

TEST_F(QcExitTest, ThePluginMakesTheSampleAppletOnly)
{
    EXPECT_EQ(plugin->progIds(), QStringList({"QCEXIT.CORVAAPPLET"}));
    // A ProgID the plugin does not list gives null. The lowercase spelling of its own ProgID still
    // gives an object, so the plugin matches ProgIDs without regard to case.
    std::unique_ptr<QObject> other(plugin->createInstance(QStringLiteral("QCPLIST.CORVAAPPLET")));
    EXPECT_EQ(other, nullptr);
    std::unique_ptr<QObject> caseless(plugin->createInstance(QStringLiteral("qcexit.corvaapplet")));
    EXPECT_NE(caseless, nullptr);
}

TEST_F(QcExitTest, AFileMakesItComeForwardAndLeave)
{
    ASSERT_TRUE(applet.setProperty(QStringLiteral("sessionId"), QStringLiteral("QS0001")).ok());
    // objCorva takes the session as a QObject pointer wrapped in a QVariant.
    ASSERT_TRUE(
        applet.setProperty(QStringLiteral("objCorva"), QVariant::fromValue<QObject *>(&session)).ok());
    EXPECT_EQ(applet.property(QStringLiteral("sessionId")).value.toString(), QStringLiteral("QS0001"));
    EXPECT_EQ(name(), QString());

    // Formats other than "FILE", spelled exactly, are ignored.
    for (const char *format : {"file", "STATE", "MSG27", "CLOSE"}) {
        SCOPED_TRACE(format);
        const qc::CallResult r =
            applet.call(QStringLiteral("setData"), {QString::fromLatin1(format), QStringLiteral("x")});
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value.toString(), QString());
    }
    EXPECT_TRUE(session.calls.isEmpty());

    // Type 2 carries a pool name and leaves the name unset. Only type 1 with the applet's ProgID
    // names it.
    applet.call(QStringLiteral("eventNotify"), {2, QStringLiteral("POOL")});
    EXPECT_EQ(name(), QString());
    applet.call(QStringLiteral("eventNotify"), {1, QStringLiteral("QCEXIT.CORVAAPPLET")});
    EXPECT_EQ(name(), QStringLiteral("QCEXIT.CORVAAPPLET"));

    // The window in front stays: the applet closes only its own (it has none).
    QWidget front;
    front.show();
    front.activateWindow();
    // The session may forget the applet while it is still inside its call.
    session.onExecute = [&](const QString &) {
        EXPECT_EQ(applet.property(QStringLiteral("objCorva")).value.value<QObject *>(), nullptr);
    };
    const qc::CallResult r =
        applet.call(QStringLiteral("setData"), {QStringLiteral("FILE"), QStringLiteral("/x")});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value.toString(), QString());
    // A FILE delivery first brings the session forward with ShowApp, then leaves with APPLETEXIT
    // naming the applet, in that order.
    EXPECT_EQ(session.calls, QStringList({"ShowApp|", "Execute|APPLETEXIT|QCEXIT.CORVAAPPLET|"}));
    EXPECT_TRUE(front.isVisible());

    // Closed: no session is held, a second close does nothing.
    session.calls.clear();
    // CloseApplet returns false. The FILE delivery already let go of the session, so the later
    // FILE call reaches no session.
    EXPECT_EQ(applet.call(QStringLiteral("CloseApplet")).value, QVariant(false));
    applet.call(QStringLiteral("setData"), {QStringLiteral("FILE"), QStringLiteral("/x")});
    EXPECT_TRUE(session.calls.isEmpty());
}

TEST_F(QcExitTest, ItNeverRefusesAndIsNeverActive)
{
    // QueryUnload answers false even when Cancel is true, so this applet never refuses an unload.
    EXPECT_EQ(applet.call(QStringLiteral("QueryUnload"), {true}).value, QVariant(false));
    EXPECT_EQ(applet.call(QStringLiteral("isActive")).value, QVariant(false));
    EXPECT_TRUE(applet.call(QStringLiteral("Move"), {10, 20}).ok());
    // Before it knows its name, leaving names no applet.
    applet.setProperty(QStringLiteral("objCorva"), QVariant::fromValue<QObject *>(&session));
    applet.call(QStringLiteral("CloseApplet"));
    // Its name was never learned, so the APPLETEXIT data argument is empty.
    EXPECT_EQ(session.calls, QStringList({"Execute|APPLETEXIT||"}));
}

} // namespace

namespace {

// The applet classes of a program directory: only what its registry names.
TEST(RegisteredAppletsTest, TheSampleAppletComesFromTheProgramDirectorysRegistry)
{
    // A separate program directory, so the registry written here is the only source of applet
    // classes.
    QTemporaryDir program;
    const QString dir = program.path() + u'/';
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/libqcexit.so"), dir + QStringLiteral("libqcexit.so")));
    qc::ComponentEntry entry;
    entry.progId = QStringLiteral("QCEXIT.CORVAAPPLET");
    // Only the ProgID and the library are set; kind keeps its default.
    entry.library = QStringLiteral("libqcexit.so");
    QString error;
    ASSERT_TRUE(
        qc::ComponentRegistry::registerEntry(qc::ComponentRegistry::programRegistryFile(dir), entry, &error))
        << error.toStdString();

    const std::unique_ptr<AppletClasses> classes = AppletClasses::registered(dir);
    qc::CallResult failure;
    // A lowercase ProgID still finds the registered entry.
    const qc::Component applet = classes->create(QStringLiteral("qcexit.corvaapplet"), &failure);
    ASSERT_FALSE(applet.isNull()) << failure.errorString.toStdString();
    EXPECT_EQ(applet.call(QStringLiteral("getName")).value.toString(), QString());
    EXPECT_EQ(applet.call(QStringLiteral("QueryUnload"), {true}).value, QVariant(false));

    // A ProgID missing from the registry gives a null component and sets failure's error to
    // kCannotCreate.
    EXPECT_TRUE(classes->create(QStringLiteral("QCPLIST.CORVAAPPLET"), &failure).isNull());
    EXPECT_EQ(failure.error, qc::kCannotCreate);
}

} // namespace
