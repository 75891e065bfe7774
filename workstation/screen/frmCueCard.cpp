/*
 * Shows cue cards, single pages, tabbed pages, snapshots and print previews in one top-level
 * window. Its browsers sit in a stacked layout under a tab strip that stays hidden until a second
 * tab arrives. Each browser sends its navigations through onNavigation, which asks the navigation
 * rules for a decision and may raise a command on the host or start the close timer. Title,
 * status-text and load-finished signals update tab text, the window title, the client lock and the
 * print flow. Tabs and browsers are matched by tag, and an empty tag marks a browser that is free
 * for reuse. The Show* and PrintHTML calls set m_style, m_page and the snapshot and print flags
 * that the later handlers read.
 */
#include "frmCueCard.h"

#include "CueBrowser.h"
#include "CueCardFile.h"
#include "CueCardHost.h"

#include "widgets/WindowHelpers.h"

#include <QCloseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Dividing twips by this gives pixels: the print rectangle's 12000 x 9000 twips become 800 x 600
// pixels.
constexpr int kTwips = 15;
// Integer division, so any remainder of the strip's twips is dropped.
constexpr int kTabStripPixels = CuePlacement::kTabStripTwips / kTwips;
// The print preview's place and size.
const QRect kPrintTwips(1000, 1000, 12000, 9000);

// A snapshot is a copy to look at: its fields take no input.
const char kReadOnlyScript[] = R"JS(
(function () {
  var all = document.querySelectorAll('input, select, textarea, button');
  for (var i = 0; i < all.length; ++i) { all[i].disabled = true; all[i].readOnly = true; }
  document.querySelectorAll('form').forEach(function (f) {
    f.addEventListener('submit', function (e) { e.preventDefault(); e.stopImmediatePropagation(); }, true);
  });
})();
)JS";

} // namespace

frmCueCard::frmCueCard(CueCardHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host), m_rules(host.workDir())
{
    setObjectName(QStringLiteral("frmCueCard"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    // An untagged placeholder tab: the first addTab relabels it instead of adding a second tab, so
    // one page never shows a strip.
    m_tabs->addTab(QString());
    m_tabs->setFixedHeight(kTabStripPixels);
    m_tabs->hide();
    layout->addWidget(m_tabs);
    m_stack = new QStackedLayout;
    layout->addLayout(m_stack, 1);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &frmCueCard::onTabClicked);
    // The first browser. ShowCueCard, ShowPage, ShowSnapshot and PrintHTML all call HTML1.first(),
    // so this entry has to exist before any of them runs.
    HTML1 << makeBrowser();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A single-shot 100 ms timer started by closeSoon decisions. The close then runs from the
    // event loop after the navigation handler has returned, and it goes through closeByCode so
    // that closeEvent accepts it.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmCueCard::closeByCode);
    resize(480, 360);
}

frmCueCard::~frmCueCard() = default;

// Each browser gets the host's work dir, operator mode and a page bridge made for it, then joins
// the stack. The lambdas capture the browser so the handlers know whose title or load changed. The
// caller adds the browser to HTML1.
CueBrowser *frmCueCard::makeBrowser()
{
    auto *browser = new CueBrowser(m_host.workDir(), m_host.operatorMode(), this);
    browser->setObjectName(QStringLiteral("HTML1"));
    browser->setPageBridge(m_host.makePageBridge(*browser));
    // The handler's return value decides whether the browser goes on with the navigation.
    browser->setHandler([this](const QString &url, const std::optional<QString> &body, bool own) {
        return onNavigation(url, body, own);
    });
    connect(browser, &QWebEngineView::titleChanged, this,
            [this, browser](const QString &title) { onTitleChanged(browser, title); });
    connect(browser, &CueBrowser::statusText, this, &frmCueCard::onStatusText);
    connect(browser, &QWebEngineView::loadFinished, this,
            [this, browser](bool ok) { onLoadFinished(browser, ok); });
    m_stack->addWidget(browser);
    return browser;
}

// The request carries the current style and snapshot flag, so the rules judge the page by how the
// window was opened.
bool frmCueCard::onNavigation(const QString &url, const std::optional<QString> &postBody, bool fromOwnPage)
{
    CueNavigationRequest request;
    request.url = url;
    request.postBody = postBody;
    request.style = m_style;
    request.snapshot = m_snapshot;
    const CueNavigationDecision d = m_rules.InterceptCueNavigation(request);
    // A second closeSoon while the timer runs restarts its 100 ms.
    if (d.closeSoon)
        Timer1->start();
    // Snapshots and print previews never send commands; nor does a page that is not ours.
    if (d.raise != CueNavigationDecision::Raise::Nothing && fromOwnPage && !m_snapshot && !m_print) {
        // Any raise other than SubmitCommand becomes NEWCOMMAND.
        const bool submit = d.raise == CueNavigationDecision::Raise::SubmitCommand;
        m_host.raise(submit ? QStringLiteral("SUBMITCOMMAND") : QStringLiteral("NEWCOMMAND"), d.appletId,
                     d.data);
    }
    return d.proceed;
}

void frmCueCard::ShowCueCard(const CueCardValues &card)
{
    setWindowTitle(card.title);
    // The card text goes to a file in the work dir. An empty path loads nothing, but the window
    // still gets its title and tag and is shown.
    m_page = CueCardFile::WriteCueCardFile(m_host.workDir(), card.text);
    HTML1.first()->setTag(card.appletId);
    if (!m_page.isEmpty())
        HTML1.first()->open(m_page);
    qc::MakeTopmost(this, false);
    show();
}

void frmCueCard::showStyled()
{
    if (m_style == QLatin1String("TOPMOST")) {
        qc::MakeTopmost(this, false);
    } else if (m_style == QLatin1String("MODAL")) {
        // Modal to the program, but shown without a nested event loop: the
        // display command that opened it returns at once.
        setWindowModality(Qt::ApplicationModal);
    }
    show();
}

void frmCueCard::ShowPage(const QString &style, const QString &page)
{
    // The style is set before the page opens, so the page's first navigations are judged under it.
    m_style = style;
    m_page = page;
    HTML1.first()->open(page);
    showStyled();
}

void frmCueCard::ShowTabPage(int index, const QString &style, const QString &page)
{
    m_style = style;
    // The tab's data holds its page tag. When no browser carries that tag the method returns with
    // the style and current tab already changed but the window not shown.
    m_tabs->setCurrentIndex(index);
    CueBrowser *browser = FindCueBrowser(m_tabs->tabData(index).toString());
    if (!browser)
        return;
    bringToFront(browser);
    m_page = page;
    browser->open(page);
    showStyled();
}

void frmCueCard::ShowSnapshot(const QString &file)
{
    // Set before the load, so onLoadFinished disables the fields and onNavigation raises no
    // commands. No method in this window clears the flag.
    m_snapshot = true;
    setWindowTitle(QStringLiteral("Snapshot"));
    m_page = file;
    HTML1.first()->open(file);
    show();
}

void frmCueCard::PrintHTML(const QString &file)
{
    // A blank or whitespace-only name only warns and leaves the window as it was.
    if (file.trimmed().isEmpty()) {
        m_host.warn(QStringLiteral("No filename specified"), this);
        return;
    }
    // In pixels this is x 66, y 66, 800 wide and 600 high.
    setGeometry(kPrintTwips.x() / kTwips, kPrintTwips.y() / kTwips, kPrintTwips.width() / kTwips,
                kPrintTwips.height() / kTwips);
    setWindowTitle(QStringLiteral("Print Preview"));
    // m_print stays set and blocks commands, title updates and operator closes. m_printing marks
    // that the next finished load of the first browser starts the print.
    m_print = true;
    m_printing = true;
    m_page = file;
    bringToFront(HTML1.first());
    HTML1.first()->open(file);
}

void frmCueCard::onLoadFinished(CueBrowser *browser, bool ok)
{
    // This runs after every finished load while in snapshot mode, so pages reached later are
    // read-only too.
    if (m_snapshot)
        browser->page()->runJavaScript(QString::fromLatin1(kReadOnlyScript));
    if (!m_printing || browser != HTML1.first())
        return;
    // Cleared before ok is checked, so a failed load does not leave a later load to print.
    m_printing = false;
    if (!ok) {
        m_host.warn(QStringLiteral("Error navigating to the file"), this);
        return;
    }
    show();
    // The window may be deleted on close before printing ends, so the QPointer keeps the hide
    // callback from touching a destroyed window.
    m_host.printDocument(*browser, this, [self = QPointer<frmCueCard>(this)] {
        if (self)
            self->hide();
    });
}

// Returns the first browser with the tag. An empty tag finds a free browser.
CueBrowser *frmCueCard::FindCueBrowser(const QString &tag) const
{
    for (CueBrowser *browser : HTML1) {
        if (browser->tag() == tag)
            return browser;
    }
    return nullptr;
}

CueBrowser *frmCueCard::FindAvailableBrowser()
{
    // A free browser is reused before another is made, so removed tabs do not pile up browsers.
    if (CueBrowser *free = FindCueBrowser(QString()))
        return free;
    HTML1 << makeBrowser();
    return HTML1.last();
}

void frmCueCard::ClientLock(bool locked)
{
    m_host.clientLock(locked);
    // While locked, the whole window takes no input and shows the wait cursor.
    setEnabled(!locked);
    if (locked)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmCueCard::ExpandTabDisplay()
{
    if (!m_tabs->isHidden())
        return;
    m_tabs->show();
    // The window grows by the strip's height, so the page area keeps its size.
    resize(width(), height() + kTabStripPixels);
}

void frmCueCard::ContractTabDisplay()
{
    if (m_tabs->isHidden())
        return;
    m_tabs->hide();
    // The height never drops below 1. The title goes back to the first recorded tab title.
    resize(width(), qMax(1, height() - kTabStripPixels));
    if (!TitleCol.isEmpty())
        setWindowTitle(TitleCol.first().second);
}

int frmCueCard::tabIndex(const QString &tag) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabData(i).toString() == tag)
            return i;
    }
    return -1;
}

int frmCueCard::addTab(const QString &pageName)
{
    int index = 0;
    // The first call on a new window finds one untagged tab and takes it, so the index is 0.
    // Example: page "A" takes tab 0; page "B" then sees one tab tagged "A", shows the strip and
    // gets index 1.
    if (m_tabs->count() == 1 && m_tabs->tabData(0).toString().isEmpty()) {
        m_tabs->setTabText(0, QStringLiteral("CueCard"));
    } else {
        if (m_tabs->count() == 1)
            ExpandTabDisplay();
        index = m_tabs->addTab(QStringLiteral("CueCard"));
    }
    m_tabs->setTabData(index, pageName);
    // Binds a free or new browser to the page through its tag.
    FindAvailableBrowser()->setTag(pageName);
    TitleCol.append({pageName, QStringLiteral("CueCard")});
    return index;
}

void frmCueCard::removeTab(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    // Clearing the tag frees the browser. TitleCol loses every entry with that tag.
    const QString tag = m_tabs->tabData(index).toString();
    // The browser is free again; its next page replaces the old one.
    if (CueBrowser *browser = FindCueBrowser(tag))
        browser->setTag(QString());
    TitleCol.removeIf([&](const QPair<QString, QString> &entry) { return entry.first == tag; });
    m_tabs->removeTab(index);
    // Shows the browser of whichever tab the tab bar made current after the removal.
    if (CueBrowser *shown = FindCueBrowser(m_tabs->tabData(m_tabs->currentIndex()).toString()))
        bringToFront(shown);
}

void frmCueCard::closeByCode()
{
    // closeEvent checks this flag and accepts the close unconditionally.
    m_closingByCode = true;
    close();
}

void frmCueCard::closeEvent(QCloseEvent *event)
{
    // Closes from code arrive as non-spontaneous events and are always accepted. Only the
    // operator's closes are filtered below.
    if (m_closingByCode || !event->spontaneous()) {
        event->accept();
        return;
    }
    // The operator: a print preview stays until it has printed; of several tabs only the shown one goes.
    if (m_print) {
        event->ignore();
        return;
    }
    // With several tabs, the operator's close removes only the current tab. When one tab is left
    // the strip is hidden again.
    if (m_tabs->count() > 1) {
        event->ignore();
        removeTab(m_tabs->currentIndex());
        if (m_tabs->count() == 1)
            ContractTabDisplay();
        return;
    }
    event->accept();
}

QString frmCueCard::titleOf(const QString &tag) const
{
    // Returns the first matching tag's title, or an empty string when none matches.
    for (const auto &[key, title] : TitleCol) {
        if (key == tag)
            return title;
    }
    return QString();
}

void frmCueCard::onTitleChanged(CueBrowser *browser, const QString &title)
{
    // Ignored in print preview, for blank titles, and for titles that are part of the page path,
    // such as "card.html" for ".../card.html".
    if (m_print || title.trimmed().isEmpty() || m_page.contains(title))
        return;
    const int index = tabIndex(browser->tag());
    // An untagged browser has no tab to rename.
    if (index >= 0 && !browser->tag().isEmpty())
        m_tabs->setTabText(index, title);
    // The session name prefixes the title only while the strip is visible.
    const QString prefix = m_tabs->isHidden() ? QString() : m_host.sessionName() + QStringLiteral(" - ");
    setWindowTitle(prefix + (m_snapshot ? QStringLiteral("(Snapshot) ") : QString()) + title);
    // TitleCol keeps its titles current only while the public tabname field is non-empty.
    if (!tabname.isEmpty()) {
        for (auto &entry : TitleCol) {
            if (entry.first == browser->tag())
                entry.second = title;
        }
    }
}

void frmCueCard::onTabClicked(int index)
{
    // The tab bar reports -1 for a click outside any tab.
    if (index < 0)
        return;
    const QString tag = m_tabs->tabData(index).toString();
    if (CueBrowser *browser = FindCueBrowser(tag))
        bringToFront(browser);
    // With two or more tabs the title gets the session name prefix, as in onTitleChanged.
    const QString prefix = m_tabs->count() >= 2 ? m_host.sessionName() + QStringLiteral(" - ") : QString();
    setWindowTitle(prefix + titleOf(tag));
}

void frmCueCard::bringToFront(CueBrowser *browser)
{
    m_stack->setCurrentWidget(browser);
}

void frmCueCard::onStatusText(const QString &text)
{
    // An identical repeated status text is ignored, so a lock, unlock or log line acts once until
    // the text changes.
    if (text == lastStatusText)
        return;
    lastStatusText = text;
    if (text.compare(QLatin1String("quor:lock"), Qt::CaseInsensitive) == 0) {
        m_host.writeLog(text);
        ClientLock(true);
    } else if (text.compare(QLatin1String("quor:unlock"), Qt::CaseInsensitive) == 0) {
        m_host.writeLog(text);
        ClientLock(false);
    } else if (text.startsWith(QLatin1String("WRITELOG:"), Qt::CaseInsensitive)) {
        // mid(9) drops the nine characters of "WRITELOG:".
        m_host.writeLog(text.mid(9));
    }
}
