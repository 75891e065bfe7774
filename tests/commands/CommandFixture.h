/*
 * Builds a complete command-processing setup inside a temporary directory and turns every outward
 * effect into data a test can read. Host sends land in RecordingHost, launches in
 * RecordingLauncher and form reads in FixtureScreen. The services' window and notice signals and
 * the session's guiCommand signal become "name:argument" strings in windows, notices and gui.
 * SetUp creates preferences, services, data server, manager and session in that order, each later
 * one built from earlier ones. The Test* structs forward each call to a std::function and act only
 * once a test passes them to the matching services setter.
 */
#pragma once

// A session with recorded host exchanges, prompts, launches and window
// requests, for command processing without a host or windows.
#include "commands/CommandServices.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "sessions/NoApplets.h"
#include "sessions/Session.h"
#include "stores/clsDataServer.h"

#include "../support/QuietManagerHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// For example, X("~A~1") gives the separator, A, the separator, 1; a literal "~" cannot be written
// in an expected text.
inline QString X(const char *text)
{
    // "~" stands for the field separator in expected texts.
    return QString::fromUtf8(text).replace(u'~', QChar(kFieldSeparator));
}

// Answers host sends without a host: each GEXT or FORCEGEXT call is appended to sent in call order
// with its forced flag, and both return answer, so a test fails every send by setting answer to
// false.
struct RecordingHost : HostExchange
{
    struct Sent
    {
        QString service;
        QString text;
        bool forced;
    };
    bool GEXT(const QString &service, const QString &text) override
    {
        sent.append({service, text, false});
        return answer;
    }
    bool FORCEGEXT(const QString &service, const QString &text) override
    {
        sent.append({service, text, true});
        return answer;
    }
    // Ignores its first argument; a name missing from values gives an empty string, QHash::value's
    // default.
    QString GetData(const QString &, const QString &name) override { return values.value(name); }
    // Keeps every masked value in call order, duplicates included, so tests can check which
    // secrets were named for the trace and in what order.
    void maskInTrace(const QString &value) override { masked << value; }
    QList<Sent> sent;
    QStringList masked;
    QHash<QString, QString> values;
    bool answer = true;
};

// Reports success for every open and start; each program entry is the program followed by its
// arguments as separate items, which shows exactly how a command line was split.
struct RecordingLauncher : ProgramLauncher
{
    bool openDocument(const QString &path) override
    {
        documents << path;
        return true;
    }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        programs << (QStringList{program} + arguments);
        return true;
    }
    QStringList documents;
    QList<QStringList> programs;
};

// The shown form is the fixture's; busy and mobile are the session's own states.
struct FixtureScreen : SessionStateForms
{
    // Holds references to the fixture's form and frames; CommandFixture declares them before
    // screen, so they exist when screen is built and outlive it.
    FixtureScreen(QString &form, QStringList &frames) : form(form), frames(frames) {}
    // Ignores the session, records the frame asked for and returns the current form, so a test
    // sets form before a command to choose what is read.
    QString submitString(Session &, const QString &frame) override
    {
        frames << frame;
        return form;
    }
    QString &form;
    QStringList &frames;
};

// Layers a test answers for with its own functions, once it gives them to the services.
struct TestApplets : NoApplets
{
    TestApplets() : NoApplets({}) {}
    QString appletCommand(Session &s, const QString &applet, const QString &c, const QString &d) override
    {
        return command ? command(s, applet, c, d) : QString();
    }
    bool isAppletActive(Session &s, const QString &applet) override { return active && active(s, applet); }
    std::function<QString(Session &, const QString &, const QString &, const QString &)> command;
    std::function<bool(Session &, const QString &)> active;
};

// choose here, and show and method in the next two structs, have no default, so each must be set
// before a command reaches it; calling an empty std::function throws std::bad_function_call.
struct TestMenuPages : MenuPageChooser
{
    MenuPageChoice chooseMenuPage(Session &s, const QList<MenuPage> &pages) override
    {
        return choose(s, pages);
    }
    std::function<MenuPageChoice(Session &, const QList<MenuPage> &)> choose;
};

struct TestPrinterSetup : PrinterSetupWindow
{
    void showPrinterSetup(Session &s) override { show(s); }
    std::function<void(Session &)> show;
};

struct TestRuleForms : RuleForms
{
    std::optional<QString> ruleFormMethod(Session &s, const QStringList &parameters) override
    {
        return method(s, parameters);
    }
    std::function<std::optional<QString>(Session &, const QStringList &)> method;
};

struct TestWebPages : WebPages
{
    bool showHelpPage(const QUrl &url) override { return help(url); }
    bool openInBrowser(const QUrl &url) override { return browser(url); }
    // Both default to refusing, so a test that sets no page function sees help and browser pages
    // as not shown.
    std::function<bool(const QUrl &)> help = [](const QUrl &) { return false; };
    std::function<bool(const QUrl &)> browser = [](const QUrl &) { return false; };
};

class CommandFixture : public ::testing::Test
{
protected:
    // Order matters: the services need the preferences, the manager needs the services and the
    // data server, and the session needs the manager.
    void SetUp() override
    {
        // The trailing slash lets later paths append names directly, as with Corva.ini and S1/.
        state.ProgramDir = dir.path() + u'/';
        state.WorkDir = dir.path() + QStringLiteral("/work");
        QDir().mkpath(state.WorkDir);
        // Starts with command access, so history and action windows work; tests set it to true to
        // check refusals.
        state.NoCommandAccess = false;
        prefs = std::make_unique<Preferences>(state.ProgramDir);
        // Writes a Corva.ini holding only the section header, so no test-specific preference
        // exists until a test rewrites the file.
        loadPreferences({});
        services = std::make_unique<CommandServices>(state, *prefs, prompter, comm);
        dataServer =
            std::make_unique<qcws::clsDataServer>(qcws::TablePathPolicy({state.ProgramDir, state.WorkDir}));
        manager = std::make_unique<MgrMain>(
            SessionParts{state, comm, *prefs, prompter, connections, *dataServer}, managerHost, *services);
        services->setHost(&host);
        services->setLauncher(&launcher);
        services->setBeep([this] { ++beeps; });
        services->setScreenForms(&screen);
        // Each request becomes "window:argument", e.g. "MESSAGELOG:OPEN".
        QObject::connect(services.get(), &CommandServices::windowRequested,
                         [this](Session *, const QString &w, const QString &a) { windows << w + u':' + a; });
        QObject::connect(services.get(), &CommandServices::historySessionChanged,
                         [this](Session *) { notices << QStringLiteral("HISTORY"); });
        QObject::connect(services.get(), &CommandServices::sessionChooserCloseRequested,
                         [this](Session *) { notices << QStringLiteral("SESSIONCHOOSER"); });
        QObject::connect(services.get(), &CommandServices::appletRequested,
                         [this](Session *, const QString &a, const QString &c, const QString &) {
                             notices << a + u':' + c;
                         });
        session = std::make_unique<Session>(*manager);
        // Host sends use this ID as their service; a test that clears it sees sending stop and a
        // request for connection selection instead.
        session->setMySessionID(QStringLiteral("QS0001"));
        session->setTaskId(QStringLiteral("7"));
        session->setSessionDir(state.ProgramDir + QStringLiteral("S1/"));
        QDir().mkpath(session->SessionDir());
        QObject::connect(session.get(), &Session::guiCommand,
                         [this](const QString &c, const QString &d) { gui << c + u':' + d; });
    }

    // Destroys the session, manager and data server while the recorders declared after them still
    // exist; left to member destruction, host, launcher, screen and the lists would go first,
    // since later members are destroyed first.
    void TearDown() override
    {
        session.reset();
        manager.reset();
        dataServer.reset();
    }

    // Overwrites Corva.ini with the section header followed by corvaIni and reloads it; for
    // example, "RunPrograms=|/bin/echo|\n" becomes one key of that section. ASSERT_TRUE returns
    // only from this function, so a failed open leaves the preferences unreloaded while the test
    // keeps running.
    void loadPreferences(const QByteArray &corvaIni)
    {
        QFile f(state.ProgramDir + QStringLiteral("Corva.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[QuorCORVA]\n" + corvaIni);
        f.close();
        prefs->LoadPreferences();
    }

    // Makes GetData answer "demo" for ZCXOPER; the history tests call this before
    // check_history_table.
    void useHistory() { host.values.insert(QStringLiteral("ZCXOPER"), QStringLiteral("demo")); }

    QStringList sentTexts() const
    {
        QStringList texts;
        for (const auto &s : host.sent)
            texts << s.text;
        return texts;
    }

    QTemporaryDir dir;
    AppState state;
    RecordingPrompter prompter;
    std::unique_ptr<Preferences> prefs;
    objQCCOMM comm; // not loaded: the trace and the offline answers do nothing
    QuietManagerHost managerHost;
    std::unique_ptr<CommandServices> services;
    // Initialised here rather than in SetUp because it needs dir, which is declared above it and
    // so already exists.
    qcws::ConnectionFile connections{dir.filePath(QStringLiteral("Connect.ini"))};
    std::unique_ptr<qcws::clsDataServer> dataServer;
    std::unique_ptr<MgrMain> manager; // answers its sessions' Execute through services
    std::unique_ptr<Session> session;
    RecordingHost host;
    RecordingLauncher launcher;
    QString form;
    QStringList frames;
    FixtureScreen screen{form, frames};
    TestApplets appletHost;
    TestMenuPages pageChooser;
    TestPrinterSetup printerWindow;
    TestRuleForms ruleForms;
    TestWebPages webPages;
    QStringList windows;
    // Signals that ask for no window: the history's session, closings, applet commands.
    QStringList notices;
    QStringList gui;
    int beeps = 0;
};
