#pragma once

// A session manager with real command processing and a stand-in host
// library, the automation objects' context over it, and recording stand-ins
// for the exit question, the windows and the workbench.
#include "automation/CORVA.h"
#include "automation/CorvaContext.h"
#include "commands/CommandServices.h"
#include "config/Preferences.h"
#include "connections/ConnectionFile.h"
#include "core/AppState.h"
#include "core/AutomationWindows.h"
#include "core/RecordingPrompter.h"
#include "core/SessionManagerHost.h"
#include "hostlink/objQCCOMM.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "stores/clsDataServer.h"

#include "../support/FakeProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Counts the exit questions; answers as told.
struct RecordingExitHost : SessionManagerHost
{
    bool mayExit() override
    {
        ++exitQuestions;
        return answer;
    }
    void pollOutput() override {}
    bool askSignOn(bool, QString *, QString *) override { return false; }
    void runMenuCommand(Session &, const QString &) override {}
    bool leaveEmbeddedMode() override { return false; }
    int exitQuestions = 0;
    bool answer = false;
};

// Records what the automation object opens; a test picks from the chooser.
struct RecordingWindows : AutomationWindows
{
    void showSessionChooser(const QStringList &names, std::function<void(const QString &)> chosen) override
    {
        chooserNames = names;
        choose = std::move(chosen);
        ++choosers;
    }
    void closeSessionChooser() override { ++chooserCloses; }
    void showConnectionSelection() override { ++selections; }

    QStringList chooserNames;
    std::function<void(const QString &)> choose;
    int choosers = 0;
    int chooserCloses = 0;
    int selections = 0;
};

// The workbench's own automation object: records what it is told.
class RecordingWorkbench : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString Execute(const QString &command, const QString &id, const QString &data)
    {
        told << command + u'|' + id + u'|' + data;
        return QString();
    }
    QStringList told;
};

class AutomationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("FAKE_QCCOMM_TASK", "QT1");
        ASSERT_TRUE(startFakeLibrary(dir, state, comm, client));
        prefs.LoadPreferences();
        manager = std::make_unique<MgrMain>(SessionParts{state, comm, prefs, prompter, connections, data},
                                            exitHost, commands);
        context = std::make_unique<CorvaContext>(*manager, exitHost);
        context->setWindows(&windows);
    }
    void TearDown() override
    {
        context.reset();
        manager.reset();
        comm.EndCommunications();
    }

    // A session in the manager's list, connected or not.
    Session *addSession(const QString &name, bool connected)
    {
        auto *s = new Session(*manager);
        s->setSessionName(name);
        s->setConnected(connected);
        manager->addSession(s);
        return s;
    }
    static void runEvents() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    AppState state;
    NoQccommClient client;
    objQCCOMM comm;
    Preferences prefs{dir.path()};
    qcws::clsDataServer data{qcws::TablePathPolicy({dir.path()})};
    RecordingPrompter prompter;
    qcws::ConnectionFile connections{dir.filePath(QStringLiteral("Connect.ini"))};
    CommandServices commands{state, prefs, prompter, comm};
    RecordingExitHost exitHost;
    RecordingWindows windows;
    std::unique_ptr<MgrMain> manager;
    std::unique_ptr<CorvaContext> context;
};
