/*
 * Tests ConfigurationForm and ViewingOptionsForm, which sit between the preferences dialog and
 * Preferences. Each test works in a fresh temporary program directory, where settings live in
 * Corva.ini and connections in Connect.ini. The fixture's helpers write those files and read
 * single INI items back. load turns stored settings into ConfigurationValues for the dialog, while
 * input and apply turn edited values back; apply either writes everything or refuses with a
 * message. Static helpers hold the typing rules of fields, and ViewingOptionsForm::save reports
 * what the main window must change.
 */
#include "config/ConfigurationForm.h"
#include "config/ViewingOptionsForm.h"
#include "connections/ConnectionFile.h"
#include "connections/SetupMessages.h"
#include "ini/Profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConfigurationFormTest : public ::testing::Test
{
protected:
    // Truncate replaces the whole file, so each loop case starts from only its own settings.
    void writeFile(const QString &name, const QByteArray &text)
    {
        QFile f(programDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // An absent item reads as "<absent>", so it differs from an empty value in comparisons.
    QString item(const QString &file, const QString &section, const QString &key) const
    {
        return zek::Profile::getItem(programDir + file, section, key).value_or(QStringLiteral("<absent>"));
    }
    // Two connections, SIM with a description and BARE without, and two pools listing members
    // after "|"; only BOTH has a pool description.
    void writeConnections()
    {
        writeFile(QStringLiteral("Connect.ini"), "[Partners.CORVA]\nSIM=Simulator\nBARE=\n"
                                                 "[Pools.CORVA]\nBOTH=|SIM|BARE\nONE=|SIM\n"
                                                 "[Pool Descriptions]\nBOTH=Both of them\n");
    }

    // Members are built in declaration order: dir must exist before programDir uses its path, and
    // prefs and connections must exist before form is built from them.
    QTemporaryDir dir;
    QString programDir = dir.path() + u'/';
    Preferences prefs{programDir};
    qcws::ConnectionFile connections{programDir + QStringLiteral("Connect.ini")};
    ConfigurationForm form{prefs, connections};
};

// Rows are "Do not auto-connect", then pools, then connections, each shown by its description or
// else its key: 0 none, 1 BOTH, 2 ONE, 3 SIM, 4 BARE. Stored names match in any case, AutoToPool
// chooses between a pool and a connection, and an unknown name falls back to row 0.
TEST_F(ConfigurationFormTest, TheAutoConnectListShowsTheStoredChoice)
{
    writeConnections();
    const struct
    {
        const char *settings;
        int row;
    } cases[] = {
        {"", 0},
        {"AutoConnect=NONE\nAutoToPool=1\n", 0},
        {"AutoConnect=both\nAutoToPool=1\n", 1},
        {"AutoConnect=ONE\nAutoToPool=1\n", 2},
        {"AutoConnect=SIM\nAutoToPool=0\n", 3},
        {"AutoConnect=BARE\n", 4},
        {"AutoConnect=SIM\nAutoToPool=1\n", 3}, // no pool of that name: the connection
        {"AutoConnect=GONE\n", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        writeFile(QStringLiteral("Corva.ini"), QByteArray("[QuorCORVA]\n") + c.settings);
        EXPECT_EQ(form.load().autoConnect, c.row);
    }
    QStringList texts;
    for (const AutoConnectEntry &e : form.autoConnectEntries())
        texts << e.text;
    EXPECT_EQ(texts, QStringList({"Do not auto-connect", "Both of them", "ONE", "Simulator", "BARE"}));
    EXPECT_EQ(form.poolCount(), 2);

    const struct
    {
        int row;
        const char *name;
        bool pool;
    } chosen[] = {
        {0, "NONE", true}, {1, "BOTH", true}, {2, "ONE", true}, {3, "SIM", false}, {4, "BARE", false}};
    ConfigurationValues v = form.load();
    for (const auto &c : chosen) {
        SCOPED_TRACE(c.row);
        v.autoConnect = c.row;
        // input maps a row back to a key: row 0 gives NONE with autoToPool true, pool rows give
        // their key with true, and connection rows give theirs with false.
        const ConfigurationInput in = form.input(v);
        EXPECT_EQ(in.autoConnect, QLatin1String(c.name));
        EXPECT_EQ(in.autoToPool, c.pool);
    }
}

TEST_F(ConfigurationFormTest, TypingRulesOfTheFields)
{
    // The time-out field keeps digits only, and at most three: "1234" keeps "123", "9a9" keeps
    // "99", and "-5" keeps "5".
    const std::pair<const char *, const char *> timeouts[] = {
        {"90", "90"}, {"1234", "123"}, {"9a9", "99"}, {"-5", "5"}, {"", ""}, {"\xd9\xa3", ""}};
    for (const auto &[typed, kept] : timeouts) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(ConfigurationForm::acceptTimeoutText(QString::fromUtf8(typed)), QLatin1String(kept));
    }
    // An empty time-out becomes "0" when the field is left.
    EXPECT_EQ(ConfigurationForm::timeoutWhenLeft(QString()), QStringLiteral("0"));
    EXPECT_EQ(ConfigurationForm::timeoutWhenLeft(QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(ConfigurationForm::javaDebugger(QString()), (JavaDebuggerState{false, false}));
    EXPECT_EQ(ConfigurationForm::javaDebugger(QStringLiteral("/usr/bin/vi")),
              (JavaDebuggerState{true, true}));
    // Tab 0 maps to page wfaprefs1, while tabs 3 and 7 both map to wfaprefs4.
    const std::pair<int, const char *> help[] = {{0, "wfaprefs1"}, {3, "wfaprefs4"}, {7, "wfaprefs4"}};
    for (const auto &[tab, page] : help) {
        SCOPED_TRACE(tab);
        EXPECT_TRUE(
            ConfigurationForm::helpReference(tab).endsWith(QLatin1String(page) + QStringLiteral(".htm")));
    }
}

TEST_F(ConfigurationFormTest, OkWritesTheValuesThatAFreshStartReadsBack)
{
    writeConnections();
    ConfigurationValues v = form.load();
    v.helpHome.clear(); // the program directory, not whichever is current
    v.timeout.clear();  // no time-out
    v.autoConnect = 3;  // SIM
    v.chainPools = true;
    v.caption = QStringLiteral("Desk 7");
    v.logging = true;
    v.logFile = programDir + QStringLiteral("trace.txt");
    v.useAutoLogin = true;
    v.passwordDll = QStringLiteral("libmissing.so");
    v.deleteLogOnStartup = false;
    // done() reports that apply accepted the values and wrote them.
    ASSERT_TRUE(form.apply(v).done());

    // A new Preferences on the same directory sees only what apply wrote to disk, not the form's
    // copy in memory.
    Preferences fresh(programDir);
    fresh.LoadPreferences();
    EXPECT_EQ(fresh.helpHome(), programDir);
    EXPECT_EQ(fresh.timeout(), 0);
    EXPECT_EQ(fresh.autoConnect(), QStringLiteral("SIM"));
    EXPECT_FALSE(fresh.autoToPool());
    EXPECT_TRUE(fresh.chainPools());
    EXPECT_EQ(fresh.caption(), QStringLiteral("Desk 7"));
    EXPECT_TRUE(fresh.logging());
    EXPECT_EQ(fresh.logFile(), programDir + QStringLiteral("trace.txt"));
    EXPECT_FALSE(fresh.useAutoLogin()); // the library does not exist
    EXPECT_FALSE(fresh.deleteLogOnStartup());
    // A first apply that changes no keyboard map leaves no restart notes.
    EXPECT_TRUE(form.restartNotes().isEmpty());

    ConfigurationForm again(fresh, connections);
    const ConfigurationValues shown = again.load();
    EXPECT_EQ(shown.autoConnect, 3);
    EXPECT_EQ(shown.timeout, QStringLiteral("0"));
    EXPECT_EQ(shown.caption, QStringLiteral("Desk 7"));

    // Changing the keyboard map file makes the second apply add a note that a restart is needed.
    v.keymapFile = programDir + QStringLiteral("other.ini");
    ASSERT_TRUE(form.apply(v).done());
    EXPECT_EQ(form.restartNotes(),
              QStringList({"the removal of keys the previous keyboard map set and the new one does not"}));
}

// Both helpHome and htmlBrowser are bad, but the message is the help-files one, and Corva.ini is
// never created, so a refusal writes nothing.
TEST_F(ConfigurationFormTest, ARefusedValueGivesItsMessageAndWritesNothing)
{
    ConfigurationValues v = form.load();
    v.helpHome = programDir + QStringLiteral("no-such-dir");
    v.htmlBrowser = programDir + QStringLiteral("no-such-browser");
    const qcws::Outcome o = form.apply(v);
    EXPECT_EQ(o.status, qcws::Outcome::Status::Refused);
    EXPECT_EQ(o.text, QStringLiteral("Invalid pathname specified for location of help files"));
    EXPECT_EQ(o.title, QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("Corva.ini")));
}

TEST_F(ConfigurationFormTest, ConnectionSetupNeedsAWritableConnectionFile)
{
    EXPECT_TRUE(form.connectionSetupAllowed().done());
    writeConnections();
    EXPECT_TRUE(form.connectionSetupAllowed().done());
    // With the file only readable by its owner, setup is refused with an Error icon and the
    // not-writeable message.
    QFile::setPermissions(programDir + QStringLiteral("Connect.ini"), QFile::ReadOwner);
    const qcws::Outcome refused = form.connectionSetupAllowed();
    EXPECT_EQ(refused.text, qcws::SetupMessages::kNotWriteable);
    EXPECT_EQ(refused.title, QStringLiteral("Connection Setup"));
    EXPECT_EQ(refused.icon, qcws::MessageIcon::Error);
}

TEST_F(ConfigurationFormTest, DeleteLogFileNowTakesFilesOnly)
{
    writeFile(QStringLiteral("trace.txt"), "x");
    // deleteLogFile removes a file but leaves a directory path in place.
    ConfigurationForm::deleteLogFile(programDir + QStringLiteral("trace.txt"));
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("trace.txt")));
    ConfigurationForm::deleteLogFile(dir.path());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(ConfigurationFormTest, ViewingOptionsAreSavedAndTellTheMainWindowWhatChanged)
{
    ViewingOptionsForm viewing(prefs);
    ViewingOptions before = viewing.load();
    EXPECT_TRUE(before.explorerPanelVisible); // no file: the absent-file column
    struct Case
    {
        const char *name;
        void (*change)(ViewingOptions &);
        ViewingChanges expected;
    };
    // Even with nothing changed, save still asks to show the toolbar and clear timing.
    ViewingChanges same;
    same.showToolbar = true;
    same.clearTiming = true; // without a file timing starts off
    ViewingChanges panelOff = same;
    panelOff.hideExplorerPanel = true;
    ViewingChanges panelOn = same;
    panelOn.showExplorerPanel = true;
    // Built from panelOn but with no panel change, because the case before it has already left the
    // panel visible.
    ViewingChanges quiet = panelOn;
    quiet.showExplorerPanel = false;
    quiet.showToolbar = false;
    quiet.hideToolbar = true;
    quiet.statusBarVisible = false;
    quiet.clearTiming = true;
    quiet.saveSetting = false;
    const Case cases[] = {
        {"nothing changed", [](ViewingOptions &) {}, same},
        {"panel off", [](ViewingOptions &o) { o.explorerPanelVisible = false; }, panelOff},
        {"panel on again", [](ViewingOptions &o) { o.explorerPanelVisible = true; }, panelOn},
        {"bars, timing and saving off",
         [](ViewingOptions &o) {
             o.toolBarVisible = o.statusBarVisible = o.showTiming = o.saveSettings = false;
         },
         quiet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the settings the previous save left, so the cases depend on their
        // order.
        ViewingOptions next = prefs.viewing();
        c.change(next);
        EXPECT_EQ(viewing.save(next), c.expected);
        // A new Preferences reads the viewing options back from the file, and SaveSettings is
        // checked directly as "1" or "0" in the CORVASizing section.
        Preferences fresh(programDir);
        fresh.ReadViewingOptions();
        EXPECT_EQ(fresh.viewing().explorerPanelVisible, next.explorerPanelVisible);
        EXPECT_EQ(fresh.viewing().toolBarVisible, next.toolBarVisible);
        EXPECT_EQ(fresh.viewing().showTiming, next.showTiming);
        EXPECT_EQ(
            item(QStringLiteral("Corva.ini"), QStringLiteral("CORVASizing"), QStringLiteral("SaveSettings")),
            next.saveSettings ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace
