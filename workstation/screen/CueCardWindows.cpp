/*
 * Keeps the open cue-card windows, carries out the floating display commands on them, and serves
 * as the host those windows call back into. A command finds its window either by applet id (cards,
 * single pages, snapshots) or by tab name (page names holding "#"), and creates one when none
 * matches. The window is placed from a percent layout converted to pixels and then given the card
 * or page file. The list holds guarded pointers, so windows destroyed elsewhere read as null.
 * Session commands and logging go to whatever session currentSession answers at the moment of the
 * call.
 */
#include "CueCardWindows.h"

#include "CueBrowser.h"
#include "ScreenLog.h"
#include "ScreenSession.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "frmCueCard.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Twips per pixel: place() divides by it and screenTwips() multiplies by it.
constexpr int kTwips = 15;
// A snapshot's place and size.
const QRect kSnapshotTwips(200, 200, 5000, 10000);

bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Numbers snapshot applet ids SNAPSHOT0, SNAPSHOT1 and so on for the program's life, so each
// snapshot gets its own id.
int g_snapshotCounter = 0;

// Prints the view's document on the printer and waits until it is done. A
// PDF file is written by the engine itself, so its text stays text.
void printAndWait(QWebEngineView &view, QPrinter &printer)
{
    QEventLoop loop;
    // A PDF printer with a file name goes through the engine's printToPdf and waits for
    // pdfPrintingFinished. Any other printer goes through view.print and printFinished. The local
    // loop blocks the caller and ignores user input until printing ends, so view and printer must
    // stay alive until then.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QObject::connect(view.page(), &QWebEnginePage::pdfPrintingFinished, &loop, &QEventLoop::quit);
        view.page()->printToPdf(printer.outputFileName(), printer.pageLayout());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QObject::connect(&view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    view.print(&printer);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

CueCardWindows::CueCardWindows(const AppState &app, Prompter &prompter,
                               std::function<ScreenSession *()> currentSession, QWidget *owner)
    : m_app(app), m_prompter(prompter), m_currentSession(std::move(currentSession)), m_owner(owner)
{
}

CueCardWindows::~CueCardWindows()
{
    // Only windows still alive are deleted: a null QPointer yields nullptr, and deleting nullptr
    // does nothing.
    for (const QPointer<frmCueCard> &w : std::as_const(m_windows))
        delete w.data();
    delete m_printWindow.data();
}

frmCueCard *CueCardWindows::create()
{
    auto *window = new frmCueCard(*this);
    // Destroyed windows are pruned only here, so m_windows may hold nulls between creations;
    // windows() skips them.
    m_windows.removeIf([](const QPointer<frmCueCard> &w) { return w.isNull(); });
    m_windows << window;
    Q_EMIT windowOpened(window);
    return window;
}

QList<frmCueCard *> CueCardWindows::windows() const
{
    QList<frmCueCard *> open;
    for (const QPointer<frmCueCard> &w : m_windows) {
        if (w)
            open << w.data();
    }
    return open;
}

frmCueCard *CueCardWindows::findByAppletId(const QString &appletId) const
{
    for (frmCueCard *w : windows()) {
        // When two windows share an id, the first one opened wins.
        if (w->applet_id == appletId)
            return w;
    }
    return nullptr;
}

frmCueCard *CueCardWindows::findByTabName(const QString &name) const
{
    for (frmCueCard *w : windows()) {
        if (w->tabname == name)
            return w;
    }
    return nullptr;
}

QSize CueCardWindows::screenTwips() const
{
    // A size set by setScreenTwips wins. Otherwise it is the primary screen's available area times
    // 15, or 1024 x 768 pixels (15360 x 11520 twips) when there is no screen.
    if (m_screenTwips.isValid())
        return m_screenTwips;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() * kTwips : QSize(1024 * kTwips, 768 * kTwips);
}

void CueCardWindows::place(frmCueCard &window, const QRect &twips)
{
    // Integer division truncates. Example: (1540, 2300, 7700, 5750) twips becomes (102, 153, 513,
    // 383) pixels. Width and height are kept at 1 pixel or more.
    window.setGeometry(twips.x() / kTwips, twips.y() / kTwips, qMax(1, twips.width() / kTwips),
                       qMax(1, twips.height() / kTwips));
}

void CueCardWindows::FloatingCueCardCommand(const CueCardValues &card, const QString &subCommand)
{
    frmCueCard *window = findByAppletId(card.appletId);
    // A close needs only the applet id; an unknown id does nothing.
    if (is(subCommand, "CUECARDCLOSE")) {
        if (window)
            window->closeByCode();
        return;
    }
    if (!window)
        window = create();
    window->applet_id = card.appletId;
    // Without a usable rectangle, a new window keeps its default geometry and an existing one
    // stays where it is.
    if (const std::optional<QRect> rect = CuePlacement::cueCardRect(card, screenTwips()))
        place(*window, *rect);
    window->ShowCueCard(card);
    // The card is shown before the window state is set, so minimizing or restoring acts on a
    // window that already holds the card.
    if (card.minimized)
        window->showMinimized();
    else
        window->showNormal();
}

void CueCardWindows::FloatingPageCommand(ScreenSession &session, const QString &pageName,
                                         const QString &subCommand)
{
    ScreenSessionState &state = session.screenState();
    const bool closing = is(subCommand, "CLOSEPAGE");
    // "*ALL" closes every open window, newest first, including cue cards and snapshots. It also
    // drops their pages from the session state: a single window by its applet id, a tabbed window
    // by each tab's page name held as tab data.
    if (closing && is(pageName, "*ALL")) {
        const QList<frmCueCard *> open = windows();
        for (auto it = open.crbegin(); it != open.crend(); ++it) {
            frmCueCard *w = *it;
            if (!w->applet_id.trimmed().isEmpty()) {
                state.thePages.remove(w->applet_id);
            } else {
                for (int i = 0; i < w->tabStrip()->count(); ++i)
                    state.thePages.remove(w->tabStrip()->tabData(i).toString());
            }
            w->closeByCode();
        }
        return;
    }

    frmCueCard *window = nullptr;
    int tab = -1;
    // The text before the last "#" names the window and the whole name names the tab. For example,
    // "ORDERS#2" is tab "ORDERS#2" of window "ORDERS".
    const qsizetype hash = pageName.lastIndexOf(QLatin1Char('#'));
    const bool tabbed = pageName.contains(QLatin1Char('#'));
    if (tabbed) {
        const QString name = pageName.left(hash);
        window = findByTabName(name);
        if (window)
            tab = window->tabIndex(pageName);
        const bool existed = window != nullptr;
        if (!window) {
            // Closing a tab whose window is not open only forgets the page.
            if (closing) {
                state.thePages.remove(pageName);
                return;
            }
            window = create();
            window->tabname = name;
        }
        if (closing) {
            window->removeTab(tab);
            state.thePages.remove(pageName);
            // With one tab left the strip is contracted; with no tabs, or an empty TitleCol, the
            // window closes.
            if (window->tabStrip()->count() == 1)
                window->ContractTabDisplay();
            if (window->tabStrip()->count() == 0 || window->TitleCol.isEmpty())
                window->closeByCode();
            return;
        }
        // A tab is added only when the page is not one already, and tab then holds its index.
        if (tab < 0)
            tab = window->addTab(pageName);
        // The page's file and layout come from the session's page table; without an entry the
        // command ends here.
        const auto page = state.thePages.find(pageName);
        if (!page)
            return;
        // An open tabbed window keeps its place (it grew when its strip appeared).
        if (existed) {
            window->ShowTabPage(tab, window->style(), page->theFile);
            return;
        } else {
            // Only a new tabbed window is placed, from the page's layout. An unusable layout ends
            // the command before the page is shown.
            const std::optional<CuePlacement::PageLayout> layout =
                CuePlacement::pageLayout(page->theLayout, screenTwips());
            if (!layout)
                return;
            QRect rect = layout->rect;
            // The layout's rectangle leaves out the tab strip, so with two or more tabs the height
            // grows by 360 twips (24 pixels).
            if (window->tabStrip()->count() >= 2)
                rect.setHeight(rect.height() + CuePlacement::kTabStripTwips);
            place(*window, rect);
            // A modal page declares the client idle, and logs that, before the window shows it.
            if (layout->style == QLatin1String("MODAL") && m_clientIdle) {
                writeLog(QStringLiteral("Client Idle"));
                m_clientIdle();
            }
            window->ShowTabPage(tab, layout->style, page->theFile);
            return;
        }
    }

    // An untabbed page is found by using its page name as the applet id.
    window = findByAppletId(pageName);
    if (closing) {
        if (window)
            window->closeByCode();
        // The page is forgotten even when no window showed it.
        state.thePages.remove(pageName);
        return;
    }
    if (!window) {
        window = create();
        window->applet_id = pageName;
    }
    const auto page = state.thePages.find(pageName);
    if (!page)
        return;
    const std::optional<CuePlacement::PageLayout> layout =
        CuePlacement::pageLayout(page->theLayout, screenTwips());
    if (!layout)
        return;
    place(*window, layout->rect);
    if (layout->style == QLatin1String("MODAL") && m_clientIdle) {
        writeLog(QStringLiteral("Client Idle"));
        m_clientIdle();
    }
    window->ShowPage(layout->style, page->theFile);
}

frmCueCard *CueCardWindows::OpenSnapshotWindow(const QString &file)
{
    frmCueCard *window = create();
    window->applet_id = QStringLiteral("SNAPSHOT") + QString::number(g_snapshotCounter++);
    place(*window, kSnapshotTwips);
    window->ShowSnapshot(file);
    return window;
}

void CueCardWindows::PrintHTML(const QString &file)
{
    // One print window serves every PRINTHTML. It is created on first use and deleted by the
    // destructor.
    if (!m_printWindow)
        m_printWindow = new frmCueCard(*this);
    m_printWindow->PrintHTML(file);
}

QString CueCardWindows::workDir() const
{
    return m_app.WorkDir;
}

bool CueCardWindows::operatorMode() const
{
    // Operator mode is the application's NoCommandAccess flag.
    return m_app.NoCommandAccess;
}

QObject *CueCardWindows::makePageBridge(CueBrowser &browser)
{
    return m_makeBridge ? m_makeBridge(browser) : nullptr;
}

void CueCardWindows::raise(const QString &operation, const QString &appletId, const QString &data)
{
    // Outside the browser's callback, so the session may show another page at once.
    QTimer::singleShot(0, this, [this, operation, appletId, data] {
        // The session is looked up when the timer fires, so the command goes to the session
        // current at that moment; with none, it is dropped.
        if (ScreenSession *session = m_currentSession ? m_currentSession() : nullptr)
            session->Execute(operation, appletId, data);
    });
}

QString CueCardWindows::sessionName() const
{
    ScreenSession *session = m_currentSession ? m_currentSession() : nullptr;
    return session ? session->SessionName() : QString();
}

void CueCardWindows::clientLock(bool locked)
{
    if (m_clientLock)
        m_clientLock(locked);
}

void CueCardWindows::writeLog(const QString &text)
{
    // Logs synchronously through the session's WRITELOG command; with no session, nothing is
    // logged.
    if (ScreenSession *session = m_currentSession ? m_currentSession() : nullptr)
        session->Execute(QStringLiteral("WRITELOG"), QString(), text);
}

void CueCardWindows::warn(const QString &text, QWidget *)
{
    // The owner argument is ignored; the prompter shows the text with the caption "Error" and a
    // warning icon.
    m_prompter.inform(text, QStringLiteral("Error"), Prompter::Icon::Warning);
}

void CueCardWindows::printDocument(QWebEngineView &view, QWidget *owner, const std::function<void()> &done)
{
    // A printer set by setPrinter prints at once, with no dialog, and blocks until it is done.
    if (m_printer) {
        printAndWait(view, *m_printer);
        done();
        return;
    }
    // The preview shows the pages; its own buttons print them or write a PDF file.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, owner ? owner : m_owner.data());
    // Each time the preview asks for pages, the view prints into the preview's printer and the
    // call waits for it. done runs after the dialog closes, whatever the operator chose.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &view,
                     [&view](QPrinter *target) { printAndWait(view, *target); });
    preview.exec();
    done();
}
