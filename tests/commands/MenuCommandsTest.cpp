/*
 * Drives menu choices through a fixture whose recorders collect what the session sends to the
 * host, the prompts shown, and the windows, GUI commands and applets asked for. Each test then
 * checks those records. Every call to the helper builds a fresh CommandProcessor and MenuCommands
 * over the shared services, so state carries between calls only through the session and the
 * recorders. Tests clear a recorder or the screen's currentState before a step, so that the next
 * assertion sees only that step. A last test checks how BrowserWindow turns a percent placement
 * string into a screen rectangle.
 */
#include "commands/MenuCommands.h"
#include "CommandFixture.h"
#include "commands/BrowserWindow.h"
#include "commands/CommandProcessor.h"
#include "commands/SourceImages.h"

#include <QDir>

namespace {

class MenuCommandsTest : public CommandFixture
{
protected:
    // Runs one menu choice and returns the flag as MenuCommand left it. The WFTRACE checks read
    // that value as the new switch state.
    bool menu(const QString &m, const QString &item, bool flag = false)
    {
        CommandProcessor processor(*services);
        MenuCommands(*services, processor).MenuCommand(*session, m, item, flag);
        return flag;
    }
    // Returns an empty string when nothing was prompted, so a case that expects no prompt can
    // compare strings without checking the list size first.
    QString lastPrompt() const
    {
        return prompter.prompts.isEmpty() ? QString() : prompter.prompts.last().text;
    }
};

TEST_F(MenuCommandsTest, ToolsMenu)
{
    // Menu names are matched without regard to case: "tools" here and "TOOLS" below reach the same
    // handler.
    menu(QStringLiteral("tools"), QStringLiteral("COMMRESET"));
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_TRUE(host.sent[0].forced);
    EXPECT_EQ(host.sent[0].text, X("~f990~CMND~f991~~f992~~f993~~f994~~"));

    // WFTRACE toggles. With the flag false it sends the switch plainly and returns true. With the
    // flag true it sends the switch with a leading minus and returns false.
    EXPECT_TRUE(menu(QStringLiteral("TOOLS"), QStringLiteral("WFTRACE")));
    EXPECT_EQ(host.sent.last().text, X("~f990~GUTL~f991~SETSWITCHES~f992~YZG2~f993~~f994~~"));
    // Clears the state the previous send left behind before the next host command goes out.
    session->screen().currentState.clear();
    EXPECT_FALSE(menu(QStringLiteral("TOOLS"), QStringLiteral("WFTRACE"), true));
    EXPECT_EQ(host.sent.last().text, X("~f990~GUTL~f991~SETSWITCHES~f992~-YZG2~f993~~f994~~"));

    // OPERTREE refuses until the host value ZCXAPP reads "R". Once it does, POINTTREE opens the
    // point hierarchy window instead of prompting.
    menu(QStringLiteral("TOOLS"), QStringLiteral("OPERTREE"));
    EXPECT_EQ(lastPrompt(),
              QStringLiteral("You must be in the Resource context to view the operator hierarchy."));
    EXPECT_EQ(prompter.prompts.last().title, QStringLiteral("Operator Hierarchy"));
    host.values.insert(QStringLiteral("ZCXAPP"), QStringLiteral("R"));
    menu(QStringLiteral("TOOLS"), QStringLiteral("POINTTREE"));
    EXPECT_EQ(windows, QStringList({QStringLiteral("HIERARCHY:POINT")}));

    // TIMING only warns while no log file is configured, and it uses a warning icon.
    menu(QStringLiteral("TOOLS"), QStringLiteral("TIMING"));
    EXPECT_EQ(
        lastPrompt(),
        QStringLiteral("You must be writing to a log file.\r\nSelect menu Preferences|Configuration.\r\n"
                       "Goto Logging tab, specify a log file and check 'Log all messages ...' box."));
    EXPECT_EQ(prompter.prompts.last().icon, Prompter::Icon::Warning);

    // A mobile session says sorry and sends nothing.
    session->setOffLine(true);
    // On an offline session each of these four items answers with kMobileSorry, and the sent list
    // stays empty across all of them.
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
    // Three calls yield two GUI commands, so ARRANGE adds none here.
    menu(QStringLiteral("WINDOWS"), QStringLiteral("tile"));
    menu(QStringLiteral("WINDOWS"), QStringLiteral("ARRANGE"));
    menu(QStringLiteral("EDIT"), QStringLiteral("SNAPSHOT"));
    EXPECT_EQ(gui, QStringList({"WINDOWSTATE:TILE", "FLOATING SNAPSHOT:"}));

    // A second session with task id 8: choosing SESSION 8 sends it ACTIVATE, while SESSION 7 sends
    // it nothing.
    auto *other = new Session(*manager);
    other->setTaskId(QStringLiteral("8"));
    QStringList otherGui;
    QObject::connect(other, &Session::guiCommand, [&](const QString &c, const QString &) { otherGui << c; });
    manager->addSession(other);
    menu(QStringLiteral("SESSION"), QStringLiteral("7"));
    menu(QStringLiteral("SESSION"), QStringLiteral("8"));
    EXPECT_EQ(otherGui, QStringList({QStringLiteral("ACTIVATE")}));
    // Removed at once, so it does not outlive the test inside the manager.
    manager->removeSession(other, MgrMain::Deletion::Now);

    // MOBILE items first need a connection and then a logged-on operator (ZCXOPER). Only after
    // both do REFRESHALL and CONNECT open their windows.
    menu(QStringLiteral("MOBILE"), QStringLiteral("REFRESH"));
    EXPECT_EQ(lastPrompt(), QStringLiteral("You must connect to a session first."));
    session->setConnected(true);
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
    appletHost.command = [&](Session &, const QString &a, const QString &c, const QString &) {
        applets << a + u':' + c;
        return QString();
    };
    services->setAppletHost(&appletHost);
    // With no connection, EDITHTML asks for an online connection selection instead of looking at
    // the screen.
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_EQ(windows, QStringList({QStringLiteral("CONNECTSELECTION:ONLINE")}));

    // A frameset screen: the menu frame's page names its rule, the session frame's does not.
    session->setConnected(true);
    // Writes a file into the fixture's temporary directory and returns its full path for use as a
    // page address.
    const auto write = [&](const char *name, const QByteArray &text) {
        const QString path = dir.path() + u'/' + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    const QString sessionPage = write("s1.htm", "<form>FRAME</form>\n");
    // Only the menu frame's page carries the comment that names the GMENU rule and its key
    // MAIN.MENU.
    const QString menuPage = write("m1.htm", "<!-- QUORUDIT GMENU: MAIN.MENU modified 2026 -->\n<a>x</a>\n");
    session->screen().lasturl = sessionPage;
    session->screen().thePages.set(QStringLiteral("SESSION"),
                                   {QStringLiteral("SESSION"), {}, sessionPage, {}});
    session->screen().thePages.set(QStringLiteral("MENU"), {QStringLiteral("MENU"), {}, menuPage, {}});
    // GONE points to a file that was never written, so it is not offered.
    session->screen().thePages.set(QStringLiteral("GONE"), {QStringLiteral("GONE"), {}, menuPage + "x", {}});

    // Without a selection window the choice counts as cancelled: nothing happens.
    menu(QStringLiteral("TOOLS"), QStringLiteral("EDITHTML"));
    EXPECT_TRUE(applets.isEmpty());
    EXPECT_TRUE(prompter.prompts.isEmpty());

    QList<MenuPage> offered;
    // Edit of index 1 picks the menu page from the offered list. It stores filetype and filekey as
    // scratch values and then calls the UPDGMENU applet with FILE.
    MenuPageChoice pick{MenuPageChoice::Kind::Edit, 1};
    pageChooser.choose = [&](Session &, const QList<MenuPage> &pages) {
        offered = pages;
        return pick;
    };
    services->setMenuPageChooser(&pageChooser);
    menu(QStringLiteral("TOOLS"), QStringLiteral("EDITHTML"));
    // Two pages are offered, SESSION and MENU, in that order, because GONE's missing file drops
    // it.
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].name, QStringLiteral("SESSION"));
    EXPECT_EQ(offered[1].file, menuPage);
    EXPECT_EQ(services->scratchValue(QStringLiteral("filetype")), QStringLiteral("GMENU"));
    EXPECT_EQ(services->scratchValue(QStringLiteral("filekey")), QStringLiteral("MAIN.MENU"));
    EXPECT_EQ(applets, QStringList({QStringLiteral("UPDGMENU.CORVAAPPLET:FILE")}));

    // Each case picks a choice and records the text sent and the prompt shown. Review sends a RULE
    // REVIEW command with the page's type and key. Editing a page with no rule prompts.
    // Cancelling, or choosing an index past the offered list, does nothing.
    const struct
    {
        const char *name;
        MenuPageChoice choice;
        const char *sent;   // "" for nothing sent
        const char *prompt; // "" for no prompt
    } cases[] = {
        {"review of the menu page",
         {MenuPageChoice::Kind::Review, 1},
         "~f990~RULE~f991~REVIEW~f992~GMENU~f993~MAIN.MENU~f994~~",
         ""},
        {"a page without a rule",
         {MenuPageChoice::Kind::Edit, 0},
         "",
         "You can only update HTML generated from a GMENU file."},
        {"cancelled", {MenuPageChoice::Kind::Cancelled, 1}, "", ""},
        {"a page that was not offered", {MenuPageChoice::Kind::Edit, 2}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pick = c.choice;
        host.sent.clear();
        prompter.prompts.clear();
        applets.clear();
        // Each case starts from READY, so the review case can send.
        session->screen().currentState = QStringLiteral("READY");
        menu(QStringLiteral("EDITHTML"), QString());
        EXPECT_EQ(host.sent.isEmpty() ? QString() : host.sent.last().text, X(c.sent));
        EXPECT_EQ(lastPrompt(), QString::fromLatin1(c.prompt));
        EXPECT_TRUE(applets.isEmpty());
    }

    // A screen that is neither a menu nor a frameset has no key.
    session->screen().lasturl = write("plain.htm", "<p>plain</p>\n");
    offered.clear();
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(lastPrompt(), QStringLiteral("You can only update HTML generated from a GMENU file."));

    // While the applet host reports an editor active, EDITHTML only prompts to close it.
    appletHost.active = [](Session &, const QString &) { return true; };
    menu(QStringLiteral("EDITHTML"), QString());
    EXPECT_EQ(lastPrompt(), QStringLiteral("Editor is already open.\r\nPlease close to edit another menu."));
}

TEST_F(MenuCommandsTest, PrinterSetupShowsTheDialog)
{
    // With no printer setup window set, the choice falls back to asking for a PRINTSETUP window.
    menu(QStringLiteral("FILE"), QStringLiteral("PRINTSETUP"));
    EXPECT_EQ(windows, QStringList({QStringLiteral("PRINTSETUP:")}));
    int shown = 0;
    printerWindow.show = [&](Session &s) {
        EXPECT_EQ(&s, session.get());
        ++shown;
    };
    // Once a window is set, it is shown with the current session and no window request is made.
    services->setPrinterSetupWindow(&printerWindow);
    windows.clear();
    menu(QStringLiteral("file"), QStringLiteral("printsetup"));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(MenuCommandsTest, RefreshCopiesTheSourceTreeWithoutAShell)
{
    // The source path holds a space and a semicolon, so the copy must take it as a literal path
    // for b.gif to arrive.
    const QString source = dir.path() + QStringLiteral("/src dir;echo x");
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(source + QStringLiteral("/images/sub"));
    QDir().mkpath(home);
    for (const char *name : {"/a.gif", "/images/sub/b.gif"}) {
        QFile f(source + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    // a.gif already exists in home with other contents, so the copy must overwrite it.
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

    // The message is the home path followed directly by the text. Without a trailing slash the two
    // run together, as in "/missingis".
    loadPreferences("CorvaHome=" + home.toUtf8() + "/missing\nCorvaSource=" + source.toUtf8() + "\n");
    // Calls SourceImages directly, without going through the menu, to get a single prompt.
    SourceImages(*prefs, prompter).CopySourceImages();
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts[0].text, home + QStringLiteral("/missingis not a directory"));
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Invalid corva home directory"));
}

TEST(BrowserWindowTest, PlacementInPercentOfTheScreen)
{
    // The fields are left, top, right and bottom in percent. On 1000x500, 10:20:60:70 gives x 100,
    // y 100, width (60-10)% of 1000 = 500, and height (70-20)% of 500 = 250.
    EXPECT_EQ(BrowserWindow::placement(QStringLiteral("10:20:60:70"), QSize(1000, 500)),
              QRect(100, 100, 500, 250));
    // Three fields, or any field that is not a number, give no placement.
    EXPECT_EQ(BrowserWindow::placement(QStringLiteral("10:20:60"), QSize(1000, 500)), std::nullopt);
    EXPECT_EQ(BrowserWindow::placement(QStringLiteral("a:b:c:d"), QSize(1000, 500)), std::nullopt);
}

} // namespace
