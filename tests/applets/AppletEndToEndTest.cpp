// The host simulator's demo starts the sample applet QCEXIT by its ProgID:
// the workstation creates it from the registry, feeds it, and it leaves again.
#include "applets/SessionAppletHost.h"
#include "commands/CommandServices.h"
#include "core/RecordingPrompter.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"

#include "components/ComponentRegistry.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the sample applet logs, oldest first.
QStringList g_appletCalls;
QtMessageHandler g_previous = nullptr;

void recordAppletCalls(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "qcexit") == 0)
        g_appletCalls << text;
    else if (g_previous)
        g_previous(type, context, text);
}

class AppletEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A copy: plugins load from the program directory only, links that lead out of it refused.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/libqcexit.so"),
                                programDir.path + QStringLiteral("libqcexit.so")));
        qc::ComponentEntry entry;
        entry.progId = QStringLiteral("QCEXIT.CORVAAPPLET");
        entry.kind = qc::ComponentEntry::Kind::InProcess;
        entry.library = QStringLiteral("libqcexit.so");
        QString error;
        ASSERT_TRUE(qc::ComponentRegistry::registerEntry(
            qc::ComponentRegistry::programRegistryFile(programDir.path), entry, &error))
            << error.toStdString();

        ws = programDir.startSignedOn(host, prompter, &error);
        ASSERT_TRUE(ws) << error.toStdString();
        session = signedOnSession(ws->manager());
        ASSERT_TRUE(session);
        ASSERT_TRUE(waitReady());
        g_appletCalls.clear();
        g_previous = qInstallMessageHandler(recordAppletCalls);
    }

    void TearDown() override
    {
        if (g_previous)
            qInstallMessageHandler(g_previous);
        g_previous = nullptr;
        if (ws)
            ws->queryUnload();
    }

    bool waitReady()
    {
        return QTest::qWaitFor([&] { return session->screen().currentState != QLatin1String("BUSY"); },
                               10000);
    }

    // The operator presses the main menu's "Sample applet" button; the calls the applet got.
    QStringList pressSampleApplet()
    {
        g_appletCalls.clear();
        EXPECT_EQ(
            session->Execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:EXIT"), X("~")),
            QStringLiteral("1"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return g_appletCalls.contains(QStringLiteral("eventNotify 1 QCEXIT.CORVAAPPLET")); },
            10000));
        EXPECT_TRUE(waitReady());
        // The session's state reaches every applet it holds; that is not the delivery.
        QStringList calls = g_appletCalls;
        calls.removeIf([](const QString &c) { return c.startsWith(QLatin1String("setData STATE")); });
        return calls;
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    Session *session = nullptr;
};

TEST_F(AppletEndToEndTest, TheDemoHandsTheSampleAppletAFileAndItLeaves)
{
    const QString file = ws->state().WorkDir + u'/' + session->mySessionID() + QStringLiteral("_applet.txt");

    // The first time it does not know its name yet: its exit names no applet and it stays listed.
    const QStringList delivery = {QStringLiteral("sessionId ") + session->mySessionID(), "objCorva set",
                                  QStringLiteral("setData FILE ") + file, "CloseApplet",
                                  "eventNotify 1 QCEXIT.CORVAAPPLET"};
    EXPECT_EQ(pressSampleApplet(), delivery);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ws->applets().appletNames(*session), QStringList({"QCEXIT.CORVAAPPLET"}));

    // The second time the same applet leaves with its name, and the session forgets it.
    EXPECT_EQ(pressSampleApplet(), delivery);
    EXPECT_TRUE(ws->applets().appletNames(*session).isEmpty());
    const QStringList received = host.commandsReceived();
    EXPECT_EQ(received.last(), X("~ZFHFORM~ZFHHTML~f990~EXIT~f991~~f992~~f993~~f994~~"));
    // The workstation stays: its session is still there and nothing was asked.
    EXPECT_EQ(signedOnSession(ws->manager()), session);
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

} // namespace
