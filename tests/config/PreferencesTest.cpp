/*
 * Tests for Preferences, which reads program settings from a Corva.ini in the program directory
 * and logging settings from a Connect.ini beside it, in either case found whatever their letter
 * case. A fresh Preferences is built on the fixture's temporary directory, and LoadPreferences
 * must run before its values are read. LoadWindowSettings and ReadViewingOptions then fill the
 * window layout and the viewing options. Out-of-range or unparsable numbers are bounded on
 * reading. ApplyConfiguration checks a ConfigurationInput in a fixed order and returns 0 or the
 * first refusal code, which configurationMessage turns into text. WriteConfiguration and the Save
 * methods write settings back to the file that was found.
 */
#include "config/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, removed when the test ends, so files written by one test
// never reach another.
class PreferencesTest : public ::testing::Test
{
protected:
    // The file is truncated and rewritten. An ASSERT failure here returns only from this helper,
    // though gtest still marks the test as failed.
    void writeFile(const QString &name, const QByteArray &text)
    {
        QFile f(programDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readFile(const QString &name)
    {
        QFile f(programDir + name);
        // A file that cannot be opened yields an empty array, so a later contains() check fails
        // instead of reading a missing file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ApplyConfiguration accepts this input with code 0, as the last check of the refusal test
    // shows. Each refusal case spoils one or two of its fields.
    ConfigurationInput validInput() const
    {
        ConfigurationInput in;
        in.helpHome = programDir;
        in.caption = QStringLiteral("QuorCORVA");
        in.keymapFile = programDir + QStringLiteral("Kbrdcva.ini");
        in.autoConnect = QStringLiteral("NONE");
        return in;
    }

    // dir is declared before programDir, so it is constructed first and programDir can read its
    // path. The trailing slash lets file names be appended directly.
    QTemporaryDir dir;
    QString programDir = dir.path() + u'/';
};

// With no Corva.ini, every value takes its absent-file default. For example, tempDir is the
// directory path without the trailing slash, and logging is off.
TEST_F(PreferencesTest, AbsentFileTakesTheLastColumn)
{
    Preferences p(programDir);
    p.LoadPreferences();
    EXPECT_EQ(p.autoConnect(), QString());
    EXPECT_EQ(p.timeout(), 60);
    EXPECT_TRUE(p.runJavaDebugger());
    EXPECT_EQ(p.tempDir(), dir.path());
    EXPECT_EQ(p.caption(), QStringLiteral("QuorCORVA"));
    EXPECT_EQ(p.keymapFile(), programDir + QStringLiteral("Kbrdcva.ini"));
    EXPECT_EQ(p.logFile(), programDir + QStringLiteral("corva.log"));
    EXPECT_FALSE(p.logging());

    // The layout defaults are height 9000 and panel width 3135. LoadWindowSettings also fills the
    // viewing options that are checked next.
    const WindowLayout l = p.LoadWindowSettings();
    EXPECT_EQ(l.height, 9000);
    EXPECT_EQ(l.panelWidth, 3135);
    EXPECT_TRUE(p.viewing().explorerPanelVisible);
    EXPECT_FALSE(p.viewing().corvaToForefront);
    EXPECT_FALSE(p.viewing().showTiming);
}

// The viewing options are read here without LoadWindowSettings. They still come out as the
// absent-file values: saveSettings on and showExitWarning off.
TEST_F(PreferencesTest, ViewingOptionsReadWithoutAFileTakeTheAbsentFileValues)
{
    // Embedded, no main window loads: only the viewing options are read.
    Preferences p(programDir);
    p.LoadPreferences();
    p.ReadViewingOptions();
    EXPECT_TRUE(p.viewing().explorerPanelVisible);
    EXPECT_FALSE(p.viewing().corvaToForefront);
    EXPECT_FALSE(p.viewing().showTiming);
    EXPECT_TRUE(p.viewing().saveSettings);
    EXPECT_FALSE(p.viewing().showExitWarning);
}

// CORVA.INI in capitals is taken as the preferences file, and connect.ini in lower case supplies
// Logging. AutoConnect is absent from the file, so it reads "NONE"; with no file at all it reads
// as empty. Saving writes into CORVA.INI and creates no Corva.ini.
TEST_F(PreferencesTest, AFileNamedInOtherLetterCaseIsThePreferencesFile)
{
    writeFile(QStringLiteral("CORVA.INI"), "[QuorCORVA]\nTimeout=7\n[CORVASizing]\nFormHeight=5000\n");
    writeFile(QStringLiteral("connect.ini"),
              "[Local]\nLogging=1\nLogFile=" + (programDir + QStringLiteral("trace.log")).toUtf8() + "\n");
    Preferences p(programDir);
    EXPECT_TRUE(p.fileExists());
    p.LoadPreferences();
    EXPECT_EQ(p.timeout(), 7);
    EXPECT_EQ(p.autoConnect(), QStringLiteral("NONE"));
    EXPECT_TRUE(p.logging());
    EXPECT_EQ(p.LoadWindowSettings().height, 5000);
    p.SaveViewingOptions();
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("Corva.ini")));
    EXPECT_TRUE(readFile(QStringLiteral("CORVA.INI")).contains("ShowTiming="));
}

// When the file exists, an absent key takes its own key default, which can differ from the
// absent-file value. RunJavaDebugger reads false here, but true when there is no file.
TEST_F(PreferencesTest, PresentFileTakesKeyDefaultsForAbsentKeys)
{
    writeFile(QStringLiteral("Corva.ini"), "[QuorCORVA]\nTimeout=0\n");
    Preferences p(programDir);
    p.LoadPreferences();
    EXPECT_EQ(p.timeout(), 0);
    EXPECT_EQ(p.autoConnect(), QStringLiteral("NONE"));
    EXPECT_FALSE(p.runJavaDebugger());
    EXPECT_TRUE(p.suppressWarnings());
    EXPECT_TRUE(p.deleteLogOnStartup());
    EXPECT_EQ(p.javaDirectory(), programDir); // CorvaHome's value, an existing directory

    // While there is no command access, LoadWindowSettings gives showTiming false and
    // corvaToForefront true. Once access is restored, ReadViewingOptions gives showTiming its key
    // default, true.
    p.setNoCommandAccess(true);
    p.LoadWindowSettings();
    EXPECT_FALSE(p.viewing().showTiming);
    EXPECT_TRUE(p.viewing().corvaToForefront);
    p.setNoCommandAccess(false);
    p.ReadViewingOptions();
    EXPECT_TRUE(p.viewing().showTiming);
}

// Each number is bounded or filtered. Timeout 5000 becomes 999, FormLeft -500 becomes 0,
// PanelWidth 50 becomes 100, and MDIFrameState 1 becomes 0. "abc" parses as 0, then bounds to
// 9000. "12x" yields its leading 12. RunJavaDebugger=2 and ShowExitWarning=yes both read false.
TEST_F(PreferencesTest, NumbersAreBounded)
{
    writeFile(QStringLiteral("Corva.ini"),
              "[QuorCORVA]\nTimeout=5000\nRunJavaDebugger=2\n"
              "[CORVASizing]\nFormLeft=-500\nPanelWidth=50\nMDIFrameState=1\n"
              "FormHeight=abc\nFormWidth=12x\nFormTop=30\nShowExitWarning=yes\n");
    Preferences p(programDir);
    p.LoadPreferences();
    EXPECT_EQ(p.timeout(), 999);
    EXPECT_FALSE(p.runJavaDebugger()); // set only when 1
    const WindowLayout l = p.LoadWindowSettings();
    EXPECT_EQ(l.left, 0);
    EXPECT_EQ(l.panelWidth, 100);
    EXPECT_EQ(l.state, 0);
    EXPECT_EQ(l.height, 9000); // unparsable reads as 0, then bounded
    EXPECT_EQ(l.width, 12);
    EXPECT_EQ(l.top, 30);
    EXPECT_FALSE(p.viewing().showExitWarning);
}

// A log file in a directory that does not exist turns logging off and empties logFile. Calling
// LoadPreferences again on the same object re-reads the file, so a usable path turns logging back
// on.
TEST_F(PreferencesTest, UnusableTraceFileTurnsTracingOff)
{
    writeFile(QStringLiteral("Connect.ini"),
              "[Local]\nLogging=1\nLogFile=" + (programDir + QStringLiteral("nodir/trace.log")).toUtf8() +
                  "\n");
    Preferences p(programDir);
    p.LoadPreferences();
    EXPECT_FALSE(p.logging());
    EXPECT_EQ(p.logFile(), QString());

    writeFile(QStringLiteral("Connect.ini"),
              "[Local]\nLogging=1\nLogFile=" + (programDir + QStringLiteral("trace.log")).toUtf8() + "\n");
    p.LoadPreferences();
    EXPECT_TRUE(p.logging());
    EXPECT_EQ(p.logFile(), programDir + QStringLiteral("trace.log"));
}

// Each case spoils fields of a valid input and expects the code of the first refusal in check
// order: help 4, images home 5, source 7, java dir 9, open author 8, browser 1, editor 2, java
// editor 10, log 3, keymap 6. The last two cases spoil two fields at once. They show that help is
// checked before the browser, and source before the java directory.
TEST_F(PreferencesTest, ApplyConfigurationStopsAtTheFirstRefusalInOrder)
{
    const QString missing = programDir + QStringLiteral("missing");
    const QString missingFile = programDir + QStringLiteral("nodir/x");
    struct Case
    {
        const char *what;
        std::function<void(ConfigurationInput &)> spoil;
        int code;
    } cases[] = {
        {"help", [&](ConfigurationInput &in) { in.helpHome = missing; }, 4},
        {"images home", [&](ConfigurationInput &in) { in.corvaHome = missing; }, 5},
        {"source", [&](ConfigurationInput &in) { in.corvaSource = missing; }, 7},
        {"java dir", [&](ConfigurationInput &in) { in.javaDirectory = missing; }, 9},
        {"open author", [&](ConfigurationInput &in) { in.openAuthorDirectory = missing; }, 8},
        {"browser", [&](ConfigurationInput &in) { in.htmlBrowser = missing; }, 1},
        {"editor", [&](ConfigurationInput &in) { in.htmlEditor = missing; }, 2},
        {"java editor", [&](ConfigurationInput &in) { in.javaEditor = missing; }, 10},
        {"log", [&](ConfigurationInput &in) { in.logging = true, in.logFile = missingFile; }, 3},
        {"keymap", [&](ConfigurationInput &in) { in.keymapFile = missingFile; }, 6},
        {"help and browser", [&](ConfigurationInput &in) { in.helpHome = missing, in.htmlBrowser = missing; },
         4},
        {"java dir and source",
         [&](ConfigurationInput &in) { in.javaDirectory = missing, in.corvaSource = missing; }, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new Preferences for each case keeps values applied by one case from affecting the
        // next.
        Preferences p(programDir);
        ConfigurationInput in = validInput();
        c.spoil(in);
        EXPECT_EQ(p.ApplyConfiguration(in), c.code);
        EXPECT_FALSE(Preferences::configurationMessage(c.code).isEmpty());
    }
    EXPECT_EQ(Preferences(programDir).ApplyConfiguration(validInput()), 0);
}

// ApplyConfiguration is not all-or-nothing. The password library, applied before the help path is
// checked, keeps its new value. The refused helpHome keeps its old one, and the browser, checked
// later, never gets a chance to refuse.
TEST_F(PreferencesTest, RefusedHelpPathKeepsOldValueButEarlierStepsApply)
{
    Preferences p(programDir);
    p.LoadPreferences();
    const QString before = p.helpHome();
    ConfigurationInput in = validInput();
    in.passwordDll = QStringLiteral("libsignon.so");
    in.helpHome = programDir + QStringLiteral("missing");
    in.htmlBrowser = programDir + QStringLiteral("missing");
    EXPECT_EQ(p.ApplyConfiguration(in), 4);
    EXPECT_EQ(p.helpHome(), before);
    EXPECT_EQ(p.passwordDll(), QStringLiteral("libsignon.so"));
    EXPECT_EQ(Preferences::configurationMessage(4),
              QStringLiteral("Invalid pathname specified for location of help files"));
}

TEST_F(PreferencesTest, WrittenConfigurationReadsBackAndAutoSignOnNeedsTheLibrary)
{
    Preferences p(programDir);
    p.LoadPreferences();
    bool traced = false;
    QString caption;
    // The handlers are connected before ApplyConfiguration, so they catch the logChanged and
    // captionChanged signals it emits.
    QObject::connect(&p, &Preferences::logChanged, [&](bool on, const QString &) { traced = on; });
    QObject::connect(&p, &Preferences::captionChanged, [&](const QString &c) { caption = c; });
    ConfigurationInput in = validInput();
    in.useAutoLogin = true;
    in.passwordDll = QStringLiteral("libmissing.so");
    in.logging = true;
    in.logFile = programDir + QStringLiteral("trace.log");
    in.timeout = 200;
    in.autoConnect = QStringLiteral("PROD");
    in.autoToPool = true;
    in.caption = QStringLiteral("Claims");
    ASSERT_EQ(p.ApplyConfiguration(in), 0);
    EXPECT_TRUE(traced);
    EXPECT_EQ(caption, QStringLiteral("Claims"));
    p.WriteConfiguration();

    Preferences again(programDir);
    again.LoadPreferences();
    // UseAutoLogin was requested, but libmissing.so cannot be found, so it is written as 0 and
    // reads back false.
    EXPECT_FALSE(again.useAutoLogin()); // the library does not exist
    EXPECT_TRUE(again.logging());
    EXPECT_EQ(again.logFile(), programDir + QStringLiteral("trace.log"));
    EXPECT_EQ(again.timeout(), 200);
    EXPECT_EQ(again.autoConnect(), QStringLiteral("PROD"));
    EXPECT_TRUE(again.autoToPool());
    EXPECT_EQ(again.caption(), QStringLiteral("Claims"));
    EXPECT_TRUE(readFile(QStringLiteral("Corva.ini")).contains("UseAutoLogin=0"));
    EXPECT_FALSE(readFile(QStringLiteral("Corva.ini")).contains("KeepDebuggingInfo"));
}

// With SaveSettings=0 in the file, SaveWindowSettings leaves the stored layout alone, and the
// height stays 5000. After saveSettings is turned on and saved, the same layout is written: height
// 7000, panel width 2000, and state 1 reading back as 0.
TEST_F(PreferencesTest, SaveWindowSettingsTakesTheWindowOnlyWhenAsked)
{
    writeFile(QStringLiteral("Corva.ini"), "[CORVASizing]\nFormHeight=5000\nSaveSettings=0\n");
    Preferences p(programDir);
    p.LoadPreferences();
    p.LoadWindowSettings();
    WindowLayout now{7000, 8000, 10, 20, 2000, 1};
    p.SaveWindowSettings(now);
    EXPECT_EQ(p.LoadWindowSettings().height, 5000);

    ViewingOptions v = p.viewing();
    v.saveSettings = true;
    p.setViewing(v);
    p.SaveViewingOptions();
    p.SaveWindowSettings(now);
    const WindowLayout l = p.LoadWindowSettings();
    EXPECT_EQ(l.height, 7000);
    EXPECT_EQ(l.panelWidth, 2000);
    EXPECT_EQ(l.state, 0); // minimised is saved as normal
}

} // namespace
