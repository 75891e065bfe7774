// A newcomer's first run: a program directory with nothing but the program's
// libraries, a connection to the demo host made in the dialogs with the
// keyboard, and a session that signs on.
#include "ui/DialogLauncher.h"
#include "commands/CommandServices.h"
#include "mainwindow/frmMDIFrame.h"
#include "startup/Workstation.h"
#include "ui/ConfigurationDialog.h"
#include "ui/ConnectionSelectionDialog.h"
#include "ui/WidgetStartupUi.h"
#include "ui/frmConnectSetup.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"
#include "DialogTestSupport.h"
#include "FakeOperatorInput.h"
#include "core/RecordingPrompter.h"
#include "ini/Profile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

using namespace dialogtest;

namespace {

class DialogLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.start(&error)) << error.toStdString();
        ws = std::make_unique<Workstation>(programDir.options(), prompter);
        ui = std::make_unique<WidgetStartupUi>(ws->state(), ws->commands());
        ui->setUnattended(true);
        ws->setUi(ui.get());
        ASSERT_TRUE(ws->start());
        frame = ui->mainWindow();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(ui->dialogs(), nullptr);
        ui->dialogs()->setInput(input);
        showActive(*frame);
    }
    void TearDown() override
    {
        if (ws)
            ws->queryUnload();
        ui.reset();
        ws.reset();
    }

    template <typename D>
    D *waitForDialog(const char *name)
    {
        D *found = nullptr;
        const bool shown = qctest::waitUntil(
            [&] {
                found = frame->findChild<D *>(QLatin1String(name));
                return found && found->isVisible() && QApplication::activeWindow() == found;
            },
            5000);
        EXPECT_TRUE(shown) << name;
        return shown ? found : nullptr;
    }
    // Presses and releases the key, then lets the window system deliver what follows.
    void menu(char menuLetter, char itemLetter)
    {
        alt(menuLetter);
        ASSERT_TRUE(qctest::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        QTest::keyClick(QApplication::activePopupWidget(), itemLetter);
    }
    // The offscreen platform has no window manager to give the keyboard back
    // to the window below a closed dialog: the test does what it would.
    void backTo(QWidget &window)
    {
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QString connectItem(const QString &section, const QString &key) const
    {
        return zek::Profile::getItem(programDir.path + QStringLiteral("Connect.ini"), section, key)
            .value_or(QStringLiteral("<absent>"));
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    FakeOperatorInput input;
    std::unique_ptr<Workstation> ws;
    std::unique_ptr<WidgetStartupUi> ui;
    frmMDIFrame *frame = nullptr;
};

TEST_F(DialogLauncherTest, ANewcomerCreatesAConnectionInTheDialogsAndSignsOn)
{
    ASSERT_FALSE(QFile::exists(programDir.path + QStringLiteral("Connect.ini")));
    ASSERT_TRUE(ws->manager().sessions().isEmpty());

    // Preferences, Configuration...; then "Connection Setup..." by its accelerator.
    menu('P', 'C');
    // The dialogs delete themselves once closed.
    QPointer<ConfigurationDialog> configuration = waitForDialog<ConfigurationDialog>("frmConfiguration");
    ASSERT_NE(configuration, nullptr);
    alt('S');
    QPointer<frmConnectSetup> setup = waitForDialog<frmConnectSetup>("frmConnectSetup");
    ASSERT_NE(setup, nullptr);

    // New ID, its description, node and port, all with the keyboard.
    input.texts << QStringLiteral("DEMO");
    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    type(QStringLiteral("Demo host"));
    key(Qt::Key_Tab);
    type(QStringLiteral("127.0.0.1"));
    key(Qt::Key_Tab);
    type(QString::number(host.server.port()));
    alt('O');
    ASSERT_TRUE(qctest::waitUntil([&] { return !setup || !setup->isVisible(); }, 5000));
    backTo(*configuration);
    EXPECT_EQ(connectItem(QStringLiteral("Partner.CORVA.DEMO"), QStringLiteral("Port")),
              QString::number(host.server.port()));

    // The demo's sign-on library signs on by itself, as the Connection tab says.
    alt('N');
    auto *autoLogin = configuration->findChild<QWidget *>(QStringLiteral("chkAutoLogin"));
    ASSERT_NE(autoLogin, nullptr);
    autoLogin->setFocus();
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("txtPasswordDll"));
    type(QStringLiteral("libdemosignon.so"));
    alt('O');
    ASSERT_TRUE(qctest::waitUntil([&] { return !configuration || !configuration->isVisible(); }, 5000));
    EXPECT_TRUE(prompter.prompts.isEmpty());
    backTo(*frame);

    // File, Open Connection...: the new ID is the only entry; Return connects.
    menu('F', 'O');
    auto *selection = waitForDialog<ConnectionSelectionDialog>("frmConnectSelect");
    ASSERT_NE(selection, nullptr);
    auto *list = selection->findChild<QListWidget *>(QStringLiteral("lstConnections"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Demo host"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);

    ASSERT_TRUE(qctest::waitUntil([&] { return signedOnSession(ws->manager()) != nullptr; }, 20000));
    Session *session = signedOnSession(ws->manager());
    EXPECT_EQ(session->SessionName(), QStringLiteral("DEMO"));
    EXPECT_TRUE(prompter.prompts.isEmpty());

    // User preferences saved with the toolbar shown: the busy session shows itself ready.
    session->do_gui_command(QStringLiteral("STATE"), QStringLiteral("BUSY"));
    ASSERT_EQ(session->screen().currentState, QStringLiteral("BUSY"));
    ui->dialogs()->openUserPreferences();
    QPointer<QDialog> preferences = waitForDialog<QDialog>("frmUserPreferences");
    ASSERT_NE(preferences, nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(qctest::waitUntil([&] { return !preferences || !preferences->isVisible(); }, 5000));
    EXPECT_EQ(session->screen().currentState, QStringLiteral("READY"));
}

TEST_F(DialogLauncherTest, TheCommandLayersRequestsOpenOneDialogOfEachKind)
{
    ui->dialogs()->open(QStringLiteral("CONNECTSELECTION"), QStringLiteral("ONLINE"));
    // No connection file yet: the message, and no empty dialog.
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().text, QStringLiteral("Connect.ini file not found"));
    EXPECT_EQ(frame->findChild<ConnectionSelectionDialog *>(), nullptr);

    // As a menu command asks: opened once, and not announced as missing.
    CommandServices &services = ws->commands();
    for (int i = 0; i < 2; ++i)
        Q_EMIT services.windowRequested(nullptr, QStringLiteral("USERPREFERENCES"), QString());
    EXPECT_EQ(frame->findChildren<QDialog *>(QStringLiteral("frmUserPreferences")).size(), 1);
    EXPECT_TRUE(frame->statusPanel(QString()).isEmpty());
    Q_EMIT services.windowRequested(nullptr, QStringLiteral("ABOUT"), QString());
    EXPECT_EQ(frame->statusPanel(QString()), QStringLiteral("ABOUT is not available in this workstation."));
}

} // namespace
