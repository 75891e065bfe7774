// Host menus and toolbars: the main frame builds its menus from a menu file of
// 10 000 items and its toolbars from a definition of 500 buttons, beside
// reading and parsing the same two definitions alone (the floor). Two cases:
// the first host toolbar after the built-in one (every button made), and the
// next screen's toolbar of the same layout with other keys, captions and
// pictures (the buttons reused). CPU and wall time, best of several rounds.
//
//   menus_bench [menuItems] [buttons] [rounds]
#include "CpuTime.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "mainwindow/ServerTools.h"
#include "mainwindow/frmMDIFrame.h"
#include "menus/MenuFile.h"
#include "menus/ToolbarDefinition.h"

#include "../tests/support/IdleFrameHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>

namespace {

// Eight menus, the other records items spread over them (most find no place).
QByteArray menuFile(int items)
{
    QByteArray text = "|Caption|Name|Parent|DblClick|Checked\n";
    for (int m = 1; m <= 8; ++m)
        text += "|&Menu " + QByteArray::number(m) + "|M" + QByteArray::number(m) + "|||\n";
    for (int i = 8; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "|Item &" + n + " Caf\xc3\xa9|" + "|M" + QByteArray::number(i % 8 + 1) + "|CMD" + n + "|" +
                (i % 2 ? "Y" : "N") + "\n";
    }
    return text;
}

// Pictures (built-in and unknown keys), separators and caption buttons;
// variant tells two definitions of the same layout apart.
QString toolbar(int buttons, int variant)
{
    QString text;
    for (int i = 0; i < buttons; ++i) {
        const QString n = QString::number(i) + QStringLiteral("v") + QString::number(variant);
        if (i % 10 == 9)
            text += QStringLiteral("~^TOOLSEP");
        else if (i % 10 == 8)
            text += QStringLiteral("~^TOOLBUT^Button &") + n + QStringLiteral("^Tip ") + n +
                    QStringLiteral("^B") + n;
        else
            text += QStringLiteral("~^TOOLPIC^") +
                    ((i + variant) % 2 ? QStringLiteral("APPR") : QStringLiteral("PIC") + n) +
                    QStringLiteral("^Tool tip ") + n + QStringLiteral("^K") + n;
    }
    return text;
}

struct Figures
{
    double cpu = 1e30;
    double wall = 1e30;
};

Figures measure(
    int rounds, const std::function<void()> &work, const std::function<void()> &prepare = [] {})
{
    Figures f;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QElapsedTimer wall;
        wall.start();
        const double start = cpuSeconds();
        work();
        f.cpu = std::min(f.cpu, cpuSeconds() - start);
        f.wall = std::min(f.wall, wall.nsecsElapsed() * 1e-9);
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int buttons = argc > 2 ? std::atoi(argv[2]) : 500;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;

    QTemporaryDir dir;
    const QString menuPath = dir.filePath(QStringLiteral("BENCH.PTP"));
    QFile f(menuPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(menuFile(items)) < 0)
        return 1;
    f.close();
    const QString definitions[2] = {toolbar(buttons, 0), toolbar(buttons, 1)};

    qsizetype parsed = 0;
    const Figures floor = measure(rounds, [&] {
        parsed = MenuFile::read(menuPath).value_or(QList<MenuRecord>()).size() +
                 ToolbarDefinition::parse(definitions[0]).size();
    });

    AppState state;
    state.ProgramDir = dir.path() + u'/';
    state.WorkDir = dir.path() + u'/';
    Preferences prefs(state.ProgramDir);
    RecordingPrompter prompter;
    IdleFrameHost host;
    frmMDIFrame frame(state, prefs, prompter, host);
    int round = 0;
    // A new name each time, so the toolbars are built anew.
    const auto showToolbar = [&](const QString &definition) {
        frame.set_gui(QStringLiteral("TOOLB") + QString::number(++round), definition, QString());
        // The old buttons go when the event loop comes round: that is part of the work.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const Figures first = measure(
        rounds,
        [&] {
            frame.loadServerMenu(menuPath);
            showToolbar(definitions[0]);
        },
        [&] { showToolbar(QString()); });
    int variant = 0;
    const Figures next = measure(rounds, [&] {
        frame.loadServerMenu(menuPath);
        showToolbar(definitions[++variant % 2]);
    });

    int placed = 0;
    for (int m = 0; m < 8; ++m)
        placed += int(frame.serverTools().menu(m)->actions().size());
    const qsizetype shown = frame.mainToolbar()->actions().size();
    std::printf("menu file: %d records, toolbar definition: %d entries (%lld parsed in all)\n", items,
                buttons, static_cast<long long>(parsed));
    std::printf("frame shows %d menu items and %lld main toolbar entries\n", placed,
                static_cast<long long>(shown));
    std::printf("parse alone (floor): %.2f ms CPU, %.2f ms wall\n", floor.cpu * 1e3, floor.wall * 1e3);
    const auto report = [&](const char *what, const Figures &f) {
        std::printf("%s: %.2f ms CPU, %.2f ms wall; %.2fx the floor CPU, %.2fx wall\n", what, f.cpu * 1e3,
                    f.wall * 1e3, f.cpu / floor.cpu, f.wall / floor.wall);
    };
    report("first host toolbar (all made)", first);
    report("next screen's toolbar (reused)", next);
    std::printf("goal: under 3x the floor and under 150 ms\n");
    return 0;
}
