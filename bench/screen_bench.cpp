// Screen arrival to document complete in the screen window, beside a bare
// QWebEngineView loading the same files (the floor). Prints medians in ms.
//
// Run as an ordinary user, or as root with QTWEBENGINE_DISABLE_SANDBOX=1.
#include "config/Preferences.h"
#include "core/AppState.h"
#include "screen/BrowserForm.h"
#include "screen/CueCard.h"
#include "screen/DisplayCommands.h"
#include "screen/MainFrameLink.h"
#include "screen/ScreenSession.h"

#include "../tests/support/WebEngineEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>

namespace {

// Each of the four sample vectors gets this many entries. Sixty is even, so median() returns the
// upper of the two middle values (sorted index 30).
constexpr int kRounds = 60;

// A main-frame link in which every override does nothing and returns empty or false. The screen
// window can then run with no main window behind it, and status, menu and cue-card calls cost
// nothing.
class QuietFrame : public MainFrameLink
{
public:
    void setCaption(const QString &) override {}
    bool statusBarVisible() const override { return false; }
    void setStatusPanel(const QString &, const QString &) override {}
    QString statusPanel(const QString &) const override { return {}; }
    void ShowStatus(const QString &) override {}
    QString takePendingStatusText() override { return {}; }
    void set_busy(ScreenWindow *) override {}
    void set_ready(ScreenWindow *) override {}
    void set_client_idle(ScreenWindow *) override {}
    void setClientLocked(bool) override {}
    bool clientLocked() const override { return false; }
    void AdjustMenuOnConnect() override {}
    void AdjustMenuOnDisconnect() override {}
    void setServerClock(const QDateTime &, const QDateTime &) override {}
    void applyWindowState(const QString &) override {}
    void restoreIfMinimized() override {}
    bool isForeground() const override { return false; }
    void bringToFront() override {}
    void set_gui(const QString &, const QString &, const QString &) override {}
    void loadServerMenu(const QString &) override {}
    void showFixedCueCard(const CueCardValues &) override {}
    void closeFixedCueCard() override {}
    void setTreeFile(const QString &) override {}
    void clearUpdateFile() override {}
    void floatingCueCard(const CueCardValues &, const QString &) override {}
    void floatingPage(ScreenSession &, const QString &, const QString &) override {}
    void openSnapshot(const QString &) override {}
    void printHtml(const QString &) override {}
};

// A session that reports itself as connected and current, with id "1". Execute and GetServerValue
// answer empty. Only do_gui_command does work: it hands the command to the DisplayCommands member.
class BenchSession : public ScreenSession
{
public:
    // commands is the first member, so it is built from *this before state and window are
    // initialised, in declaration order.
    BenchSession(AppState &app, const Preferences &prefs, MainFrameLink *frame)
        : commands(*this, frame, app, prefs)
    {
    }
    QString mySessionID() const override { return QStringLiteral("1"); }
    QString SessionName() const override { return QStringLiteral("Bench"); }
    QString SessionDir() const override { return {}; }
    bool connected() const override { return true; }
    bool isCurrentSession() const override { return true; }
    ScreenSessionState &screenState() override { return state; }
    ScreenWindow *screenWindow() override { return window; }
    QString Execute(const QString &, const QString &, const QString &) override { return {}; }
    QString GetServerValue(const QString &) override { return {}; }
    void ProcessJavaAppletCommand(const QString &) override {}
    void Activate() override {}
    void do_gui_command(const QString &c, QString &d) override { commands.do_gui_command(c, d); }

    DisplayCommands commands;
    ScreenSessionState state;
    // Stays null until main points it at the BrowserForm. The form itself takes the session in its
    // constructor.
    ScreenWindow *window = nullptr;
};

// Replaces the file's content with text. The file is closed when f goes out of scope.
void write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

// Builds a form with 40 labelled text inputs, a select and a submit button. n appears in the title
// and in every input value, so screen(0) and screen(1) give different pages.
QByteArray screen(int n)
{
    QByteArray rows;
    for (int i = 0; i < 40; ++i)
        rows += "<tr><td>Field " + QByteArray::number(i) + "</td><td><input name=\"F" +
                QByteArray::number(i) + "\" value=\"value " + QByteArray::number(n) + "\"></td></tr>\n";
    return "<html><head><meta charset=\"utf-8\"><title>Screen " + QByteArray::number(n) +
           "</title></head><body><h2>Screen</h2><form method=\"post\" action=\"action.quor\"><table>" + rows +
           "</table><select name=\"S\"><option>a</option><option selected>b</option></select>"
           "<input type=\"submit\" name=\"@ACTION=ENTR\" value=\"Enter\"></form></body></html>";
}

// Spins the event loop in slices of at most 5 ms until done holds or 10 seconds pass. It checks
// done once more at the end, so a timeout returns false.
bool waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        loop.processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Takes a copy to sort. For an even count it picks the upper middle value: with 60 samples, index
// 30.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The smallest sample. It is printed beside the median as the least-disturbed round.
double fastest(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    // The web engine process is prepared with its own temporary home directory before QApplication
    // is constructed.
    QTemporaryDir home;
    qctest::prepareWebEngineProcess(home.path());
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    // The screen files go under corvatmp/ in a second temporary directory. The same path becomes
    // app.WorkDir below.
    const QString work = dir.path() + QStringLiteral("/corvatmp/");
    QDir().mkpath(work);
    // Writes s0.htm and s1.htm. The timed rounds alternate between them, so no load repeats the
    // page already shown.
    for (int n = 0; n < 2; ++n)
        write(work + QStringLiteral("s%1.htm").arg(n), screen(n));
    // The three frame pages share the same content, screen(7).
    for (const char *f : {"SESSION", "MENU", "INFO"})
        write(work + QLatin1String(f) + QStringLiteral(".htm"), screen(7));
    // MENU takes the left 20% of the width. SESSION (70%) and INFO (30%) split the remaining
    // column. The bare view loads this file whole.
    const QByteArray frameset = "<html><frameset cols=\"20%,80%\"><frame name=\"MENU\" src=\"MENU.htm\">"
                                "<frameset rows=\"70%,30%\"><frame name=\"SESSION\" src=\"SESSION.htm\">"
                                "<frame name=\"INFO\" src=\"INFO.htm\"></frameset></frameset></html>";
    write(work + QStringLiteral("floorframes.htm"), frameset);

    AppState app;
    app.WorkDir = work;
    Preferences prefs(dir.path() + QStringLiteral("/"));
    QuietFrame frame;
    BenchSession session(app, prefs, &frame);
    BrowserForm form(session, &frame, app, prefs);
    form.resize(1000, 700);
    form.show();
    session.window = &form;
    int completed = 0;
    // completed only grows. Each wait compares it with a value captured before the load starts.
    QObject::connect(&form, &BrowserForm::documentCompleted, [&] { ++completed; });

    QWebEngineView floor;
    floor.resize(1000, 700);
    floor.show();
    bool floorDone = false;
    // The lambda ignores loadFinished's success flag, so a failed load also ends the wait.
    QObject::connect(&floor, &QWebEngineView::loadFinished, [&] { floorDone = true; });

    // Warm both up.
    session.commands.ShowServerPage(work + QStringLiteral("s0.htm"), QString());
    waitUntil([&] { return completed > 0; });
    floor.load(QUrl::fromLocalFile(work + QStringLiteral("s0.htm")));
    waitUntil([&] { return floorDone; });

    std::vector<double> ours, bare, oursFrames, bareFrames;
    QElapsedTimer t;
    for (int round = 0; round < kRounds; ++round) {
        // Round 0 loads s1, since the warm-up left s0 showing. After that the rounds alternate s0,
        // s1, and so on.
        const QString file = work + QStringLiteral("s%1.htm").arg((round + 1) % 2);
        const int before = completed;
        t.start();
        session.commands.ShowServerPage(file, QString());
        waitUntil([&] { return completed > before; });
        // nsecsElapsed / 1e6 gives milliseconds with sub-millisecond precision, e.g. 12 345 678 ns
        // becomes 12.345678 ms.
        ours.push_back(t.nsecsElapsed() / 1e6);

        // Cleared before the load, so the wait only ends on this load's loadFinished.
        floorDone = false;
        t.start();
        floor.load(QUrl::fromLocalFile(file));
        waitUntil([&] { return floorDone; });
        bare.push_back(t.nsecsElapsed() / 1e6);
    }

    // This character separates the fields of the directive strings built below.
    const QChar sep(0x81);
    for (int round = 0; round < kRounds; ++round) {
        // A new layout each round (the name changes), its three frames loaded as
        // soon as each previous one completed, as the main frame hands them over.
        const QString directive = sep + QStringLiteral("SESSION") + sep +
                                  QStringLiteral("FRAMESET:B%1").arg(round) + sep +
                                  QString::fromUtf8(frameset) + sep + sep;
        // The clock starts before the three ShowServerPage calls, so their queuing counts in the
        // frameset time.
        t.start();
        // Only the SESSION call carries the frameset layout. MENU and INFO send just their names,
        // with the other fields empty.
        session.commands.ShowServerPage(work + QStringLiteral("SESSION.htm"), directive);
        session.commands.ShowServerPage(work + QStringLiteral("MENU.htm"),
                                        sep + QStringLiteral("MENU") + sep + sep + sep + sep);
        session.commands.ShowServerPage(work + QStringLiteral("INFO.htm"),
                                        sep + QStringLiteral("INFO") + sep + sep + sep + sep);
        for (int frames = 0; frames < 4; ++frames) {
            const int before = completed;
            if (frames > 0) {
                // takeFirst removes the name from the queue, so each name is sent once.
                QString name = form.frames().todoFrames.takeFirst();
                session.do_gui_command(QStringLiteral("NAVIGATEFRAME"), name);
            }
            waitUntil([&] { return completed > before; });
        }
        oursFrames.push_back(t.nsecsElapsed() / 1e6);
        // Emptied so the next round starts with no frame recorded as done.
        form.frames().doneFrames.clear();

        floorDone = false;
        t.start();
        floor.load(QUrl::fromLocalFile(work + QStringLiteral("floorframes.htm")));
        waitUntil([&] { return floorDone; });
        bareFrames.push_back(t.nsecsElapsed() / 1e6);
        // Loads about:blank and waits for it. The next round's frameset load then builds the
        // frames again instead of reloading the page already shown.
        floor.load(QUrl(QStringLiteral("about:blank")));
        floorDone = false;
        waitUntil([&] { return floorDone; });
    }

    // Ratios above 1 mean the screen window is slower than the bare view, e.g. medians 12.0 and
    // 8.0 ms print ratio 1.50.
    const auto line = [](const char *what, const std::vector<double> &o, const std::vector<double> &f) {
        std::printf(
            "%s: screen window %.1f ms, bare view %.1f ms, ratio %.2f (fastest %.1f / %.1f ms, ratio %.2f)\n",
            what, median(o), median(f), median(o) / median(f), fastest(o), fastest(f),
            fastest(o) / fastest(f));
    };
    line("typical screen (44 fields)", ours, bare);
    line("three-frame frameset", oursFrames, bareFrames);
    std::printf(
        "(medians of %d rounds; frames loaded one after another, each as the previous one completes)\n",
        kRounds);
    return 0;
}
