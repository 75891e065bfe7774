// Whole exchanges against the host simulator over loopback: a command or a
// posted form goes through the session's command entry, arrives at the host
// as exactly the expected text, and the next screen comes back to the session.
#include "AppState.h"
#include "CommandServices.h"
#include "DemoFlowReader.h"
#include "HostServer.h"
#include "MgrMain.h"
#include "RecordingPrompter.h"
#include "Session.h"
#include "UserStore.h"
#include "Workstation.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString X(const char *text)
{
    return QString::fromUtf8(text).replace(u'~', QChar(kFieldSeparator));
}

class CommandEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        auto flow = hostsim::DemoFlowReader::readFolder(QStringLiteral(QC_HOSTSIM_DEMO_DIR), &error);
        ASSERT_TRUE(flow) << error.toStdString();
        host.setDemo(*flow,
                     hostsim::UserStore::fromText(hostsim::UserStore::makeLine("demo", "Demo-Pass-1", 1000)));
        ASSERT_TRUE(host.listen(0, &error)) << error.toStdString();
        programDir = dir.path() + u'/';
        for (const char *lib : {"libqccomm.so", "libdemosignon.so"})
            QFile::link(QStringLiteral(QC_PROGRAM_DIR "/") + QLatin1String(lib),
                        programDir + QLatin1String(lib));
        const QString executable = programDir + QStringLiteral("QCpro");
        QFile(executable).open(QIODevice::WriteOnly);
        qputenv("QUORCORVA_SIGNON_USER", "demo");
        qputenv("QUORCORVA_SIGNON_PASSWORD", "Demo-Pass-1");
        write(QStringLiteral("Connect.ini"),
              "[Partners.CORVA]\nLIVE=Live\n[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" +
                  QByteArray::number(host.port()) + "\n");
        write(QStringLiteral("Corva.ini"),
              "[QuorCORVA]\nUseAutoLogin=1\nPasswordDll=libdemosignon.so\nTimeout=5\n");
        ws = std::make_unique<Workstation>(Workstation::Options{programDir, executable, QString()}, prompter);
        ASSERT_TRUE(ws->start());
        ws->state().manager->connectPartner(QStringLiteral("LIVE"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signedOn() != nullptr; }, 15000));
        session = signedOn();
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

    void write(const QString &name, const QByteArray &text)
    {
        QFile f(programDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    Session *signedOn() const
    {
        for (Session *s : ws->state().Sessions) {
            if (s->connected && s->SignedOn)
                return s;
        }
        return nullptr;
    }
    // The host answered: the session left the busy state.
    bool waitReady()
    {
        return QTest::qWaitFor([&] { return session->screen.currentState != QLatin1String("BUSY"); }, 10000);
    }
    QString lastReceived()
    {
        const auto &received = host.script().received();
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->type == qcproto::MessageType::Command && it->fields.size() > 1)
                return QString::fromUtf8(it->fields.at(1));
        }
        return QString();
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

    QTemporaryDir dir;
    QString programDir;
    hostsim::HostServer host;
    RecordingPrompter prompter;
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
    EXPECT_EQ(lastReceived(), X("~ZFHFORM~ZFHHTML~f990~WORK~f991~~f992~~f993~~f994~~"));
    EXPECT_TRUE(QFileInfo::exists(screens.last()));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item 4711 opened."));

    // The operator edits and presses Save.
    const QString fields = X("~ITEMID~4711~CUSTNAME~Smith & Co~AMOUNT~130.00~PRIORITY~HIGH~NOTES~a|b [x]~");
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:SAVE"), fields,
                         "_workitem-saved.htm"));
    EXPECT_EQ(lastReceived(),
              X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~Smith & "
                "Co~AMOUNT~130.00~PRIORITY~HIGH~NOTES~a|b [x]~"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item 4711 saved."));
    QFile saved(screens.last());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("130.00"));

    // A menu action: the command in submit mode with the shown form's fields.
    CommandServices::of(ws->state()).obtainSubmitString = [](Session &, const QString &) {
        return X("~ITEMID~4711~CUSTNAME~Smith & Co");
    };
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("SESSION"), QStringLiteral("SAVE"),
                         "_workitem-saved.htm"));
    EXPECT_EQ(lastReceived(),
              X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~Smith & Co~"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item 4711 saved again."));

    // Enter with an empty action closes the item.
    ASSERT_TRUE(exchange(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("PENDING_ACTION:"), X("~f990~~"),
                         "_mainmenu.htm"));
    EXPECT_EQ(lastReceived(), X("~ZFHFORM~ZFHHTML~f990~ENTR~"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Work item closed."));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(CommandEndToEndTest, HostCommandsRunAndSignOffEndsTheSession)
{
    // A command the host sends runs like the operator's, without history.
    host.sendNow(session->mySessionID, {hostsim::HostAction::record(QStringLiteral("CORVACOMMAND"),
                                                                    QStringLiteral("MAIN"), QString())});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return lastReceived() == X("~f990~MAIN~f991~~f992~~f993~~f994~~"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral("Main menu.")); }, 10000));
    ASSERT_TRUE(waitReady());

    EXPECT_EQ(session->Execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("SOFF")),
              QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ws->state().Sessions.isEmpty(); }, 10000));
    EXPECT_EQ(lastReceived(), X("~f990~SOFF~f991~~f992~~f993~~f994~~"));
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Your QuorSYSTEM session is ended."));
}

} // namespace
