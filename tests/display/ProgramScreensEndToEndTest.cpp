// The program as the operator meets it: start-up with its windows, a session
// signed on automatically to the demo host, the host's screens in the main
// frame, and what the operator does on them arriving at the host.
#include "AppState.h"
#include "BrowserForm.h"
#include "DemoFlowReader.h"
#include "HostServer.h"
#include "MgrMain.h"
#include "RecordingPrompter.h"
#include "ScreenPage.h"
#include "Session.h"
#include "UserStore.h"
#include "WidgetStartupUi.h"
#include "Workstation.h"
#include "frmMDIFrame.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

QString X(const char *text)
{
    // "~" stands for the field separator in expected texts.
    return QString::fromUtf8(text).replace(u'~', QChar(kFieldSeparator));
}

class ProgramScreensEndToEndTest : public ::testing::Test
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
        write(QStringLiteral("Corva.ini"), "[QuorCORVA]\nUseAutoLogin=1\nPasswordDll=libdemosignon.so\n"
                                           "Timeout=5\nShowExitWarning=0\n");
        ws = std::make_unique<Workstation>(Workstation::Options{programDir, executable, QString()}, prompter);
        ui = std::make_unique<WidgetStartupUi>(ws->state());
        ui->setUnattended(true);
        ws->setUi(ui.get());
        ASSERT_TRUE(ws->start());
        frame = ui->mainWindow();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 700);
        ws->state().manager->connectPartner(QStringLiteral("LIVE"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signedOn() != nullptr; }, 15000));
        session = signedOn();
        ASSERT_NE(form(), nullptr);
        QObject::connect(form(), &BrowserForm::documentCompleted,
                         [this](const QString &url) { completed << url; });
        // The first screen after the sign-on may have completed already.
        if (form()->isLoadComplete())
            completed << form()->page()->url().toString();
    }

    void TearDown() override
    {
        if (ws)
            ws->queryUnload();
        ui.reset();
        ws.reset();
    }

    void write(const QString &name, const QByteArray &text)
    {
        QFile f(programDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    Session *signedOn() const
    {
        for (Session *s : ws->state().Sessions)
            if (s->connected && s->SignedOn)
                return s;
        return nullptr;
    }
    BrowserForm *form() const
    {
        const auto subs = frame->mdiArea()->subWindowList();
        for (QMdiSubWindow *sub : subs)
            if (auto *f = qobject_cast<BrowserForm *>(sub->widget()))
                return f;
        return nullptr;
    }
    // The host's screen (file name ending) is shown and finished loading.
    bool waitForScreen(const char *fileEnd, const char *status)
    {
        const bool ok = QTest::qWaitFor(
            [&] {
                BrowserForm *f = form();
                const bool shown = f && !completed.filter(QLatin1String(fileEnd)).isEmpty();
                return shown && f->isLoadComplete() &&
                       frame->statusPanel(QStringLiteral("ZFHSTATUS")) == QLatin1String(status);
            },
            15000);
        if (ok)
            completed.clear(); // the next screen must complete anew
        else
            ADD_FAILURE() << "shown: " << completed.join(u' ').toStdString() << " status "
                          << frame->statusPanel(QStringLiteral("ZFHSTATUS")).toStdString();
        return ok;
    }
    QVariant js(const QString &script)
    {
        auto answer = std::make_shared<std::optional<QVariant>>();
        form()->page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
        (void)QTest::qWaitFor([&] { return answer->has_value(); }, 5000);
        return answer->value_or(QVariant());
    }
    QString lastReceived()
    {
        const auto &received = host.script().received();
        for (auto it = received.crbegin(); it != received.crend(); ++it)
            if (it->type == qcproto::MessageType::Command && it->fields.size() > 1)
                return QString::fromUtf8(it->fields.at(1));
        return QString();
    }
    bool waitReceived(const QString &text)
    {
        const bool arrived = QTest::qWaitFor([&] { return lastReceived() == text; }, 10000);
        if (!arrived)
            ADD_FAILURE() << "the host received "
                          << QString(lastReceived()).replace(QChar(kFieldSeparator), u'~').toStdString();
        return arrived;
    }

    QTemporaryDir dir;
    QString programDir;
    hostsim::HostServer host;
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    std::unique_ptr<WidgetStartupUi> ui;
    frmMDIFrame *frame = nullptr;
    Session *session = nullptr;
    QStringList completed;
};

TEST_F(ProgramScreensEndToEndTest, TheOperatorWorksOnTheHostsScreens)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    // The maximised screen window's title joins the caption.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuorCORVA - [LIVE - Main menu]"));
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);

    // A button of the shown form: the posted form goes to the host with its action.
    js(QStringLiteral("document.forms[0]['@ACTION=WORK'].click();"));
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~WORK~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_workitem.htm", "Work item 4711 opened."));

    js(QStringLiteral("var f=document.forms[0]; f.CUSTNAME.value='J\\u00f6nes & Co'; f.URGENT.checked=true;"
                      "f.NOTES.value='a|b [x]'; f['@ACTION=SAVE'].click();"));
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~"
                               "J\xc3\xb6nes & Co~AMOUNT~125.50~PRIORITY~NORMAL~CHANNEL~PHONE~URGENT~Y~"
                               "NOTES~a|b [x]~")));
    ASSERT_TRUE(waitForScreen("_workitem-saved.htm", "Work item 4711 saved."));

    // A menu action takes the fields of the form on the screen.
    js(QStringLiteral("document.forms[0].AMOUNT.value='99';"));
    EXPECT_EQ(
        session->Execute(QStringLiteral("SUBMITCOMMAND"), QStringLiteral("SESSION"), QStringLiteral("SAVE")),
        QStringLiteral("1"));
    ASSERT_TRUE(waitReceived(X("~ZFHFORM~ZFHHTML~f990~SAVE~f991~~f992~~f993~~f994~~ITEMID~4711~CUSTNAME~"
                               "J\xc3\xb6nes & Co~AMOUNT~99~PRIORITY~NORMAL~CHANNEL~PHONE~NOTES~a|b [x]~")));
    ASSERT_TRUE(waitForScreen("_workitem-saved.htm", "Work item 4711 saved again."));

    // A pseudo-link on the screen is a command of its own, without the form.
    js(QStringLiteral("document.links[0].click();"));
    ASSERT_TRUE(waitReceived(X("~f990~MAIN~f991~~f992~~f993~~f994~~")));
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Main menu."));

    // A menu item whose window this workstation does not have says so.
    session->Execute(QStringLiteral("NEWCOMMAND"), QString(), QStringLiteral("MENU:HELP|ABOUT"));
    EXPECT_EQ(frame->statusPanel(QString()), QStringLiteral("ABOUT is not available in this workstation."));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(ProgramScreensEndToEndTest, AFramesetIsLaidOutAndTheCloseBoxEndsTheSession)
{
    ASSERT_TRUE(waitForScreen("_mainmenu.htm", "Signed on. Choose a task."));
    js(QStringLiteral("document.forms[0]['@ACTION=DESK'].click();"));
    ASSERT_TRUE(waitForScreen("_desk.htm", "Work desk: menu, form and customer details."));
    // The main frame's timer loads the queued menu frame of the current session.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return js(QStringLiteral("frames['MENU'].document.forms.length")).toInt() == 1; }, 10000));
    EXPECT_EQ(session->screen.currentFrameset, QStringLiteral("DESK"));

    // The operator's close box on the screen window closes the session.
    QPointer<BrowserForm> window = form();
    frame->mdiArea()->subWindowList().first()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ws->state().Sessions.isEmpty() && window.isNull(); }, 10000));
    EXPECT_TRUE(lastReceived().contains(QStringLiteral("STOP")));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuorCORVA - (not connected)"));
}

} // namespace
