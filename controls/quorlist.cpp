/*
 * A report list widget: a table view over a ReportListModel that is filled either by a report run
 * through a ListReportSource or by a list file, preference text or row files. A 100 ms timer
 * drives the run. Setters and menu words set flags or a pending word, onTick acts on them or polls
 * the source, and the source's GQUALIST, ZFHSTATUS and GquaEvent signals deliver record counts,
 * the finished collection and row files. Each time columns are set up or the list is cleared, the
 * model, filter, selection memory and sort directions are reset. Rows leave the widget as drag
 * data, copied text, submitted commands, graph series and a printed page, each built from per-row
 * templates or from the report's key and double-click locations.
 */
#include "quorlist.h"

#include "ControlsLog.h"
#include "ListContainer.h"
#include "ListDialogs.h"
#include "ListPrint.h"
#include "ListReportSource.h"
#include "ListSearch.h"
#include "ListText.h"
#include "ListWidthStore.h"
#include "ReportListModel.h"
#include "files/FileRoutines.h"
#include "reports/ReportRequests.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>

using namespace qc;

namespace {

const QString kHide = QStringLiteral("<HIDE>");
// Appended to the running record count while a report streams, so the notice reads for example
// "250 records received.  Double click hourglass to cancel."
const QString kNoticeTail = QStringLiteral(" records received.  Double click hourglass to cancel.");
// A double-click counts only when the pointer stayed this close to the click that selected the row.
constexpr int kDoubleClickSlack = 3;
// onTick runs every 100 ms while the timer is active; setReportSource, runCommand, Activate and
// the "more" requests start it, and finished reports or idle ticks stop it.
constexpr int kTickMs = 100;
// Submit tries each row's command up to five times, with one wait of a second between tries, so a
// row that keeps failing costs about four seconds before the next row is tried.
constexpr int kSubmitTries = 5;
constexpr int kSubmitRetryMs = 1000;

// Only the first argument is trimmed, and case is ignored, so " gext " matches "GEXT".
bool same(const QString &a, QLatin1String b)
{
    return a.trimmed().compare(b, Qt::CaseInsensitive) == 0;
}

// After trimming, "true" in any case, "1" and "-1" count as true; anything else, including an
// empty value, is false.
bool isTrue(const QString &value)
{
    const QString v = value.trimmed();
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1") ||
           v == QLatin1String("-1");
}

// The rich-text form of a dragged text: a fixed header, the text with RTF's own
// characters escaped (a row value can never be RTF markup), and the closing brace.
QString rtfWrapped(const QString &text)
{
    // Each backslash or brace gets a backslash in front, so "a{b}" becomes "a\{b\}" and cannot
    // open or close an RTF group.
    QString body;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            body += u'\\';
        body += c;
    }
    return QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                          "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\froman Times New Roman;}}\r\n"
                          "{\\colortbl\\red0\\green0\\blue0;}\r\n"
                          "\\deflang1033\\pard\\plain\\f2\\fs20 \r\n") +
           body + u'}';
}

// A substituted value that could add a field or change the command is flattened.
QString fieldSafe(QString value)
{
    // Both the pipe and the field separator become spaces, so a row value "A|B" is substituted as
    // "A B".
    value.replace(u'|', u' ');
    value.replace(kFieldSeparator, u' ');
    return value;
}

} // namespace

quorlist::quorlist(QWidget *parent) : QWidget(parent)
{
    qRegisterMetaType<ReportCollectionPtr>();
    m_model = new ReportListModel(this);
    // The model calls back into the widget for icons and drag data, so the image table loaded by
    // LoadIcons and the DRAGSTRING template decide what the model shows and exports.
    m_model->setIconProvider([this](const QString &key) { return image(key); });
    m_model->setMimeProvider([this](int row) { return dragMimeData(row); });

    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setDragEnabled(true);
    m_view->setDragDropMode(QAbstractItemView::DragOnly);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setIconSize(QSize(16, 16));
    m_view->verticalHeader()->hide();
    // Rows are one line each: no row is measured, whatever their number.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one font line plus 4 pixels high; changeEvent recomputes this when the font
    // changes.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(false);
    // The view is filtered for keys and its viewport for mouse presses and double-clicks; see
    // eventFilter.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->hide();
    // A double-click on the status picture cancels fetching more rows.
    m_status->installEventFilter(this);
    m_notice = new QLabel(this);
    m_notice->hide();
    // Plain text, so the record count and the notice text are shown literally and never read as
    // markup.
    m_notice->setTextFormat(Qt::PlainText);

    // Shown between sortStarted and sortFinished and fed by sortProgress from the model.
    m_sortBar = new QProgressBar(this);
    m_sortBar->setRange(0, 100);
    m_sortBar->setFormat(tr("Sorting %p%"));
    m_sortBar->hide();

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(2, 0, 2, 0);
    bottom->addWidget(m_status);
    bottom->addWidget(m_notice, 1);
    bottom->addWidget(m_sortBar, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    // A change of current row reaches onCurrentRowChanged, which emits onNodeChange and fills
    // bound controls.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current.row()); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &quorlist::showMenu);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &quorlist::headerClicked);
    // Every scroll is a chance to ask for more rows; fetchMoreNearEnd decides whether it is near
    // enough to the end.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &quorlist::fetchMoreNearEnd);
    connect(m_model, &ReportListModel::sortStarted, this, &quorlist::onSortStarted);
    connect(m_model, &ReportListModel::sortProgress, m_sortBar, &QProgressBar::setValue);
    connect(m_model, &ReportListModel::sortFinished, this, &quorlist::onSortFinished);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &quorlist::onTick);

    // A preview printer is the default; setPrinter replaces it.
    m_printer = std::make_unique<PreviewListPrinter>();
    // Messages and waits are held as callables, so they can be swapped out; the default wait runs
    // a nested event loop, so signals, paints and CancelSubmit still get through during Submit's
    // retries.
    m_message = [this](const QString &text) { QMessageBox::warning(this, QString(), text); };
    m_wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
}

quorlist::~quorlist()
{
    // The timer stops first so no tick runs during teardown, then widths are saved while the model
    // still has its columns.
    m_timer.stop();
    saveWidths();
}

// ---------------------------------------------------------------- set-up

void quorlist::setReportSource(std::unique_ptr<ListReportSource> source)
{
    // The old source's connections to this widget are dropped so its late signals cannot reach the
    // list; the width store built over the old source's data server goes too, and widthStore()
    // builds a new one when it is next needed.
    if (m_source)
        m_source->disconnect(this);
    m_sourceWidthStore.reset();
    m_source = std::move(source);
    if (!m_source)
        return;
    connect(m_source.get(), &ListReportSource::GQUALIST, this, &quorlist::onGquaList);
    connect(m_source.get(), &ListReportSource::ZFHSTATUS, this, &quorlist::onStatus);
    connect(m_source.get(), &ListReportSource::GquaEvent, this, &quorlist::onGquaFile);
    // Without a server name the connection waits for setQuorServerName.
    if (!m_serverName.isEmpty())
        m_source->EstablishConnection(m_serverName);
    // The first tick either refreshes (autorefresh) or, when idle, stops the timer.
    m_startTick = true;
    m_timer.start();
}

void quorlist::setWidthStore(std::unique_ptr<ListWidthStore> store)
{
    m_widthStore = std::move(store);
}

void quorlist::setPrinter(std::unique_ptr<ListPrinter> printer)
{
    m_printer = std::move(printer);
}

ListWidthStore *quorlist::widthStore()
{
    // A store given through setWidthStore wins; otherwise one is built once over the source's data
    // server. The result is null when there is neither, so callers check it.
    if (m_widthStore)
        return m_widthStore.get();
    if (!m_sourceWidthStore && m_source && !m_source->dataServer().isNull())
        m_sourceWidthStore = std::make_unique<DataServerWidthStore>(m_source->dataServer());
    return m_sourceWidthStore.get();
}

QString quorlist::notice() const
{
    // An empty text while the notice is hidden, even if the label still holds an old text.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

// ---------------------------------------------------------------- properties

void quorlist::setQuorBrowse_Command(const QString &command)
{
    // Setting the same command again starts nothing.
    const bool changed = command != m_command;
    m_command = command;
    // The run waits for the next tick, so the container can set the other values first.
    if (changed && m_autorefresh && m_source) {
        m_startTick = true;
        m_timer.start();
    }
}

void quorlist::setQuorBrowse_Report(const QString &value)
{
    // A value without "|" replaces only the report and keeps the earlier parameters; one with "|"
    // sets the report and all three parameters from its pieces.
    if (!value.contains(u'|')) {
        m_report = value;
        return;
    }
    const ReportPieces pieces = SplitReportValue(value);
    m_report = pieces.report;
    m_param2 = pieces.p2;
    m_param3 = pieces.p3;
    m_param4 = pieces.p4;
}

void quorlist::setQuorServerName(const QString &name)
{
    // An unchanged name is ignored, so setting it again does not reconnect.
    if (name == m_serverName)
        return;
    m_serverName = name;
    if (m_source)
        m_source->EstablishConnection(m_serverName);
}

bool quorlist::MultiSelect() const
{
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void quorlist::setMultiSelect(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void quorlist::setSorted(bool on)
{
    m_sorted = on;
    // Turning sorting on sorts the rows already there; turning it off leaves their current order.
    if (on && m_model->rowCount() > 0)
        sortNow();
}

bool quorlist::HideColumnHeaders() const
{
    return m_view->horizontalHeader()->isHidden();
}

void quorlist::setHideColumnHeaders(bool hide)
{
    m_view->horizontalHeader()->setHidden(hide);
}

void quorlist::setSmallIcons(bool small)
{
    m_smallIcons = small;
    // Small icons are 16 pixels, large ones 32.
    m_view->setIconSize(small ? QSize(16, 16) : QSize(32, 32));
}

int quorlist::selectedItem() const
{
    // One-based; 0 when currentRow reports no selected current row.
    return currentRow() + 1;
}

void quorlist::setSelectedItem(int index)
{
    SelectItem(index);
}

QColor quorlist::BackColor() const
{
    return m_view->palette().color(QPalette::Base);
}

void quorlist::setBackColor(const QColor &color)
{
    QPalette p = m_view->palette();
    p.setColor(QPalette::Base, color);
    m_view->setPalette(p);
}

QColor quorlist::ForeColor() const
{
    return m_view->palette().color(QPalette::Text);
}

void quorlist::setForeColor(const QColor &color)
{
    QPalette p = m_view->palette();
    p.setColor(QPalette::Text, color);
    m_view->setPalette(p);
}

int quorlist::BorderStyle() const
{
    // Any frame other than NoFrame reads back as 1.
    return m_view->frameShape() == QFrame::NoFrame ? 0 : 1;
}

void quorlist::setBorderStyle(int style)
{
    m_view->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

// ---------------------------------------------------------------- running a report

QString quorlist::expandValue(const QString &value) const
{
    // Bracketed names take the container's control texts (empty with no container), then the whole
    // result is upper-cased, so report commands and width-store keys are always upper case.
    return ExpandBrackets(value,
                          [this](const QString &name) {
                              return m_container ? m_container->controlText(name) : QString();
                          })
        .toUpper();
}

void quorlist::Refresh()
{
    // Not user-requested, so the cache refresh policy from the settings applies.
    refreshList(false);
}

void quorlist::refreshList(bool userRequested)
{
    // A list file is read again instead of asking the host.
    if (m_command.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // The five characters of "file:" are cut off and the rest trimmed, so "FILE: lists/a.lst"
        // reads "lists/a.lst" and no report runs.
        loadListFile(m_command.sliced(5).trimmed());
        return;
    }
    // A report needs a source and non-blank command and user view; otherwise the list is left as
    // it is.
    if (!m_source || m_command.trimmed().isEmpty() || m_userView.trimmed().isEmpty())
        return;
    // ClearList saves the current widths before the rows go.
    ClearList();
    runCommand(BuildReportCommand(expandValue(m_command), expandValue(m_userView), expandValue(m_report),
                                  expandValue(m_param2), expandValue(m_param3), expandValue(m_param4)),
               userRequested);
}

void quorlist::runCommand(const QString &command, bool userRequested)
{
    if (!m_source)
        return;
    // Kept so a pending GEXT resubmits the same command and so ReportAborted and DataLoaded can
    // name it.
    m_lastCommand = command;
    bool caching = false;
    QString policy;
    // Caching switched on uses the stored refresh policy; otherwise a cachable list caches with
    // policy "0".
    if (m_cachingEnabled) {
        caching = true;
        policy = m_cacheRefresh;
    } else if (m_cachable) {
        caching = true;
        policy = QStringLiteral("0");
    }
    // A refresh asked for from the menu forces policy "0" whatever the caching settings.
    if (userRequested)
        policy = QStringLiteral("0");
    m_moreInFlight = false;
    const qint16 result = m_source->RunReport(command, true, m_recordCount, caching, policy);
    // Lets signals queued during RunReport arrive before the result is acted on.
    QCoreApplication::processEvents();
    // Results 0 and -1 leave GEXT pending so the next tick resubmits through ProcessPendingAction;
    // 0 and 1 show the hourglass and poll; 2 loads from the cache on the next tick; 3 changes
    // nothing; -2 shows the error and stops polling; other values are only logged.
    switch (result) {
    case 0:
        m_pending = QStringLiteral("GEXT");
        m_running = true;
        showPicture(Picture::Busy);
        m_timer.start();
        break;
    case 1:
        m_running = true;
        showPicture(Picture::Busy);
        m_timer.start();
        break;
    case 2:
        m_loadFromCache = true;
        m_timer.start();
        break;
    case 3:
        break;
    case -2:
        showPicture(Picture::Error);
        m_timer.stop();
        break;
    case -1:
        m_pending = QStringLiteral("GEXT");
        showPicture(Picture::Error);
        m_timer.start();
        break;
    default:
        qCWarning(lcControls) << "report not started, result" << result << "for" << command;
        break;
    }
}

bool quorlist::idle() const
{
    // Idle means no pending word, no cache load, no running report and no request for more rows.
    return m_pending.isEmpty() && !m_loadFromCache && !m_running && !m_moreInFlight;
}

void quorlist::onTick()
{
    // Ticks can reach processEvents and nested event loops, so a timeout arriving inside one
    // returns at once instead of running a second tick on top of it.
    if (m_tickBusy)
        return;
    m_tickBusy = true;
    // The start tick either refreshes or stops the timer when idle; the rest of the tick still
    // runs either way.
    if (m_startTick) {
        m_startTick = false;
        if (m_autorefresh)
            Refresh();
        else if (idle())
            m_timer.stop();
    }
    // One branch per tick, in priority order: the pending word, then a cached load, then polling
    // the source while the timer runs, then stopping when there is no source and nothing is left
    // to do.
    if (!m_pending.isEmpty()) {
        ProcessPendingAction();
    } else if (m_loadFromCache) {
        m_loadFromCache = false;
        // A cached result is replayed as a finished list followed by a finished status, so it
        // takes the same path as the end of a live report.
        onGquaList(0, true);
        onStatus(QString(), true);
    } else if (m_source && m_timer.isActive()) {
        m_source->CheckForReport();
    } else if (!m_source && idle()) {
        m_timer.stop();
    }
    m_tickBusy = false;
}

void quorlist::ProcessPendingAction()
{
    const QString action = m_pending;
    // Cleared before acting, so an action that sets a new pending word, such as runCommand leaving
    // GEXT, keeps it for the next tick.
    m_pending.clear();
    if (same(action, QLatin1String("ACTIVATE")))
        m_view->setFocus();
    else if (same(action, QLatin1String("GEXT")))
        runCommand(m_lastCommand, false);
    else if (same(action, QLatin1String("DOPRINT")))
        PrintList();
    else if (same(action, QLatin1String("DOGRAPH")))
        graph();
}

void quorlist::Activate()
{
    // Focus is deferred to the next tick; onGquaFile also takes a pending ACTIVATE once rows
    // arrive.
    m_pending = QStringLiteral("ACTIVATE");
    m_timer.start();
}

void quorlist::onGquaList(qint32 recordCount, bool noMoreData)
{
    // Progress calls only update the count in the notice; the collection is fetched once no more
    // data is coming.
    if (!noMoreData) {
        showNotice(QString::number(recordCount) + kNoticeTail);
        return;
    }
    if (m_source)
        m_collection = m_source->GetReportCollection();
    showNotice(QString());
    // The log line is written before rows are shown; in buffer mode the rows are not shown, and
    // onStatus emits CollectionLoaded instead.
    writeDllLog();
    if (!m_toBuffer)
        SetData(m_collection);
}

void quorlist::onStatus(const QString &message, bool finished)
{
    // A status may arrive before the list, so the collection is fetched here if it is still
    // missing.
    if (!m_collection && m_source)
        m_collection = m_source->GetReportCollection();
    if (!finished)
        return;
    // A finished status ends polling and clears the running and more flags, whether or not it
    // carries an error.
    m_timer.stop();
    m_running = false;
    m_moreInFlight = false;
    // The host writes ERROR in capitals; the retrieval class ends a report on the same test.
    if (message.contains(QLatin1String("ERROR"))) {
        Q_EMIT ReportAborted(m_lastCommand);
        showPicture(Picture::Error);
    } else {
        showPicture(Picture::Hidden);
    }
    if (m_toBuffer)
        Q_EMIT CollectionLoaded(m_collection);
    Q_EMIT DataLoaded(m_lastCommand);
}

void quorlist::onGquaFile(const QString &rowfile, const QString &appletId)
{
    const QString temp = m_source ? m_source->tempDir() : QString();
    // Column metadata is read only when the applet id differs from the last one and a row file is
    // named; the file name takes the row file's last character, so row file "rows3" pairs with
    // "metadat3.txt" in the temp folder.
    if (appletId != m_lastAppletId && !rowfile.isEmpty()) {
        m_lastAppletId = appletId;
        const QString metaPath =
            FileInFolder(temp, QStringLiteral("metadat") + rowfile.back() + QStringLiteral(".txt"));
        if (const auto meta = metaPath.isEmpty() ? std::nullopt : ReadMetadataFile(metaPath)) {
            FileColumns columns;
            QList<int> widths;
            // At least 1, since QFont::pointSize gives -1 for a font sized in pixels.
            const int pointSize = std::max(1, font().pointSize());
            for (qsizetype i = 0; i < meta->size(); ++i) {
                const MetaColumn &m = meta->at(i);
                ListColumn c;
                c.name = m.name;
                // Fields are numbered from 1 in metadata order.
                c.field = int(i + 1);
                c.shown = m.display;
                const QString name = m.name.trimmed();
                // KEY or GFLM-KEY, ICON and DBLCLICK columns are found by trimmed name in any
                // case; each of them is hidden, and a later one with the same role takes over the
                // field number.
                if (same(name, QLatin1String("KEY")) || same(name, QLatin1String("GFLM-KEY")))
                    columns.keyField = c.field;
                else if (same(name, QLatin1String("ICON")))
                    columns.iconField = c.field;
                else if (same(name, QLatin1String("DBLCLICK")))
                    columns.dblclickField = c.field;
                if (columns.keyField == c.field || columns.iconField == c.field ||
                    columns.dblclickField == c.field)
                    c.shown = false;
                columns.columns.append(c);
                // Twips, as the metadata's widths were meant: 15 to the pixel.
                if (c.shown)
                    widths.append(8 * m.width * pointSize / 15);
            }
            // setUpFileColumns saves the previous layout's widths and empties the model before
            // these columns take effect.
            setUpFileColumns(columns, widths);
        }
    }
    const QString rowPath =
        rowfile.isEmpty() ? QString() : FileInFolder(temp, rowfile + QStringLiteral(".txt"));
    QFile file(rowPath);
    if (!rowPath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        QStringList lines = text.split(u'\n');
        // Drops the empty piece left after a final newline.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (m_toBuffer) {
            // Buffer mode: each line loses its last character (an empty line stays empty) and is
            // appended to the buffer with no separator; GetQuorPreference("REPORTBUFFER") returns
            // it.
            for (const QString &line : std::as_const(lines))
                m_reportBuffer += line.chopped(std::min<qsizetype>(1, line.size()));
        } else {
            QStringList rows;
            // Display mode: a trailing carriage return is removed, empty lines are skipped, and
            // each line is turned into a row by ListLineToRow.
            for (QString line : std::as_const(lines)) {
                if (line.endsWith(u'\r'))
                    line.chop(1);
                if (!line.isEmpty())
                    rows.append(ListLineToRow(line));
            }
            addFileRows(rows);
        }
    } else {
        qCWarning(lcControls) << "row file not read:" << rowfile;
    }
    // GetMoreData stored the old row count plus one, so with 50 rows shown the 51st row, display
    // index 50, is selected once more rows arrive.
    if (m_selectAfterMore > 0) {
        selectDisplayRow(int(m_selectAfterMore - 1));
        m_selectAfterMore = 0;
    }
    // A pending ACTIVATE is taken here, so focus goes to the list once it has rows.
    if (same(m_pending, QLatin1String("ACTIVATE"))) {
        m_pending.clear();
        m_view->setFocus();
    }
}

void quorlist::showPicture(Picture picture)
{
    // Kept for menuEntries, which offers "more" only while no picture is shown.
    m_picture = picture;
    switch (picture) {
    case Picture::Hidden:
        m_status->hide();
        break;
    case Picture::Busy:
        m_status->setText(QStringLiteral("\u231B"));
        m_status->setToolTip(tr("Report running"));
        m_status->show();
        break;
    case Picture::Error:
        m_status->setText(QStringLiteral("\u26A0"));
        m_status->setToolTip(tr("The report failed"));
        m_status->show();
        break;
    }
}

void quorlist::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void quorlist::writeDllLog()
{
    // Needs a non-blank DLL name, a source and a session folder; otherwise nothing is written.
    if (m_dllName.trimmed().isEmpty() || !m_source || m_source->sessionDir().isEmpty())
        return;
    const QString dir = QDir(m_source->sessionDir()).filePath(QStringLiteral("dllreports"));
    // The folder is created if missing; any failure shows up when the file is opened.
    QDir().mkpath(dir);
    const QString path = FileInFolder(dir, m_dllName.trimmed() + QStringLiteral(".txt"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::Append | QIODevice::Text)) {
        qCWarning(lcControls) << "report log not written:" << m_dllName;
        return;
    }
    const QString description = m_collection ? m_collection->value(QStringLiteral("DESCRIPTION")) : QString();
    // One caret-delimited line per finished report: description, user view, report and the three
    // parameters, so empty parameters give for example "^Sales^VIEW^REP^^^^".
    const QString line = u'^' + description + u'^' + expandValue(m_userView) + u'^' + expandValue(m_report) +
                         u'^' + expandValue(m_param2) + u'^' + expandValue(m_param3) + u'^' +
                         expandValue(m_param4) + QStringLiteral("^\n");
    file.write(line.toUtf8());
}

void quorlist::GetMoreData()
{
    if (!m_source)
        return;
    // The first new row is selected once the extra rows arrive (see onGquaFile and SetData).
    m_selectAfterMore = m_model->rowCount() + 1;
    m_moreInFlight = true;
    m_source->GetMoreData();
    m_timer.start();
}

bool quorlist::IsMoreData()
{
    return m_source && m_source->IsMoreData();
}

void quorlist::fetchMoreNearEnd()
{
    const QScrollBar *bar = m_view->verticalScrollBar();
    // Only within one page of the bottom: with maximum 1000 and page step 200, values of 800 and
    // up qualify.
    if (!m_source || m_moreInFlight || m_running || bar->value() < bar->maximum() - bar->pageStep())
        return;
    // Asked once per row count: the answer may cost a call into the session.
    if (m_moreCheckedAt == m_model->rowCount())
        return;
    // ClearList resets this to -1, so a new list asks again.
    m_moreCheckedAt = m_model->rowCount();
    if (!m_source->IsMoreData())
        return;
    m_moreInFlight = true;
    m_source->GetMoreData();
    m_timer.start();
}

// ---------------------------------------------------------------- showing data

bool quorlist::reportMode() const
{
    // Report mode needs a collection and a model not in file mode; key, drag and copy texts use
    // the collection's locations only then.
    return m_collection && !m_model->fileMode();
}

void quorlist::SetData(const ReportCollectionPtr &DataCol)
{
    showPicture(Picture::Hidden);
    showNotice(QString());
    if (!DataCol)
        return;
    // A collection with neither rows nor header does not replace the one held, though the rest of
    // this method still works on DataCol.
    if (DataCol->rowCount() > 0 || !DataCol->header().isEmpty())
        m_collection = DataCol;
    const ReportCollection &c = *DataCol;
    // A missing or non-numeric ICONLOCATION gives 0.
    const int iconLocation = c.value(QStringLiteral("ICONLOCATION")).trimmed().toInt();
    // Columns are built from the collection only when the model has none or is in file mode, so
    // later calls for more rows of the same report keep columns, widths and the rows taken so far.
    if (m_model->columns().isEmpty() || m_model->fileMode())
        setUpColumns(ColumnsFromCollection(c));
    m_model->setIconFields(iconLocation, m_hackIcons);
    // The SHORTCUT default icon applies only when images are loaded and the report names no icon
    // field.
    m_model->setDefaultIcon(!m_images.isEmpty() && iconLocation == 0 ? QStringLiteral("SHORTCUT")
                                                                     : QString());
    // Only rows beyond those already taken are appended: with 50 taken and 100 now held, rows 50
    // to 99 are added and 100 become taken.
    const qsizetype last = std::min(c.numberOfRows(), c.rowCount());
    // Taken before the append, so an active filter tests only the new rows.
    const qsizetype firstNew = m_model->loadCount();
    if (last > m_rowsTaken) {
        m_model->appendRows(c.rows(), m_rowsTaken, last);
        m_rowsTaken = last;
    }
    applyFilter(firstNew);
    m_moreInFlight = false;
    // A sorted list is sorted again after every load.
    if (m_sorted) {
        sortNow();
        // A long sort selects the first row when it is done.
        if (m_model->sorting())
            m_selectFirstAfterSort = true;
        else
            selectDisplayRow(0);
    } else if (m_selectAfterMore > 0) {
        selectDisplayRow(int(m_selectAfterMore - 1));
    }
    m_selectAfterMore = 0;
}

void quorlist::setUpColumns(const QList<ListColumn> &columns)
{
    // The model and every per-list memory start over: rows taken, filter, kept rows, last reported
    // row, graph picks and sort directions.
    m_model->clear();
    m_model->setColumns(columns);
    m_rowsTaken = 0;
    m_filter.reset();
    m_unfiltered.clear();
    m_lastRow = -1;
    m_picks.clear();
    m_columnOrder.clear();
    const int total = std::max(1, width());
    const QList<int> &shown = m_model->shownColumns();
    int sum = 0;
    for (int i : shown)
        sum += columns.at(i).defaultWidth.trimmed().toInt();
    // The widget width is shared in proportion to the shown columns' default units: 600 pixels
    // over units 10, 20 and 30 gives 100, 200 and 300; with no units each column gets 600/3 = 200;
    // a collapsed column gets 0.
    for (qsizetype v = 0; v < shown.size(); ++v) {
        const ListColumn &col = columns.at(shown.at(v));
        const int units = col.defaultWidth.trimmed().toInt();
        int width = sum > 0 ? total * units / sum : total / int(shown.size());
        if (col.collapsed())
            width = 0;
        m_view->horizontalHeader()->resizeSection(int(v), width);
    }
    // Cleared so this layout's widths are saved once, then saved widths may override the computed
    // ones.
    m_widthsSaved = false;
    applySavedWidths();
}

void quorlist::applySavedWidths()
{
    QString widths;
    ListWidthStore *store = widthStore();
    if (m_collection) {
        // The operator's last widths count while the report's defaults are what they were.
        const QString userView = expandValue(m_userView);
        const QString report = expandValue(m_report);
        const QString defaults =
            store ? store->read(WidthKey(QStringLiteral("quorlistdefwidths"), userView, report)) : QString();
        // The defaults text is empty when there is no store, so the store is present whenever this
        // reads it.
        if (!defaults.isEmpty() && defaults == DefaultWidthsText(*m_collection))
            widths = store->read(WidthKey(QStringLiteral("quorlist"), userView, report));
        // Without stored widths the report's default units are used; they go through
        // applyWidthPercents, so they are applied as percentages, 25 and 75 giving a quarter and
        // three quarters of the width.
        if (widths.isEmpty()) {
            // The report's defaults, for the shown columns.
            QList<int> shownDefaults;
            for (int i : m_model->shownColumns()) {
                const ListColumn &col = m_model->columns().at(i);
                shownDefaults.append(col.collapsed() ? 0 : col.defaultWidth.trimmed().toInt());
            }
            widths = WidthString(shownDefaults);
        }
    }
    // A COLUMNWIDTHS preference takes precedence over stored and default widths.
    if (!m_columnWidths.isEmpty())
        widths = m_columnWidths;
    // Empty or all-zero widths leave the current sizes as they are.
    if (!widths.isEmpty() && !AllZero(widths))
        applyWidthPercents(WidthEntries(widths));
}

void quorlist::applyWidthPercents(const QList<int> &percents)
{
    const int total = std::max(1, width());
    // Each entry is a percentage of the widget width, rounded down: 25 of 600 pixels is 150;
    // entries beyond the column count are ignored.
    for (qsizetype i = 0; i < percents.size() && i < m_model->columnCount(); ++i)
        m_view->horizontalHeader()->resizeSection(int(i), total * percents.at(i) / 100);
}

QList<int> quorlist::currentWidthPercents() const
{
    const int total = std::max(1, width());
    QList<int> percents;
    for (int i = 0; i < m_model->columnCount(); ++i)
        percents.append(qRound(m_view->horizontalHeader()->sectionSize(i) * 100.0 / total));
    return percents;
}

void quorlist::saveWidths()
{
    // Saved once per layout, and only for a report with columns.
    if (m_widthsSaved || !m_collection || m_model->fileMode() || m_model->columnCount() == 0)
        return;
    const QString userView = expandValue(m_userView);
    const QString report = expandValue(m_report);
    const QString current = WidthString(currentWidthPercents());
    ListWidthStore *store = widthStore();
    // Needs a store, non-blank user view and report, and widths that are not all zero.
    if (!store || userView.trimmed().isEmpty() || report.trimmed().isEmpty() || AllZero(current))
        return;
    store->write(WidthKey(QStringLiteral("quorlist"), userView, report), current);
    // The defaults saved beside the widths let applySavedWidths drop the operator's widths once
    // the report's defaults change.
    store->write(WidthKey(QStringLiteral("quorlistdefwidths"), userView, report),
                 DefaultWidthsText(*m_collection));
    m_widthsSaved = true;
}

void quorlist::setUpFileColumns(const FileColumns &columns, const QList<int> &widths)
{
    // The previous layout's widths are saved before its columns go.
    saveWidths();
    m_model->clear();
    m_model->setColumns(columns.columns);
    m_model->setFileFields(columns.keyField, columns.dblclickField);
    m_model->setIconFields(columns.iconField, m_hackIcons);
    m_rowsTaken = 0;
    m_filter.reset();
    m_unfiltered.clear();
    m_lastRow = -1;
    m_picks.clear();
    m_columnOrder.clear();
    const int n = m_model->columnCount();
    const int total = std::max(1, width());
    // Pixel widths from the metadata where given, else an even share; with no columns the loop
    // does not run, so total/n is never reached.
    for (int i = 0; i < n; ++i)
        m_view->horizontalHeader()->resizeSection(i, i < widths.size() ? widths.at(i) : total / n);
    // A COLUMNWIDTHS preference still takes precedence.
    if (!m_columnWidths.isEmpty() && !AllZero(m_columnWidths))
        applyWidthPercents(WidthEntries(m_columnWidths));
}

void quorlist::loadListFile(const QString &path)
{
    const std::optional<ListFile> file = ReadListFile(path);
    if (!file) {
        qCWarning(lcControls) << "list file not opened:" << path;
        return;
    }
    // Without a collection the list is in file mode, so reportMode is false for these rows.
    m_collection.reset();
    setUpFileColumns(ColumnsFromHeader(file->header));
    addFileRows(file->rows);
    if (m_sorted)
        sortNow();
}

void quorlist::addFileRows(const QStringList &rows)
{
    // In file mode the default icon depends only on whether images are loaded.
    m_model->setDefaultIcon(!m_images.isEmpty() ? QStringLiteral("SHORTCUT") : QString());
    const qsizetype firstNew = m_model->loadCount();
    // While a filter is on, incoming rows are also kept so RestoreList can bring back those the
    // filter removes.
    if (m_filter)
        m_unfiltered.append(rows);
    m_model->appendRows(rows, 0, rows.size());
    applyFilter(firstNew);
}

void quorlist::sortNow()
{
    // m_sortOrder 1 means descending; the direction is recorded so the next click on that column's
    // header flips it.
    const Qt::SortOrder order = m_sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sortByColumn(m_sortKey, order);
    m_columnOrder.insert(m_sortKey, order);
}

void quorlist::headerClicked(int column)
{
    // Each column remembers its direction and flips it on every click.
    const Qt::SortOrder order = m_columnOrder.value(column, Qt::DescendingOrder) == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    m_columnOrder.insert(column, order);
    m_sortKey = column;
    m_sortOrder = order == Qt::DescendingOrder ? 1 : 0;
    m_model->sortByColumn(column, order);
}

bool quorlist::sorting() const
{
    return m_model->sorting();
}

void quorlist::onSortStarted()
{
    m_sortBar->setValue(0);
    m_sortBar->show();
}

void quorlist::onSortFinished()
{
    m_sortBar->hide();
    // Set by SetData when the sort was still running.
    if (m_selectFirstAfterSort) {
        m_selectFirstAfterSort = false;
        selectDisplayRow(0);
    }
}

void quorlist::ClearList()
{
    // Widths are saved while the old columns are still there; m_moreCheckedAt goes back to -1 so
    // the next scroll near the end asks for more again.
    saveWidths();
    m_model->clear();
    m_rowsTaken = 0;
    m_filter.reset();
    m_unfiltered.clear();
    m_selectFirstAfterSort = false;
    m_lastRow = -1;
    m_picks.clear();
    m_columnOrder.clear();
    m_moreCheckedAt = -1;
}

// ---------------------------------------------------------------- selection

int quorlist::currentRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    // The current index can outlive the selection, for example after DeSelectAll, and then -1 is
    // returned.
    if (!current.isValid() || !m_view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

QList<int> quorlist::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // Ascending display order, so Submit handles the top row first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void quorlist::selectDisplayRow(int row)
{
    // Out-of-range rows are ignored; a valid row replaces the whole selection and is scrolled into
    // view.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void quorlist::SelectItem(int index)
{
    // One-based; in multi-select the row is added to the selection, otherwise it replaces it.
    if (index < 1 || index > m_model->rowCount())
        return;
    const QModelIndex item = m_model->index(index - 1, 0);
    if (MultiSelect())
        m_view->selectionModel()->setCurrentIndex(item,
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    else
        selectDisplayRow(index - 1);
}

void quorlist::DeSelectItem(int index)
{
    if (index < 1 || index > m_model->rowCount())
        return;
    m_view->selectionModel()->select(m_model->index(index - 1, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void quorlist::SelectAll()
{
    // Only multi-select lists can select all rows.
    if (MultiSelect())
        m_view->selectAll();
}

void quorlist::DeSelectAll()
{
    m_view->selectionModel()->clearSelection();
}

bool quorlist::IsSelected(int index) const
{
    return index >= 1 && index <= m_model->rowCount() &&
           m_view->selectionModel()->isRowSelected(index - 1, QModelIndex());
}

int quorlist::NumSelectedRows() const
{
    return int(m_view->selectionModel()->selectedRows().size());
}

int quorlist::GetListCount() const
{
    return m_model->rowCount();
}

QVariantMap quorlist::rowMap(qsizetype loadPos) const
{
    QVariantMap map;
    // loadPos is the load order; a row removed by a filter or Delete has no display row and gives
    // an empty map.
    const int row = m_model->displayRow(loadPos);
    if (row < 0)
        return map;
    // Keyed by shown column name; where two columns share a name, the later one's value remains.
    for (int c = 0; c < m_model->columnCount(); ++c)
        map.insert(m_model->shownColumn(c)->name, m_model->shownValue(row, c));
    return map;
}

QVariantMap quorlist::GetItemData(int index) const
{
    // Index 0 means the current row; any other index is a one-based load position, so
    // GetItemData(3) is the third row loaded even after sorting.
    if (index == 0) {
        const int row = currentRow();
        return row < 0 ? QVariantMap() : rowMap(m_model->loadPosition(row));
    }
    return rowMap(qsizetype(index) - 1);
}

void quorlist::Delete(const QString &deleteType, const QString &deleteData)
{
    int row = -1;
    // INDEX is a one-based display row, CAPTION an exact item text, TAG the model's tag of the
    // row; only the first match goes, and an unknown type or no match removes nothing.
    if (same(deleteType, QLatin1String("INDEX"))) {
        bool ok = false;
        const int index = deleteData.trimmed().toInt(&ok);
        if (ok && index >= 1 && index <= m_model->rowCount())
            row = index - 1;
    } else if (same(deleteType, QLatin1String("CAPTION"))) {
        for (int r = 0; r < m_model->rowCount() && row < 0; ++r) {
            if (m_model->itemText(r) == deleteData)
                row = r;
        }
    } else if (same(deleteType, QLatin1String("TAG"))) {
        for (int r = 0; r < m_model->rowCount() && row < 0; ++r) {
            if (m_model->tag(m_model->loadPosition(r)) == deleteData)
                row = r;
        }
    }
    if (row >= 0) {
        m_model->removeDisplayRow(row);
        // Forgetting the deleted row lets the next selection of that index be reported again.
        if (m_lastRow == row)
            m_lastRow = -1;
    }
}

void quorlist::onCurrentRowChanged(int row)
{
    // The same row again, or no row, is not reported.
    if (row == m_lastRow || row < 0)
        return;
    m_lastRow = row;
    // Records whether a mouse press made this selection and where, for activateRow's distance
    // test.
    m_selectedByClick = m_pressed;
    m_selectPos = m_lastDown;
    QVariantMap properties;
    // KEY is the one-based display row; the shown columns' values follow under their names.
    properties.insert(QStringLiteral("KEY"), row + 1);
    QList<QPair<QString, QString>> uddValues;
    for (int c = 0; c < m_model->columnCount(); ++c)
        properties.insert(m_model->shownColumn(c)->name, m_model->shownValue(row, c));
    // Each column with a UDD name sends its raw field from the row's load position to the
    // container's bound controls.
    if (m_bindControls && m_container) {
        const qsizetype pos = m_model->loadPosition(row);
        for (const ListColumn &col : m_model->columns()) {
            if (!col.udd.isEmpty())
                uddValues.append({col.udd, m_model->field(pos, col.field)});
        }
        m_container->fillFields(uddValues);
    }
    Q_EMIT onNodeChange(properties);
}

void quorlist::activateRow(const QPoint *pointer)
{
    if (currentRow() < 0)
        return;
    // A mouse double-click on a row the click selected counts only within 3 pixels of the press:
    // press at (10,10) and double-click at (14,10) moves 4 and is ignored. Keys pass no pointer
    // and skip the test.
    if (pointer && m_selectedByClick) {
        const QPoint moved = *pointer - m_selectPos;
        if (std::abs(moved.x()) > kDoubleClickSlack || std::abs(moved.y()) > kDoubleClickSlack)
            return;
    }
    Q_EMIT DblClick();
    // After DblClick, the container clicks the default action's element when one is named.
    if (!m_defaultAction.isEmpty() && m_container)
        m_container->clickElement(m_defaultAction);
}

bool quorlist::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Only the position is kept; the press still reaches the view.
            m_lastDown = mouse->position().toPoint();
            // The row this press selects takes the position in onCurrentRowChanged.
            m_pressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            activateRow(&at);
            // Consumed, so the view's own double-click handling does not run.
            return true;
        }
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return, Enter and Space activate the current row the same way a double-click does.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
            activateRow(nullptr);
            return true;
        }
        if (key->matches(QKeySequence::Find)) {
            ShowFind();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            const int row = currentRow();
            if (row >= 0)
                QGuiApplication::clipboard()->setText(copyText(row));
            // Copy is consumed even when no row is selected.
            return true;
        }
    } else if (watched == m_status && event->type() == QEvent::MouseButtonDblClick) {
        // Double-clicking the hourglass cancels fetching more rows.
        if (m_source)
            m_source->CancelMore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void quorlist::hideEvent(QHideEvent *event)
{
    // The list's dialogs go with it.
    if (m_findDialog)
        m_findDialog->close();
    if (m_restartDialog)
        m_restartDialog->close();
    QWidget::hideEvent(event);
}

void quorlist::changeEvent(QEvent *event)
{
    // Rows are one line of the list's font high.
    if (event->type() == QEvent::FontChange)
        m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- rows as text

QString quorlist::rowValue(int row, const QString &name) const
{
    const qsizetype pos = m_model->loadPosition(row);
    // In report mode the name is matched first against UDD names, then column names, over all
    // columns including hidden ones; no match gives field 1.
    if (reportMode()) {
        for (const ListColumn &col : m_model->columns()) {
            if (col.udd.compare(name, Qt::CaseInsensitive) == 0)
                return m_model->field(pos, col.field);
        }
        for (const ListColumn &col : m_model->columns()) {
            if (col.name.compare(name, Qt::CaseInsensitive) == 0)
                return m_model->field(pos, col.field);
        }
        return m_model->field(pos, 1);
    }
    // In file mode only shown columns are searched, and an unknown name gives an empty text.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_model->shownColumn(c)->name.compare(name, Qt::CaseInsensitive) == 0)
            return m_model->shownValue(row, c);
    }
    return {};
}

QString quorlist::keyValue(int row) const
{
    // In file mode the key is the item text.
    if (!reportMode())
        return m_model->itemText(row);
    const qsizetype pos = m_model->loadPosition(row);
    // The first column whose UDD is @GFLM-KEY wins, then @KEY, then @IID; otherwise the
    // KEYLOCATION field, or the item text when it is 0 or missing.
    for (const char *udd : {"@GFLM-KEY", "@KEY", "@IID"}) {
        for (const ListColumn &col : m_model->columns()) {
            if (col.udd.compare(QLatin1String(udd), Qt::CaseInsensitive) == 0)
                return m_model->field(pos, col.field);
        }
    }
    const int keyLocation = m_collection->value(QStringLiteral("KEYLOCATION")).trimmed().toInt();
    return keyLocation > 0 ? m_model->field(pos, keyLocation) : m_model->itemText(row);
}

QString quorlist::expandForRow(const QString &templ, int row, bool submitSafe) const
{
    // $ME gives the item text, $KEY the key value, any other name the row's value by rowValue; for
    // submitting, each substituted value is flattened by fieldSafe.
    return ExpandBrackets(templ, [this, row, submitSafe](const QString &name) {
        QString value;
        if (name.compare(QLatin1String("$ME"), Qt::CaseInsensitive) == 0)
            value = m_model->itemText(row);
        else if (name.compare(QLatin1String("$KEY"), Qt::CaseInsensitive) == 0)
            value = keyValue(row);
        else
            value = rowValue(row, name);
        return submitSafe ? fieldSafe(value) : value;
    });
}

QString quorlist::copyText(int row) const
{
    // A COPYSTRING template wins, then the KEYLOCATION field of a report, then the item text.
    if (!m_copyString.isEmpty())
        return expandForRow(m_copyString, row, false);
    const int keyLocation =
        reportMode() ? m_collection->value(QStringLiteral("KEYLOCATION")).trimmed().toInt() : 0;
    if (keyLocation > 0)
        return m_model->field(m_model->loadPosition(row), keyLocation);
    return m_model->itemText(row);
}

QString quorlist::dragText(int row) const
{
    // A DRAGSTRING template wins; a report with a key or double-click location drags a "QUOR:"
    // action; otherwise the item text.
    if (!m_dragString.isEmpty())
        return expandForRow(m_dragString, row, false);
    if (reportMode()) {
        const int keyLocation = m_collection->value(QStringLiteral("KEYLOCATION")).trimmed().toInt();
        const int dblLocation = m_collection->value(QStringLiteral("DBLCLICKLOCATION")).trimmed().toInt();
        if (keyLocation > 0 || dblLocation > 0)
            return QStringLiteral("QUOR:") +
                   BuildDoubleClickAction(m_model->rowString(m_model->loadPosition(row)),
                                          expandValue(m_userView), dblLocation, keyLocation);
    }
    return m_model->itemText(row);
}

QMimeData *quorlist::dragMimeData(int row) const
{
    // The model calls this through the mime provider; an out-of-range row gives no data.
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    const QString text = dragText(row);
    auto *mime = new QMimeData;
    mime->setText(text);
    // The same RTF text goes under two MIME types, beside the plain text.
    const QByteArray rtf = rtfWrapped(text).toUtf8();
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setData(QStringLiteral("application/rtf"), rtf);
    return mime;
}

// ---------------------------------------------------------------- submit

void quorlist::Submit(const QString &method)
{
    // Reset first, so a cancel from an earlier run does not stop this one.
    m_cancelSubmit = false;
    const QList<int> rows = selectedRows();
    for (int row : rows) {
        if (m_cancelSubmit)
            break;
        const QString expanded = expandForRow(method, row, true);
        // GDOO commands become a parameter record ending in the field separator; anything else is
        // sent with the "OFFSTACK:" prefix.
        const QString command = expanded.startsWith(QLatin1String("GDOO"), Qt::CaseInsensitive)
                                    ? QString(BuildParameterRecord(expanded, 0) + kFieldSeparator)
                                    : QString(QStringLiteral("OFFSTACK:") + expanded);
        bool sent = false;
        for (int attempt = 1; attempt <= kSubmitTries && m_source && !m_cancelSubmit; ++attempt) {
            // Only a result of 1 counts as sent; a cancel during a wait stops the retries.
            if (m_source->GEXT(command) == 1) {
                sent = true;
                break;
            }
            if (attempt < kSubmitTries)
                m_wait(kSubmitRetryMs);
        }
        // Sent rows are deselected, so rows that failed stay selected for another try.
        if (sent)
            m_view->selectionModel()->select(m_model->index(row, 0),
                                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    // Emitted whether the rows were all sent, partly sent or cancelled.
    Q_EMIT SubmitDone();
}

void quorlist::CancelSubmit()
{
    m_cancelSubmit = true;
}

// ---------------------------------------------------------------- menu, graph, print

QList<quorlist::MenuEntry> quorlist::menuEntries()
{
    // A SETMENU text builds the menu and wins over the standard popup.
    if (!m_setMenu.isEmpty())
        return DynamicMenuEntries(m_setMenu, [this] { return IsMoreData(); });
    if (m_command.trimmed().isEmpty() || m_userView.trimmed().isEmpty())
        return {};
    // The standard popup needs a command and a user view; "more" is offered only while no picture
    // shows and the source has more data.
    return ListPopupEntries(m_picture == Picture::Hidden && IsMoreData(), m_supportGraph);
}

void quorlist::showMenu(const QPoint &pos)
{
    const QList<MenuEntry> entries = menuEntries();
    if (entries.isEmpty())
        return;
    // The column under the pointer is taken before the popup opens, for PICK, GRAPH and other
    // actions.
    const int column = m_view->columnAt(pos.x());
    ListMenuOwner *owner = m_menuOwner;
    if (!owner) {
        // Without a menu owner, a plain one is made once and reused.
        if (!m_plainMenus)
            m_plainMenus = std::make_unique<PlainListMenuOwner>();
        owner = m_plainMenus.get();
    }
    const QString name = m_setMenu.isEmpty() ? QStringLiteral("ListPopup") : QStringLiteral("dynamic");
    const QString word = owner->popup(name, entries, this, m_view->viewport()->mapToGlobal(pos));
    if (!word.isEmpty())
        runMenuWord(word, column);
}

void quorlist::runMenuWord(const QString &word, int column)
{
    const QString w = word.trimmed();
    // Words are trimmed and compared in any case; PICK adds a column once, and GRAPH defers the
    // graph to the next tick.
    if (same(w, QLatin1String("MORE"))) {
        GetMoreData();
    } else if (same(w, QLatin1String("REFRESH"))) {
        refreshList(true);
    } else if (same(w, QLatin1String("PRINT"))) {
        PrintList();
    } else if (same(w, QLatin1String("PICK"))) {
        if (column >= 0 && !m_picks.contains(column))
            m_picks.append(column);
    } else if (same(w, QLatin1String("GRAPH"))) {
        if (m_picks.isEmpty() && column >= 0)
            m_picks.append(column);
        m_pending = QStringLiteral("DOGRAPH");
        m_timer.start();
    } else if (same(w, QLatin1String("FIND"))) {
        ShowFind();
    } else if (same(w, QLatin1String("RESTART"))) {
        restart();
    } else if (same(w, QLatin1String("CACHE"))) {
        showCachingOptions();
    } else if (column >= 0) {
        // Any other word goes out with a one-based row (0 when none) and column, as it came from
        // the menu.
        Q_EMIT doAction(currentRow() + 1, column + 1, word);
    }
}

void quorlist::graph()
{
    const int rows = m_model->rowCount();
    // Each series is caret-delimited in load order, mapped through the display rows: values 5 and
    // 7 give "^5^7^".
    const auto caretList = [this](int column) {
        QString list = QStringLiteral("^");
        for (qsizetype pos = 0; pos < m_model->loadCount(); ++pos)
            list += m_model->shownValue(m_model->displayRow(pos), column) + u'^';
        return list;
    };
    // The legend comes from the first column, or the second when the first is collapsed to zero
    // width.
    const int legendColumn = m_view->horizontalHeader()->sectionSize(0) == 0 ? 1 : 0;
    QString labels = QStringLiteral("^");
    QString data;
    for (int column : std::as_const(m_picks)) {
        const ListColumn *col = m_model->shownColumn(column);
        labels += (col ? col->name : QString()) + u'^';
        data += caretList(column);
    }
    const QString legends = caretList(legendColumn);
    // Picks are used once, then cleared for the next graph.
    m_picks.clear();
    Q_EMIT doGraph(rows, legends, labels, data);
}

QString quorlist::tempFolder()
{
    // The source's temp folder when it has one, else a temporary folder made once for this widget;
    // empty when that folder could not be made.
    if (m_source && !m_source->tempDir().isEmpty())
        return m_source->tempDir();
    if (!m_ownTemp)
        m_ownTemp = std::make_unique<QTemporaryDir>();
    return m_ownTemp->isValid() ? m_ownTemp->path() : QString();
}

void quorlist::PrintList()
{
    QList<QStringList> rows;
    rows.reserve(m_model->rowCount());
    // Rows are printed in display order, split into fields.
    for (int r = 0; r < m_model->rowCount(); ++r)
        rows.append(RowFields(m_model->rowString(m_model->loadPosition(r))));
    const QString description = m_collection ? m_collection->value(QStringLiteral("DESCRIPTION")) : QString();
    const QString title = ListPrintTitle(description, m_command, m_report);
    const QString path = WritePrintFile(tempFolder(), ListPrintHtml(title, m_model->columns(), rows));
    // An empty path means the page was not written, so the message shows and nothing is printed.
    if (path.isEmpty()) {
        m_message(QStringLiteral("Could not print - sorry!"));
        return;
    }
    if (m_printer)
        m_printer->print(path, this);
}

// ---------------------------------------------------------------- find, filter, restart, caching

ListFindDialog *quorlist::findDialog() const
{
    return m_findDialog;
}

ListRestartDialog *quorlist::restartDialog() const
{
    return m_restartDialog;
}

void quorlist::ShowFind()
{
    // The dialog is made once and deleted when closed; columns and options are refreshed each time
    // it is shown.
    if (!m_findDialog) {
        m_findDialog = new ListFindDialog(this);
        m_findDialog->setAttribute(Qt::WA_DeleteOnClose);
        // The options are the list's own properties.
        const auto search = [this](auto action) {
            return [this, action] {
                m_searchWholeWord = m_findDialog->wholeWord();
                m_searchMatchCase = m_findDialog->matchCase();
                action(m_findDialog->searchText(), m_findDialog->column());
            };
        };
        connect(m_findDialog, &ListFindDialog::findNext, this,
                search([this](const QString &text, const QString &column) { FindItem(text, column); }));
        connect(m_findDialog, &ListFindDialog::filter, this,
                search([this](const QString &text, const QString &column) { FilterList(text, column); }));
        connect(m_findDialog, &ListFindDialog::restore, this, &quorlist::RestoreList);
    }
    QStringList headers;
    for (int c = 0; c < m_model->columnCount(); ++c)
        headers << m_model->shownColumn(c)->name;
    m_findDialog->setColumns(headers);
    m_findDialog->setOptions(m_searchWholeWord, m_searchMatchCase);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

int quorlist::FindItem(const QString &searchText, const QString &searchOptions)
{
    const ListSearch search(*m_model, searchText, searchOptions, m_searchWholeWord, m_searchMatchCase);
    // The search starts after the current row, or at row 0 when there is none.
    const int found = search.findFrom(currentRow() + 1);
    // No match clears the selection and returns 0; a match is selected and returned one-based.
    if (found < 0) {
        m_view->selectionModel()->clearSelection();
        return 0;
    }
    selectDisplayRow(found);
    return found + 1;
}

int quorlist::SearchList(const QString &searchText, const QString &searchOptions)
{
    return FindItem(searchText, searchOptions);
}

void quorlist::FilterList(const QString &searchText, const QString &searchOptions)
{
    // A list file's rows are kept for RestoreList; a report's are in its collection.
    if (!m_filter && !reportMode())
        m_unfiltered = m_model->rows();
    m_filter = Filter{searchText, searchOptions, m_searchWholeWord, m_searchMatchCase};
    applyFilter(0);
    // Forgotten so the next selection is reported even if it lands on the same index.
    m_lastRow = -1;
}

void quorlist::applyFilter(qsizetype fromLoadPos)
{
    // Only rows at or after fromLoadPos are tested, since earlier ones have already passed this
    // filter.
    if (!m_filter || fromLoadPos >= m_model->loadCount())
        return;
    const ListSearch search(*m_model, m_filter->text, m_filter->column, m_filter->wholeWord,
                            m_filter->matchCase);
    m_model->removeRows(
        [&](qsizetype pos) { return pos >= fromLoadPos && !search.matchesLoadPosition(pos); });
}

void quorlist::RestoreList()
{
    if (!m_filter)
        return;
    m_filter.reset();
    m_lastRow = -1;
    // All rows go, then a report reloads from its collection and a list file from the kept rows.
    m_model->removeRows([](qsizetype) { return true; });
    if (reportMode()) {
        m_rowsTaken = std::min(m_collection->numberOfRows(), m_collection->rowCount());
        m_model->appendRows(m_collection->rows(), 0, m_rowsTaken);
    } else {
        m_model->appendRows(m_unfiltered, 0, m_unfiltered.size());
    }
    m_unfiltered.clear();
    // Restored rows come back in load order, so a sorted list is sorted again.
    if (m_sorted)
        sortNow();
}

void quorlist::restart()
{
    const RestartFields fields = RestartFields::fromReport(m_collection.get(), m_param2, m_param3, m_param4);
    // Only one restart dialog is open at a time; a new request closes the old one.
    if (m_restartDialog)
        m_restartDialog->close();
    auto *dialog = new ListRestartDialog(fields, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_restartDialog = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog] { applyRestart(dialog->values()); });
    // Modal when PARENTMODAL is set; otherwise it stays on top without blocking.
    if (m_parentModal) {
        dialog->exec();
        return;
    }
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->show();
}

void quorlist::applyRestart(const QStringList &values)
{
    // Missing entries give empty values before RestartFields::parameter; the report then runs
    // again with the new parameters.
    m_param2 = RestartFields::parameter(values.value(0));
    m_param3 = RestartFields::parameter(values.value(1));
    m_param4 = RestartFields::parameter(values.value(2));
    Refresh();
}

void quorlist::showCachingOptions()
{
    CachingOptionsDialog dialog(m_cachingEnabled, m_cacheRefresh, this);
    // The settings change only on accept and take effect at the next runCommand.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_cachingEnabled = dialog.cachingEnabled();
    m_cacheRefresh = dialog.refreshValue();
}

// ---------------------------------------------------------------- icons and preferences

QIcon quorlist::image(const QString &key) const
{
    // Keys are upper-cased; a missing key gives a null icon.
    return m_images.value(key.toUpper());
}

void quorlist::LoadIcons(const QString &image_directory)
{
    // A relative folder is resolved against the source's home, or the application folder without a
    // source.
    QString dir = image_directory;
    if (QDir::isRelativePath(dir)) {
        const QString home =
            m_source ? m_source->GetCorvaHome() : QCoreApplication::applicationDirPath() + QLatin1Char('/');
        dir = QDir(home).filePath(dir);
    }
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    // BMP files load first and ICO files second, so an ICO with the same base name replaces the
    // BMP.
    for (const char *suffix : {"bmp", "ico"}) {
        for (const QFileInfo &file : files) {
            if (file.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) != 0)
                continue;
            const QPixmap pixmap(file.filePath());
            if (pixmap.isNull()) {
                qCWarning(lcControls) << "icon not readable:" << file.filePath();
                continue;
            }
            // The key is the file name up to its first dot, upper-cased: "folder.open.bmp" gives
            // "FOLDER".
            m_images.insert(file.fileName().section(u'.', 0, 0).toUpper(), QIcon(pixmap));
        }
    }
    // Rows already shown are repainted with the new icons.
    if (!m_images.isEmpty() && m_model->rowCount() > 0)
        m_view->viewport()->update();
}

bool quorlist::AllZero(const QString &widthStr) const
{
    return qc::AllZero(widthStr);
}

bool quorlist::SetQuorPreference(const QString &thePreference, const QString &theValue)
{
    // Names are trimmed and compared in upper case; unknown names are ignored and the result is
    // true for every name.
    const QString name = thePreference.trimmed().toUpper();
    if (name == QLatin1String("DRAGSTRING")) {
        m_dragString = theValue;
    } else if (name == QLatin1String("COPYSTRING")) {
        m_copyString = theValue;
    } else if (name == QLatin1String("SETMENU")) {
        m_setMenu = theValue;
    } else if (name == QLatin1String("SETTOBUFFER")) {
        m_toBuffer = isTrue(theValue);
    } else if (name == QLatin1String("HACKICONS")) {
        m_hackIcons = theValue.trimmed().toInt();
        // The icon field is applied again: the report's ICONLOCATION in report mode, 0 in file
        // mode.
        m_model->setIconFields(reportMode() ? m_collection->value(QStringLiteral("ICONLOCATION")).toInt() : 0,
                               m_hackIcons);
    } else if (name == QLatin1String("COLUMNS")) {
        // The list switches to file mode with columns from the header text.
        m_collection.reset();
        setUpFileColumns(ColumnsFromHeader(theValue));
    } else if (name == QLatin1String("COLUMNWIDTHS")) {
        // Kept for later layouts, and applied now unless all zero.
        m_columnWidths = theValue;
        if (!AllZero(theValue))
            applyWidthPercents(WidthEntries(theValue));
    } else if (name == QLatin1String("SETICON")) {
        const qsizetype bar = theValue.indexOf(u'|');
        const int index = theValue.left(bar).trimmed().toInt();
        // "3|FOLDER" sets the third display row's icon; a missing or out-of-range index picks the
        // last row, and no bar gives an empty icon name.
        const int row = index >= 1 && index <= m_model->rowCount() ? index - 1 : m_model->rowCount() - 1;
        m_model->setRowIcon(m_model->loadPosition(row),
                            bar < 0 ? QString() : theValue.sliced(bar + 1).trimmed());
    } else if (name == QLatin1String("SETICONS")) {
        m_model->setAllIcons(theValue.trimmed());
    } else if (name == QLatin1String("LINEDATA")) {
        const QStringList rows = SplitLineData(theValue);
        // A list without columns gets one unnamed column per field of the first row, so a first
        // row of three fields makes three columns.
        if (m_model->columns().isEmpty() && !rows.isEmpty()) {
            FileColumns columns;
            columns.columns = ColumnsFromNames(QStringList(RowFields(rows.first()).size()));
            setUpFileColumns(columns);
        }
        addFileRows(rows);
    } else if (name == QLatin1String("DLLNAME")) {
        m_dllName = theValue;
    } else if (name == QLatin1String("RECORDCOUNT")) {
        // A non-numeric value gives 0; it is passed to RunReport as the record count.
        m_recordCount = theValue.trimmed().toInt();
    } else if (name == QLatin1String("PARENTMODAL")) {
        m_parentModal = isTrue(theValue);
    }
    return true;
}

bool quorlist::GetQuorPreference(const QString &thePreference, QString &theValue)
{
    // Names are trimmed and compared in upper case; an unknown name returns false and leaves
    // theValue unchanged.
    const QString name = thePreference.trimmed().toUpper();
    if (name == QLatin1String("COLUMNWIDTHS")) {
        theValue = WidthString(currentWidthPercents());
    } else if (name == QLatin1String("REPORTBUFFER")) {
        theValue = m_reportBuffer;
    } else if (name == QLatin1String("LISTCOUNT")) {
        theValue = QString::number(m_model->rowCount());
    } else if (name == QLatin1String("TAGORDER")) {
        // theValue holds a one-based load position and becomes that row's one-based display
        // position, so "5" asks where the fifth loaded row now sits.
        const int row = m_model->displayRow(theValue.trimmed().toLongLong() - 1);
        theValue = QString::number(row + 1);
    } else {
        return false;
    }
    return true;
}
