// QCpro: the QuorCORVA operator workstation.
#include "automation/CorvaService.h"
#include "core/RecordingPrompter.h"
#include "embedded/ControlFactory.h"
#include "startup/StartupLog.h"
#include "startup/TerminationSignals.h"
#include "startup/Workstation.h"
#include "ui/WidgetAutomationWindows.h"
#include "ui/WidgetPrompter.h"
#include "ui/WidgetStartupUi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <memory>

namespace {

// The program directory: QUORCORVA_HOME when set, else the executable's.
QString programDirectory()
{
    const QString home = qEnvironmentVariable("QUORCORVA_HOME");
    const QString dir = home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
    return QDir(dir).absolutePath() + u'/';
}

// --register / --unregister: the automation class's entry for this program,
// written or removed; what was done goes to standard output, a failure to
// standard error.
int registration(bool add)
{
    QString message;
    const bool done = add ? CorvaService::registerProgram(QCoreApplication::applicationFilePath(), &message)
                          : CorvaService::unregisterProgram(&message);
    QTextStream(done ? stdout : stderr) << message << Qt::endl;
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Registration needs no display.
    if (argc == 2 && (qstrcmp(argv[1], "--register") == 0 || qstrcmp(argv[1], "--unregister") == 0)) {
        QCoreApplication app(argc, argv);
        return registration(qstrcmp(argv[1], "--register") == 0);
    }

    // The screen windows' web engine shares its GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QCpro"));
    QApplication::setApplicationVersion(QStringLiteral(QC_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    // Unattended runs (tests, the headless demo) write each prompt as a line
    // to a file and take its first answer instead of showing a box.
    std::unique_ptr<QFile> promptLog;
    std::unique_ptr<Prompter> prompter;
    const QString promptLogPath = qEnvironmentVariable("QUORCORVA_PROMPT_LOG");
    if (!promptLogPath.isEmpty()) {
        promptLog = std::make_unique<QFile>(promptLogPath);
        if (!promptLog->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            qCWarning(lcStartup, "cannot write the prompt log %s", qPrintable(promptLogPath));
        prompter = std::make_unique<RecordingPrompter>(promptLog.get());
    } else {
        prompter = std::make_unique<WidgetPrompter>();
    }

    Workstation workstation({programDirectory(), QCoreApplication::applicationFilePath(), args.join(u' ')},
                            *prompter);
    // Host pages' controls; made before the windows that hold them, so it outlives them.
    ControlFactory controls([&workstation] { return workstation.components(); },
                            [&workstation] {
                                const AppState &s = workstation.state();
                                return QStringList{s.WorkDir, s.ProgramDir};
                            });
    WidgetStartupUi ui(workstation.state(), workstation.commands());
    ui.setControlFactory(&controls);
    ui.setUnattended(promptLog != nullptr);
    workstation.setUi(&ui);
    WidgetAutomationWindows automationWindows(workstation, ui);
    automationWindows.setUnattended(promptLog != nullptr);
    workstation.setAutomationWindows(&automationWindows);

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &workstation,
                     &Workstation::queryUnload);
    QObject::connect(&workstation, &Workstation::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);

    if (!workstation.start())
        return 1;
    const int exitCode = app.exec();
    // The windows go before the workstation's automation objects.
    workstation.setAutomationWindows(nullptr);
    return exitCode;
}
