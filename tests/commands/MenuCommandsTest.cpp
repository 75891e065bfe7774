#include "MenuCommands.h"
#include "BrowserWindow.h"
#include "CommandFixture.h"
#include "CommandProcessor.h"
#include "SourceImages.h"

#include <QDir>

namespace {

class MenuCommandsTest : public CommandFixture
{
protected:
    bool menu(const QString &m, const QString &item, bool flag = false)
    {
        CommandProcessor processor(*services);
        MenuCommands(*services, processor).MenuCommand(*session, m, item, flag);
        return flag;
    }
    QString lastPrompt() const
    {
        return prompter.prompts.isEmpty() ? QString() : prompter.prompts.last().text;
    }
};

TEST_F(MenuCommandsTest, ToolsMenu)
{
    menu(QStringLiteral("tools"), QStringLiteral("COMMRESET"));
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_TRUE(host.sent[0].forced);
    EXPECT_EQ(host.sent[0].text, X("~f990~CMND~f991~~f992~~f993~~f994~~"));

    EXPECT_TRUE(menu(QStringLiteral("TOOLS"), QStringLiteral("WFTRACE")));
    EXPECT_EQ(host.sent.last().text, X("~f990~GUTL~f991~SETSWITCHES~f992~YZG2~f993~~f994~~"));
    session->screen.currentState.clear();
    EXPECT_FALSE(menu(QStringLiteral("TOOLS"), QStringLiteral("WFTRACE"), true));
    EXPECT_EQ(host.sent.last().text, X("~f990~GUTL~f991~SETSWITCHES~f992~-YZG2~f993~~f994~~"));

    menu(QStringLiteral("TOOLS"), QStringLiteral("OPERTREE"));
    EXPECT_EQ(lastPrompt(),
              QStringLiteral("You must be in the Resource context to view the operator hierarchy."));
    EXPECT_EQ(prompter.prompts.last().title, QStringLiteral("Operator Hierarchy"));
    host.values.insert(QStringLiteral("ZCXAPP"), QStringLiteral("R"));
    menu(QStringLiteral("TOOLS"), QStringLiteral("POINTTREE"));
    EXPECT_EQ(windows, QStringList({QStringLiteral("HIERARCHY:POINT")}));

    menu(QStringLiteral("TOOLS"), QStringLiteral("TIMING"));
    EXPECT_EQ(
        lastPrompt(),
        QStringLiteral("You must be writing to a log file.\r\nSelect menu Preferences|Configuration.\r\n"
                       "Goto Logging tab, specify a log file and check 'Log all messages ...' box."));
    EXPECT_EQ(prompter.prompts.last().icon, Prompter::Icon::Warning);

    // A mobile session says sorry and sends nothing.
    session->OffLine = true;
    host.sent.clear();
    for (const char *item : {"COMMRESET", "TIMING", "WFTRACE", "WIZARD"}) {
        prompter.prompts.clear();
        menu(QStringLiteral("TOOLS"), QString::fromLatin1(item));
        EXPECT_EQ(lastPrompt(), QString::fromLatin1(MenuCommands::kMobileSorry)) << item;
    }
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(MenuCommandsTest, WindowsSessionsAndMobile)
{
    menu(QStringLiteral("WINDOWS"), QStringLiteral("tile"));
    menu(QStringLiteral("WINDOWS"), QStringLiteral("ARRANGE"));
    menu(QStringLiteral("EDIT"), QStringLiteral("SNAPSHOT"));
    EXPECT_EQ(gui, QStringList({"WINDOWSTATE:TILE", "FLOATING SNAPSHOT:"}));

    Session other(state);
    other.task_id = QStringLiteral("8");
    QStringList otherGui;
    QObject::connect(&other, &Session::guiCommand, [&](const QString &c, const QString &) { otherGui << c; });
    state.Sessions = {session.get(), &other};
    menu(QStringLiteral("SESSION"), QStringLiteral("7"));
    menu(QStringLiteral("SESSION"), QStringLiteral("8"));
    EXPECT_EQ(otherGui, QStringList({QStringLiteral("ACTIVATE")}));
    state.Sessions.clear();

    menu(QStringLiteral("MOBILE"), QStringLiteral("REFRESH"));
    EXPECT_EQ(lastPrompt(), QStringLiteral("You must connect to a session first."));
    session->connected = true;
    menu(QStringLiteral("MOBILE"), QStringLiteral("UPLOAD"));
    EXPECT_EQ(lastPrompt(), QStringLiteral("You must log on first."));
    host.values.insert(QStringLiteral("ZCXOPER"), QStringLiteral("demo"));
    windows.clear();
    menu(QStringLiteral("MOBILE"), QStringLiteral("REFRESHALL"));
    menu(QStringLiteral("MOBILE"), QStringLiteral("CONNECT"));
    EXPECT_EQ(windows, QStringList({"CACHESYNCALL:", "CONNECTSELECTION:OFFLINE"}));
}

TEST_F(MenuCommandsTest, EditHtmlPicksTheMenuPage)
{
    QStringList applets;
    services->appletCommand = [&](Session &, const QString &a, const QString &c, const QString &) {
        applets << a + u':' + c;
        return QString();
    };
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_EQ(windows, QStringList({QStringLiteral("CONNECTSELECTION:ONLINE")}));

    session->connected = true;
    session->screen.lasturl = dir.path() + QStringLiteral("/screen.htm");
    QFile screen(session->screen.lasturl);
    ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
    screen.write("<!-- QUORUDIT GMENU -->");
    screen.close();
    QString pick = QStringLiteral("MENUKEY");
    services->chooseMenuPage = [&](Session &, const QString &) { return pick; };
    menu(QStringLiteral("TOOLS"), QStringLiteral("EDITHTML"));
    EXPECT_EQ(services->scratchValues.value(QStringLiteral("filekey")), QStringLiteral("MENUKEY"));
    EXPECT_EQ(applets, QStringList({QStringLiteral("UPDGMENU.CORVAAPPLET:FILE")}));

    pick = QStringLiteral("REVIEW:K2");
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_EQ(host.sent.last().text, X("~f990~RULE~f991~REVIEW~f992~GMENU~f993~K2~f994~~"));
    pick = QString();
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_EQ(lastPrompt(), QStringLiteral("You can only update HTML generated from a GMENU file."));
    services->appletActive = [](Session &, const QString &) { return true; };
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_EQ(lastPrompt(), QStringLiteral("Editor is already open.\r\nPlease close to edit another menu."));
}

TEST_F(MenuCommandsTest, RefreshCopiesTheSourceTreeWithoutAShell)
{
    const QString source = dir.path() + QStringLiteral("/src dir;echo x");
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(source + QStringLiteral("/images/sub"));
    QDir().mkpath(home);
    for (const char *name : {"/a.gif", "/images/sub/b.gif"}) {
        QFile f(source + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    QFile old(home + QStringLiteral("/a.gif"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    loadPreferences("CorvaHome=" + home.toUtf8() + "/\nCorvaSource=" + source.toUtf8() + "/\n");
    menu(QStringLiteral("EDIT"), QStringLiteral("REFRESH"));
    QFile copied(home + QStringLiteral("/images/sub/b.gif"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("/images/sub/b.gif"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("/a.gif"));
    EXPECT_TRUE(prompter.prompts.isEmpty());

    loadPreferences("CorvaHome=" + home.toUtf8() + "/missing\nCorvaSource=" + source.toUtf8() + "\n");
    SourceImages(state).CopySourceImages();
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, home + QStringLiteral("/missingis not a directory"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Invalid corva home directory"));
}

TEST(BrowserWindowTest, PlacementInPercentOfTheScreen)
{
    EXPECT_EQ(BrowserWindow::placement(QStringLiteral("10:20:60:70"), QSize(1000, 500)),
              QRect(100, 100, 500, 250));
    EXPECT_EQ(BrowserWindow::placement(QStringLiteral("10:20:60"), QSize(1000, 500)), std::nullopt);
    EXPECT_EQ(BrowserWindow::placement(QStringLiteral("a:b:c:d"), QSize(1000, 500)), std::nullopt);
}

} // namespace
