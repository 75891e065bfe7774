/*
 * Drives real cue card windows through CueCardWindows with a fake session, a recording prompter
 * and a temporary work directory, then inspects the resulting frmCueCard widgets and their web
 * views. Page content is checked by running JavaScript in a view and polling until the expected
 * text appears, because loading happens asynchronously. Windows closed by code are only destroyed
 * once posted deferred deletes run, so tests call settle before counting windows, and the fixture
 * does so again when it is torn down.
 */
#include "screen/CueCardWindows.h"

#include "ScreenFakes.h"
#include "config/Preferences.h"
#include "core/RecordingPrompter.h"
#include "screen/CueBrowser.h"
#include "screen/FixedCueCard.h"
#include "screen/frmCueCard.h"

#include "../support/EventLoopWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so the temporary directory exists before the preferences
// use its path and the session exists before windows can reach it through the lambda; they are
// destroyed in reverse, windows first.
class CueCardWindowsTest : public ::testing::Test
{
protected:
    // WorkDir gets a trailing slash and is created up front, because write and the cue files place
    // their files by plain string concatenation onto it.
    CueCardWindowsTest()
        : prefs(dir.path() + QStringLiteral("/")), session(app, prefs, nullptr),
          windows(app, prompter, [this] { return &session; })
    {
        app.WorkDir = dir.path() + QStringLiteral("/corvatmp1/");
        QDir().mkpath(app.WorkDir);
        app.ProgramDir = dir.path() + QStringLiteral("/");
        // 1000 x 500 pixels: one percent is 10 pixels across and 5 down.
        windows.setScreenTwips(QSize(15000, 7500));
    }

    // Runs pending deletions before the members go, so windows closed during a test are destroyed
    // while the windows object and session still exist.
    ~CueCardWindowsTest() override { settle(); }

    QString write(const QString &name, const QByteArray &html)
    {
        const QString path = app.WorkDir + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html);
        return path;
    }

    // The answer lives in a shared_ptr because the callback may arrive after this function has
    // returned on a timeout; a captured local would then be gone. A timeout gives an invalid
    // QVariant.
    static QVariant js(QWebEngineView &view, const QString &script)
    {
        auto answer = std::make_shared<std::optional<QVariant>>();
        view.page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
        (void)qctest::waitUntil([&] { return answer->has_value(); }, 5000);
        return answer->value_or(QVariant());
    }

    // The page's text once it shows the expected piece.
    static bool shows(QWebEngineView &view, const QString &text)
    {
        // The probe yields an empty string while the document has no body yet, so polling simply
        // continues during loading.
        return qctest::waitUntil(
            [&] {
                return js(view, QStringLiteral("document.body ? document.body.innerText : ''"))
                    .toString()
                    .contains(text);
            },
            8000);
    }

    // Windows closed by code go on the next turn.
    static void settle()
    {
        // Explicitly dispatches pending deleteLater requests so closed windows are really gone,
        // then handles whatever those deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Counts every top-level frmCueCard, not only those CueCardWindows tracks, so a window that
    // escaped tracking or was never deleted still shows up.
    static int openCueWindows()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<frmCueCard *>(w) != nullptr;
        return n;
    }

    // Edges 10, 20, 60, 80 give the pixel rectangle at 100, 100 of 500 by 300 on the fixture's
    // screen.
    static CueCardValues card(const QString &id, const QString &text)
    {
        CueCardValues c;
        c.appletId = id;
        c.text = text;
        c.title = QStringLiteral("Work hint");
        c.left = QStringLiteral("10");
        c.top = QStringLiteral("20");
        c.right = QStringLiteral("60");
        c.bottom = QStringLiteral("80");
        return c;
    }

    // Registers a page of kind WINDOW with its file and layout string in the session's page table,
    // as page commands expect to find it.
    void page(const QString &name, const QString &file, const QString &layout)
    {
        session.state.thePages.set(name, clsPageInfo{name, QStringLiteral("WINDOW"), file, layout});
    }

    QTemporaryDir dir;
    AppState app;
    Preferences prefs;
    RecordingPrompter prompter;
    FakeSession session;
    CueCardWindows windows;
};

// The applet id keys the window: a second CUECARD for HINT updates the same window, minimising it
// and showing the new text through a new cue file in the work directory, a card without edges
// still opens a window, and CUECARDCLOSE removes only the window with that id once deletions run.
TEST_F(CueCardWindowsTest, FloatingCueCardIsPlacedTitledAndShownFromItsValues)
{
    windows.FloatingCueCardCommand(card(QStringLiteral("HINT"), QStringLiteral("<p>Check the amount</p>")),
                                   QStringLiteral("CUECARD"));
    ASSERT_EQ(windows.windows().size(), 1);
    frmCueCard *w = windows.windows().first();
    EXPECT_EQ(w->applet_id, QStringLiteral("HINT"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Work hint"));
    EXPECT_EQ(w->geometry(), QRect(100, 100, 500, 300));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(shows(*w->browsers().first(), QStringLiteral("Check the amount")));
    EXPECT_TRUE(w->page().startsWith(app.WorkDir + QStringLiteral("cue")));

    // The same name again: the same window, now minimised, with the new text.
    CueCardValues again = card(QStringLiteral("HINT"), QStringLiteral("<p>Second</p>"));
    again.minimized = true;
    windows.FloatingCueCardCommand(again, QStringLiteral("CUECARD"));
    ASSERT_EQ(windows.windows().size(), 1);
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(shows(*w->browsers().first(), QStringLiteral("Second")));

    // Without placement values the window keeps its place; a closed name closes nothing else.
    CueCardValues bare;
    bare.appletId = QStringLiteral("OTHER");
    windows.FloatingCueCardCommand(bare, QStringLiteral("CUECARD"));
    EXPECT_EQ(windows.windows().size(), 2);
    windows.FloatingCueCardCommand(bare, QStringLiteral("CUECARDCLOSE"));
    settle();
    ASSERT_EQ(windows.windows().size(), 1);
    EXPECT_EQ(windows.windows().first()->applet_id, QStringLiteral("HINT"));
}

// Page names sharing the part before # land as tabs in one window whose tabname is ORDER. The
// strip stays hidden with a single tab, and showing it grows the window by the strip height in
// pixels (kTabStripTwips divided by 15). Closing a tab drops its browser and its page entry;
// closing the last one closes the window.
TEST_F(CueCardWindowsTest, TabPagesShareAWindowAndClosingOneHidesTheStrip)
{
    page(QStringLiteral("ORDER#A"), write(QStringLiteral("a.htm"), "<p>Order A</p>"),
         QStringLiteral("WINDOW:10:10:50:50"));
    page(QStringLiteral("ORDER#B"), write(QStringLiteral("b.htm"), "<p>Order B</p>"),
         QStringLiteral("WINDOW:10:10:50:50"));
    windows.FloatingPageCommand(session, QStringLiteral("ORDER#A"), QStringLiteral("NAVIGATEPAGE"));
    ASSERT_EQ(windows.windows().size(), 1);
    frmCueCard *w = windows.windows().first();
    EXPECT_EQ(w->tabname, QStringLiteral("ORDER"));
    EXPECT_TRUE(w->tabStrip()->isHidden());
    const int heightWithOne = w->height();

    windows.FloatingPageCommand(session, QStringLiteral("ORDER#B"), QStringLiteral("NAVIGATEPAGE"));
    ASSERT_EQ(windows.windows().size(), 1);
    EXPECT_EQ(w->tabStrip()->count(), 2);
    EXPECT_FALSE(w->tabStrip()->isHidden());
    EXPECT_EQ(w->height(), heightWithOne + CuePlacement::kTabStripTwips / 15);
    EXPECT_EQ(w->browsers().size(), 2);
    EXPECT_TRUE(shows(*w->FindCueBrowser(QStringLiteral("ORDER#B")), QStringLiteral("Order B")));

    windows.FloatingPageCommand(session, QStringLiteral("ORDER#A"), QStringLiteral("CLOSEPAGE"));
    EXPECT_EQ(w->tabStrip()->count(), 1);
    EXPECT_TRUE(w->tabStrip()->isHidden());
    EXPECT_FALSE(session.state.thePages.contains(QStringLiteral("ORDER#A")));
    EXPECT_EQ(w->FindCueBrowser(QStringLiteral("ORDER#A")), nullptr);

    windows.FloatingPageCommand(session, QStringLiteral("ORDER#B"), QStringLiteral("CLOSEPAGE"));
    settle();
    EXPECT_TRUE(windows.windows().isEmpty());
}

// A layout with top 0 still creates the window but leaves it hidden. A MODAL layout gives a modal
// window, calls the client-idle hook and writes a log line through the session; *ALL with
// CLOSEPAGE closes every window and drops their pages.
TEST_F(CueCardWindowsTest, PageLayoutsDecideWhetherAndHowAPageShows)
{
    page(QStringLiteral("TOPZERO"), write(QStringLiteral("t.htm"), "<p>t</p>"),
         QStringLiteral("WINDOW:10:0:90:50"));
    windows.FloatingPageCommand(session, QStringLiteral("TOPZERO"), QStringLiteral("NAVIGATEPAGE"));
    ASSERT_EQ(windows.windows().size(), 1);
    EXPECT_FALSE(windows.windows().first()->isVisible());

    bool idle = false;
    windows.setClientIdle([&] { idle = true; });
    page(QStringLiteral("ASK"), write(QStringLiteral("m.htm"), "<p>modal</p>"),
         QStringLiteral("WINDOW:10:10:50:50:MODAL"));
    windows.FloatingPageCommand(session, QStringLiteral("ASK"), QStringLiteral("NAVIGATEPAGE"));
    frmCueCard *modal = windows.windows().last();
    EXPECT_TRUE(idle);
    EXPECT_EQ(modal->style(), QStringLiteral("MODAL"));
    EXPECT_TRUE(modal->isModal());
    EXPECT_FALSE(session.callsOf(QStringLiteral("WRITELOG")).isEmpty());

    windows.FloatingPageCommand(session, QStringLiteral("*ALL"), QStringLiteral("CLOSEPAGE"));
    settle();
    EXPECT_TRUE(windows.windows().isEmpty());
    EXPECT_FALSE(session.state.thePages.contains(QStringLiteral("ASK")));
}

// Each snapshot gets its own window with a unique SNAPSHOT id and disabled inputs. The script
// edits a field, submits the form two ways and clicks a command link; the fixed 300 ms wait gives
// any navigation time to happen, after which no session call may exist and the view must still
// show the original file.
TEST_F(CueCardWindowsTest, ASnapshotIsAReadOnlyCopyThatSendsNothing)
{
    const QString screen = write(QStringLiteral("screen.htm"),
                                 "<form method=post action=action.quor><input id=f name=CUST value=Smith>"
                                 "<input type=submit id=go name=\"@ACTION=ENTR\" value=Go></form>"
                                 "<a id=l href=\"MENU:|WORK|QUEU\">queue</a>");
    frmCueCard *first = windows.OpenSnapshotWindow(screen);
    frmCueCard *second = windows.OpenSnapshotWindow(screen);
    ASSERT_NE(first, second); // every snapshot opens a window of its own
    EXPECT_TRUE(first->applet_id.startsWith(QLatin1String("SNAPSHOT")));
    EXPECT_NE(first->applet_id, second->applet_id);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Snapshot"));
    QWebEngineView &view = *first->browsers().first();
    ASSERT_TRUE(shows(view, QStringLiteral("queue")));
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return js(view, QStringLiteral("document.getElementById('f').disabled")).toBool(); }, 5000));
    js(view, QStringLiteral("document.getElementById('f').value = 'Jones';"
                            "document.forms[0].requestSubmit(document.getElementById('go'));"
                            "document.forms[0].submit();"
                            "document.getElementById('l').click();"));
    qctest::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(session.calls.isEmpty());
    EXPECT_EQ(view.url(), QUrl::fromLocalFile(screen));
}

// The printer is pointed at a PDF file, PrintHTML loads the screen into a preview window, and the
// wait ends once the file has content and the preview has hidden itself. pdftotext then extracts
// page one to standard output, where the entity &amp; must appear as a plain ampersand.
TEST_F(CueCardWindowsTest, PrintingAScreenWritesItsTextToAPdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString screen =
        write(QStringLiteral("item.htm"), "<h1>Work item 4711</h1><p>Customer Smith &amp; Co</p>");
    const QString pdf = dir.filePath(QStringLiteral("item.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    windows.setPrinter(&printer);

    windows.PrintHTML(screen);
    frmCueCard *preview = windows.printWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview"));
    ASSERT_TRUE(qctest::waitUntil([&] { return QFileInfo(pdf).size() > 0 && preview->isHidden(); }, 15000));

    QProcess text;
    text.start(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(15000));
    const QString firstPage = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Work item 4711"))) << firstPage.toStdString();
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Customer Smith & Co"))) << firstPage.toStdString();

    // The program may always close the preview.
    QCloseEvent byProgram;
    QApplication::sendEvent(preview, &byProgram);
    EXPECT_TRUE(byProgram.isAccepted());
}

// An empty name is refused at once with a warning prompt; a missing file only fails after the load
// is attempted, so the second prompt is waited for, and the print window stays hidden.
TEST_F(CueCardWindowsTest, PrintingWithoutAFileOrWithAMissingOneSaysSo)
{
    windows.PrintHTML(QString());
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().text, QStringLiteral("No filename specified"));
    EXPECT_EQ(prompter.prompts.first().title, QStringLiteral("Error"));
    EXPECT_EQ(prompter.prompts.first().icon, Prompter::Icon::Warning);

    windows.PrintHTML(app.WorkDir + QStringLiteral("missing.htm"));
    ASSERT_TRUE(qctest::waitUntil([&] { return prompter.prompts.size() == 2; }, 8000));
    EXPECT_EQ(prompter.prompts.last().text, QStringLiteral("Error navigating to the file"));
    EXPECT_FALSE(windows.printWindow()->isVisible());
}

// Repeats one applet id a thousand times, closing it every hundredth round and pumping events
// every fiftieth so loads and deletions keep up. At the end there must be exactly one tracked and
// one top-level cue window showing the last text, and no more than thirty cue files.
TEST_F(CueCardWindowsTest, AThousandCueCardsInARowKeepOneWindowAndThirtyFiles)
{
    for (int i = 0; i < 1000; ++i) {
        windows.FloatingCueCardCommand(card(QStringLiteral("HINT"), QStringLiteral("<p>card %1</p>").arg(i)),
                                       QStringLiteral("CUECARD"));
        // Now and then the host closes it and shows it again.
        if (i % 100 == 99) {
            windows.FloatingCueCardCommand(card(QStringLiteral("HINT"), QString()),
                                           QStringLiteral("CUECARDCLOSE"));
            settle();
        }
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    windows.FloatingCueCardCommand(card(QStringLiteral("HINT"), QStringLiteral("<p>the last</p>")),
                                   QStringLiteral("CUECARD"));
    settle();
    EXPECT_EQ(windows.windows().size(), 1);
    EXPECT_EQ(openCueWindows(), 1);
    EXPECT_TRUE(shows(*windows.windows().first()->browsers().first(), QStringLiteral("the last")));
    const QStringList files = QDir(app.WorkDir).entryList({QStringLiteral("cue*.htm")}, QDir::Files);
    EXPECT_LE(files.size(), 30);
}

// A fixed card lives inside a panel rather than its own window. The card text closes the wrapper's
// BODY early, opens a window and redirects to a web page and a directory; after waiting past both
// timers the view must still be on its own file with no top-level cue window, while the command
// link still reaches the session as NEWCOMMAND with the link as data.
TEST_F(CueCardWindowsTest, ScriptsInACardCannotTakeItElsewhereButItsCommandsReachTheSession)
{
    FixedCueCard fixed(windows);
    fixed.resize(300, 400);
    fixed.show();
    CueCardValues c;
    c.appletId = QStringLiteral("ESCAPE");
    c.text = QStringLiteral("</BODY></HTML><p>Read me</p><a id=l href=\"MENU:|WORK|QUEU\">queue</a>"
                            "<script>window.open('http://example.invalid/');"
                            "setTimeout(function () { location.href = 'http://example.invalid/'; }, 50);"
                            "setTimeout(function () { location.href = 'file:///etc/'; }, 100);</script>");
    fixed.showCard(c);
    EXPECT_EQ(fixed.shownCard(), QStringLiteral("ESCAPE"));
    CueBrowser &view = *fixed.browser();
    ASSERT_TRUE(shows(view, QStringLiteral("Read me")));
    qctest::waitUntil([] { return false; }, 400);
    EXPECT_EQ(view.url(), QUrl::fromLocalFile(fixed.file()));
    EXPECT_EQ(openCueWindows(), 0); // no window of its own either

    js(view, QStringLiteral("document.getElementById('l').click();"));
    ASSERT_TRUE(
        qctest::waitUntil([&] { return !session.callsOf(QStringLiteral("NEWCOMMAND")).isEmpty(); }, 5000));
    EXPECT_EQ(session.callsOf(QStringLiteral("NEWCOMMAND")).first().data, QStringLiteral("MENU:|WORK|QUEU"));

    fixed.hideCard();
    EXPECT_TRUE(fixed.shownCard().isEmpty());
    EXPECT_FALSE(view.isVisible());
}

} // namespace
