// Whole exchanges against the host simulator over loopback: a command or a
// posted form goes through the session's command entry, arrives at the host
// as exactly the expected text, and the next screen comes back to the session.
#include "commands/CommandServices.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The form the operator filled in, without a screen window.
struct ShownForm : SessionStateForms
{
    QString submitString(Session &, const QString &) override { return text; }
    QString text;
};

class CommandEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ws = programDir.startSignedOn(host, prompter, &error);
        ASSERT_TRUE(ws) << error.toStdString();
        session = signedOnSession(ws->manager());
        ASSERT_TRUE(session);
        QObject::connect(session, &Session::guiCommand, [this](const QString &c, const QString &d) {
            if (c == QLatin1String("SHOWSERVERPAGE"))
                screens << d;
            else if (c == QLatin1String("UPDATESTATUS"))
                statuses << d;
        });
        ASSERT_TRUE(waitReady());
    }

    void TearDown() override
    {
        if (ws)
            ws->queryUnload();
    }

    // The host answered: the session left the busy state.
    bool waitReady()
    {
        return QTest::qWaitFor([&] { return session->screen().currentState != QLatin1String("BUSY"); },
                               10000);
    }
    // Runs an exchange and waits for the screen (or the status) it brings.
    bool exchange(const QString &operation, const QString &appletId, const QString &data, const char *screen)
    {
        screens.clear();
        statuses.clear();
        if (session->Execute(operation, appletId, data) != QLatin1String("1"))
            return false;
        return QTest::qWaitFor(
                   [&] {
                       return !screens.isEmpty() && screens.last().contains(QLatin1String(screen)) &&
                              !statuses.isEmpty();
                   },
                   10000) &&
               waitReady();
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    ShownForm shownForm;
    std::unique_ptr<Workstation> ws;
    Session *session = nullptr;
    QStringList screens;
    QStringList statuses;
};

TEST_F(CommandEndToEndTest, AnOperatorOpensEditsAndSavesAWorkItem)
{
    // A button on the main menu: the posted form with its action.
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:WORK"), X("~"),
                         "_workitem.htm"));
    EXPECT_EQ(host.lastReceived(), X("~ZFHFORM~ZFHHTML~f990~WORK~f991~~f992~~f993~~f994~~"));
    EXPECT_TRUE(QFileInfo::exists(screens.last()));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item 4711 opened."));

    // The operator edits and presses Save.
    const QString fields = X("~ITEMID~4711~CUSTNAME~Smith & Co~AMOUNT~130.00~PRIORITY~HIGH~NOTES~a|b [x]~");
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:SAVE"), fields,
                         "_workitem-saved.htm"));
    EXPECT_EQ(host.lastReceived(),
              X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~Smith & "
                "Co~AMOUNT~130.00~PRIORITY~HIGH~NOTES~a|b [x]~"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item 4711 saved."));
    QFile saved(screens.last());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("130.00"));

    // A menu action: the command in submit mode with the shown form's fields.
    shownForm.text = X("~ITEMID~4711~CUSTNAME~Smith & Co");
    ws->commands().setScreenForms(&shownForm);
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("SESSION"), QStringLiteral("SAVE"),
                         "_workitem-saved.htm"));
    EXPECT_EQ(host.lastReceived(),
              X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~Smith & Co~"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item 4711 saved again."));

    // Enter with an empty action closes the item.
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:"), X("~f990~~"),
                         "_mainmenu.htm"));
    EXPECT_EQ(host.lastReceived(), X("~ZFHFORM~ZFHHTML~f990~ENTR~"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item closed."));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(CommandEndToEndTest, HostCommandsRunAndSignOffEndsTheSession)
{
    // A command the host sends runs like the operator's, without history.
    host.server.sendNow(
        session->mySessionID(),
        {hostsim::HostAction::record(QStringLiteral("CORVACOMMAND"), QStringLiteral("MAIN"), QString())});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host.lastReceived() == X("~f990~MAIN~f991~~f992~~f993~~f994~~"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral("Main menu.")); }, 10000));
    ASSERT_TRUE(waitReady());

    EXPECT_EQ(session->Execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("SOFF")),
              QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ws->manager().sessions().isEmpty(); }, 10000));
    EXPECT_EQ(host.lastReceived(), X("~f990~SOFF~f991~~f992~~f993~~f994~~"));
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Your QuorSYSTEM session is ended."));
}

TEST_F(CommandEndToEndTest, ThePasswordPutIntoACommandStaysOutOfTheTrace)
{
    const QString traceFile = programDir.path + QStringLiteral("trace.log");
    ws->comm().LogChange(true, traceFile);
    shownForm.text = X("~f5p1~demo~f6p1~Hunter2-typed~CUST~77");
    ws->commands().setScreenForms(&shownForm);
    ASSERT_TRUE(exchange(QStringLiteral("NEWCOMMAND"), QStringLiteral("NO_HISTORY"),
                         QStringLiteral("MAIN|[f6p1]|[CUST]"), "_mainmenu.htm"));
    EXPECT_EQ(host.lastReceived(), X("~f990~MAIN~f991~Hunter2-typed~f992~77~f993~~f994~~"));
    ws->comm().LogChange(false, QString());

    QFile f(traceFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(trace.contains(X("~f990~MAIN~f991~*****~f992~77~"))) << trace.toStdString();
    EXPECT_FALSE(trace.contains(QLatin1String("Hunter2"))) << trace.toStdString();
}

} // namespace
