/*
 * Shows a tree of nodes read from a tree file, from include files and from host reports, and turns
 * clicks, keys, menu choices and drops into edits of that tree or into signals to the host.
 * quortree owns a TreeModel that a QuorTreeView displays; the view hands drag start, hover and
 * drop back to the control. Reports go through a TreeReportSource: requestReport stores one
 * pending run, and a 100 ms timer retries it until the source takes it, then polls the source. The
 * source's GQUAHIER, GQUALIST and ZFHSTATUS signals load rows under m_targetKey and end the run.
 * Opening any node passes through expandNode, and m_changed marks edits that setFilename writes
 * out before it loads another file.
 */
#include "quortree.h"

#include "ControlsLog.h"
#include "ListColumns.h"
#include "ListText.h"
#include "NodeProperties.h"
#include "NodePropertiesDialog.h"
#include "TreeModel.h"
#include "TreeReportSource.h"
#include "files/FileRoutines.h"
#include "lists/ListRoutines.h"
#include "lists/RuleReference.h"
#include "reports/ReportRequests.h"
#include "strings/TextRoutines.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace qc;

namespace {

// Interval of the timer that retries a pending run and polls the source while a run is in
// progress.
constexpr int kTickMs = 100;
// A run the session does not take is tried this often before it counts as aborted.
constexpr int kMaxRunTries = 50;
// Dropped texts and dragged files larger than this are not taken.
constexpr qint64 kMaxDropBytes = 16 * 1024 * 1024;
// Included or dropped branch files larger than this are refused by loadFileUnder before they are
// read.
constexpr qint64 kMaxBranchFileBytes = 64 * 1024 * 1024;

// Only a is trimmed, so b must be given without spaces; for example " Cancel " matches "CANCEL".
bool same(const QString &a, QLatin1String b)
{
    return a.trimmed().compare(b, Qt::CaseInsensitive) == 0;
}

// "true" in any case, "1" and "-1" count as true after trimming; anything else, empty included, is
// false.
bool isTrue(const QString &value)
{
    const QString v = value.trimmed();
    return same(v, QLatin1String("true")) || v == QLatin1String("1") || v == QLatin1String("-1");
}

// Pictures the tree shows when its image list has none of that key.
QIcon builtInImage(const QString &key)
{
    // Upper-casing makes the match case-insensitive; any key not listed, SHORTCUT among them,
    // falls through to the link icon at the end.
    const QString k = key.toUpper();
    QStyle *style = QApplication::style();
    if (k == u"FOLDER" || k == u"OPENFOLD")
        return style->standardIcon(QStyle::SP_DirIcon);
    if (k == u"NOTE06" || k == u"CLIP06" || k == u"NOTE11")
        return style->standardIcon(QStyle::SP_FileIcon);
    if (k == u"DEFAULT" || k == u"TAG")
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    if (k == u"ITEM" || k == u"MAIL" || k == u"OPERATOR" || k == u"POINT04")
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    return style->standardIcon(QStyle::SP_FileLinkIcon);
}

// The keys hasImage treats as always present and the properties dialog offers. Each one is either
// named in builtInImage or reaches its fallback, so every key has a picture. The list is built
// once and returned by reference.
const QStringList &builtInKeys()
{
    static const QStringList keys{"FOLDER", "OPENFOLD", "NOTE06", "CLIP06",   "NOTE11",  "DEFAULT",
                                  "TAG",    "ITEM",     "MAIL",   "OPERATOR", "POINT04", "SHORTCUT"};
    return keys;
}

} // namespace

// The view: drags start, hover and drop through the control's rules.
class QuorTreeView : public QTreeView
{
public:
    // The view keeps a raw pointer to its owner, which is also its Qt parent, so the owner
    // outlives it.
    explicit QuorTreeView(quortree *owner) : QTreeView(owner), m_owner(owner) {}

protected:
    // Replaces QTreeView's own drag, so the payload is the control's drag text for the current
    // node rather than model mime data; the offered actions are ignored.
    void startDrag(Qt::DropActions) override { m_owner->startNodeDrag(); }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Any text payload is let in here, and dragMove then decides node by node; refusing the
        // entry would stop every later move event for this drag.
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // Whether the hovered node may receive the drop is decided by the control's canDrop.
    void dragMoveEvent(QDragMoveEvent *event) override { m_owner->dragMove(event); }
    // The control checks the drop again and carries it out.
    void dropEvent(QDropEvent *event) override { m_owner->dropOn(event); }

private:
    quortree *m_owner;
};

quortree::quortree(QWidget *parent) : QWidget(parent)
{
    // The model calls back into this control for pictures and for whether a key has one, so icons
    // loaded later by LoadIcons are used without rebuilding the model.
    m_model = new TreeModel(this);
    m_model->setIconProvider([this](const QString &key) { return image(key); });
    m_model->setImageCheck([this](const QString &key) { return hasImage(key); });

    m_view = new QuorTreeView(this);
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    // Captions change only through the properties dialog or node updates, never by editing in
    // place.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double-click runs the node's command through doubleClickNode instead of opening the node.
    m_view->setExpandsOnDoubleClick(false);
    // Key events reach eventFilter first, so KeyDown, KeyPress and KeyUp are emitted and Return
    // runs the current node.
    m_view->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // Opening a row records the flag on the node and fills it, from an include file, a hierarchy
    // report or the node's expand command.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (TreeNode *n = m_model->node(index)) {
            n->expanded = true;
            expandNode(n);
        }
    });
    // Collapsing only clears the flag; the loaded children stay until a refresh.
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (TreeNode *n = m_model->node(index))
            n->expanded = false;
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (TreeNode *n = m_model->node(index))
            doubleClickNode(n->key);
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Dummy placeholder rows are never reported to the host as a node change.
                if (const TreeNode *n = m_model->node(current); n && !n->dummy)
                    Q_EMIT onNodeChange(nodeMap(n));
            });
    connect(m_view, &QWidget::customContextMenuRequested, this, &quortree::showMenu);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &quortree::onTick);
    // By default messages go to a modal warning box; warn does nothing if m_message has been
    // emptied.
    m_message = [this](const QString &text, const QString &title) {
        QMessageBox::warning(this, title, text);
    };
    // Reads the live button state; deleteNode refuses while it returns true.
    m_leftButton = [] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); };
}

quortree::~quortree()
{
    // Stopped first so no tick calls into the source during destruction.
    m_timer.stop();
    // The last pointer file from writeDragFile was left on disk on purpose for the drop target and
    // is removed here.
    if (!m_dragFile.isEmpty())
        QFile::remove(m_dragFile);
}

void quortree::setReportSource(std::unique_ptr<TreeReportSource> source)
{
    // The old source's connections to this control are cut before it is replaced, so a late signal
    // from it cannot reach the handlers.
    if (m_source)
        m_source->disconnect(this);
    m_source = std::move(source);
    // With no source, tryRun later drops any pending run without running it.
    if (!m_source)
        return;
    connect(m_source.get(), &TreeReportSource::GQUAHIER, this, &quortree::onHier);
    connect(m_source.get(), &TreeReportSource::GQUALIST, this, &quortree::onList);
    connect(m_source.get(), &TreeReportSource::ZFHSTATUS, this, &quortree::onStatus);
    // A server name set earlier is applied to the new source at once; otherwise setQuorServerName
    // does it later.
    if (!m_serverName.isEmpty())
        m_source->EstablishConnection(m_serverName);
}

QString quortree::scratchFolder() const
{
    // Uses m_scratch when set, else a treescratch folder in the application's local data location.
    const QString folder = m_scratch.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                                     QStringLiteral("/treescratch")
                               : m_scratch;
    // Only a folder created here is restricted to the owner; an existing folder keeps its
    // permissions. The path is returned even if mkpath failed.
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        // The operator's own notes: no one else reads them.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

TreeNode *quortree::currentNode() const
{
    TreeNode *n = m_model->node(m_view->currentIndex());
    // Null for no current row or for a dummy placeholder, so callers never act on a placeholder.
    return n && !n->dummy ? n : nullptr;
}

void quortree::setCurrentKey(const QString &key)
{
    // An unknown key leaves the selection as it was.
    if (TreeNode *n = m_model->node(key)) {
        const QModelIndex i = m_model->indexOf(n);
        m_view->setCurrentIndex(i);
        m_view->scrollTo(i);
    }
}

void quortree::warn(const QString &text, const QString &title)
{
    if (m_message)
        m_message(text, title);
}

// ---------------------------------------------------------------- properties

void quortree::setFilename(const QString &path)
{
    // Unsaved edits go to the previous file first; with no previous filename they are lost when
    // the tree is cleared.
    if (m_changed && !m_filename.isEmpty())
        SaveFile(m_filename);
    ClearTree();
    m_filename = path;
    loadTopFile(path);
}

void quortree::setQuorServerName(const QString &name)
{
    // The same name is a no-op so the session is not set up again; without a source the name is
    // only stored, for setReportSource.
    if (name == m_serverName)
        return;
    m_serverName = name;
    if (m_source)
        m_source->EstablishConnection(m_serverName);
}

int quortree::BorderStyle() const
{
    // Reads back 0 for no frame and 1 for any other frame shape.
    return m_view->frameShape() == QFrame::NoFrame ? 0 : 1;
}

void quortree::setBorderStyle(int style)
{
    // Any nonzero style gives a styled panel.
    m_view->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

// ---------------------------------------------------------------- files

void quortree::loadTopFile(const QString &path)
{
    // An empty path leaves the tree as ClearTree left it.
    if (path.isEmpty())
        return;
    const std::optional<TreeFileText> file = ReadTreeFile(path);
    if (!file) {
        qCInfo(lcControls) << "no tree file" << path;
        return;
    }
    // The file's layout and separator are kept and reused by SaveFile, writeDragFile and
    // editProperties, so the tree is written back in the format it was read in.
    m_layout = file->layout;
    m_separator = file->separator;
    // Each illegal class is warned about once, and the load still goes on.
    for (const QString &cls : file->illegalClasses)
        warn(cls + QStringLiteral(" is not a legal quortree class"), QStringLiteral("Quortree warning"));
    // Loaded at the top of the tree with default options.
    const TreeModel::LoadResult r = m_model->loadNodes(file->nodes, nullptr, {});
    // The warning reads "<name>:Can't find parent <path>" for the one missing parent the model
    // reports.
    if (!r.missingParent.isEmpty())
        warn(r.missingParent + QStringLiteral(":Can't find parent ") + path,
             QStringLiteral("quortree:LoadFile"));
    applyLoad(r.expand, r.sort);
    // Reading counts as no change, so the file just read is not written back by the next
    // setFilename.
    m_changed = false;
}

bool quortree::loadFileUnder(const QString &path, TreeNode *under, bool import, bool renameTaken)
{
    const QFileInfo info(path);
    // Anything that is not a regular file, or is larger than 64 MiB, is refused and reported as
    // not loaded.
    if (!info.isFile() || info.size() > kMaxBranchFileBytes) {
        qCInfo(lcControls) << "tree file not loaded:" << path;
        return false;
    }
    const std::optional<TreeFileText> file = ReadTreeFile(path);
    // The return is true once the file is read, even if it added no nodes; loadPathBranch measures
    // success by node count instead.
    if (!file)
        return false;
    for (const QString &cls : file->illegalClasses)
        warn(cls + QStringLiteral(" is not a legal quortree class"), QStringLiteral("Quortree warning"));
    TreeModel::LoadOptions options;
    options.import = import;
    options.renameTaken = renameTaken;
    // clearImport follows renameTaken: dropped branches (loadPathBranch) get both, and include
    // files (loadFileFolder) get import but neither of these.
    options.clearImport = renameTaken;
    // The absolute path stays on the stack through applyLoad, whose expansions can open nested
    // include files; loadFileFolder checks this stack to skip a file that includes itself at any
    // depth.
    m_loadingFiles.append(info.absoluteFilePath());
    const TreeModel::LoadResult r = m_model->loadNodes(file->nodes, under, options);
    if (!r.missingParent.isEmpty())
        warn(r.missingParent + QStringLiteral(":Can't find parent ") + path,
             QStringLiteral("quortree:LoadFile"));
    applyLoad(r.expand, r.sort);
    // Popped only after applyLoad has finished, so nested includes opened during it still see this
    // file.
    m_loadingFiles.removeLast();
    return true;
}

void quortree::applyLoad(const QList<TreeNode *> &expand, const QList<TreeNode *> &sort)
{
    // Sorting comes first, so nodes opened below show their children in order.
    for (TreeNode *n : sort)
        m_model->sortChildren(n);
    // Opening one node may load files that replace others: each is looked up again by key.
    QStringList keys;
    keys.reserve(expand.size());
    for (const TreeNode *n : expand)
        keys.append(n->key);
    for (const QString &key : std::as_const(keys)) {
        TreeNode *n = m_model->node(key);
        if (!n)
            continue;
        n->expanded = true;
        const QModelIndex i = m_model->indexOf(n);
        // If the view can open the row, expanding it fires the expanded handler, which calls
        // expandNode; otherwise expandNode is called directly. Either way each node is filled
        // once.
        if (!m_view->isExpanded(i) && !n->children.empty())
            m_view->expand(i);
        else
            expandNode(n);
    }
}

bool quortree::SaveFile(const QString &filepath)
{
    // An empty argument saves to the tree's own file; with neither set, nothing is written and
    // false is returned.
    const QString path = filepath.isEmpty() ? m_filename : filepath;
    if (path.isEmpty())
        return false;
    QStringList lines;
    // A null node asks for the whole tree; m_saveSetting is passed through to the model.
    const QList<NodeProps> tags = m_model->saveTags(nullptr, m_saveSetting);
    lines.reserve(tags.size());
    for (const NodeProps &p : tags)
        lines.append(TreeLine(p, m_separator));
    const bool ok = WriteTreeFile(path, lines, m_layout);
    // Only a save to the tree's own file clears m_changed; saving a copy elsewhere leaves the
    // edits marked.
    if (ok && path == m_filename)
        m_changed = false;
    return ok;
}

QString quortree::resolvePath(const QString &path) const
{
    QString p = path.trimmed();
    // Backslashes become slashes, so Windows-style paths in tree files resolve on any platform.
    p.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(p) || p.isEmpty())
        return p;
    // Beside the tree's own file, where its include files are kept.
    const QString base = m_filename.isEmpty() ? QDir::currentPath() : QFileInfo(m_filename).absolutePath();
    // For example, "inc\a.qtr" in a tree at /data/t.qtr gives /data/inc/a.qtr. Absolute and empty
    // paths are returned as they are.
    return QDir(base).filePath(p);
}

// ---------------------------------------------------------------- opening nodes

void quortree::openNode(const QString &key)
{
    // An unknown key is ignored; otherwise the node is opened the same way applyLoad opens nodes.
    TreeNode *n = m_model->node(key);
    if (!n)
        return;
    const QModelIndex i = m_model->indexOf(n);
    // A node without children has nothing the view could open.
    if (m_view->isExpanded(i) || n->children.empty())
        expandNode(n);
    else
        m_view->expand(i);
}

void quortree::expandNode(TreeNode *n)
{
    NodeProps &p = n->props;
    // The three cases below are: an include file, a hierarchy whose expand command is rebuilt from
    // a report name, and a plain expand command requested as a report into this node.
    const QString cls = p[NodeProp::Class].toUpper();
    if (cls == u"FILEFOLDER") {
        loadFileFolder(n);
        return;
    }
    if (p[NodeProp::Nodetype] == u"HIERARCHY") {
        QString report;
        // The host may name the report through the reference argument.
        Q_EMIT onHierarchyRefresh(p[NodeProp::DblClick], report);
        if (report.isEmpty()) {
            // A REPORTNAME preference set beforehand is used for one opening only, since exchange
            // clears it. "CANCEL" stops this opening, and an empty preference falls back to the
            // default report for the node's DblClick value.
            const QString preference = std::exchange(m_reportName, QString());
            if (same(preference, QLatin1String("CANCEL")))
                return;
            report = preference.isEmpty() ? DefaultHierarchyReport(p[NodeProp::DblClick]) : preference;
        }
        p[NodeProp::Expand] = TreeSafeText(GquaCommand(report));
    }
    // A node that already has real children is not asked again; Refresh replaces them with a dummy
    // to force a new request.
    if (n->hasRealChild())
        return;
    if (p[NodeProp::Expand].isEmpty()) {
        // Nothing fills it: the expand sign goes.
        if (!n->children.empty())
            m_model->removeChildren(n);
        return;
    }
    // The results go under this node, not at the top.
    requestReport(p[NodeProp::Expand], n->key, false);
}

void quortree::loadFileFolder(TreeNode *n)
{
    NodeProps &p = n->props;
    // The Expanded word marks an include already read. It is set even after a failed read, so a
    // bad path is warned about once, until Refresh or a properties change removes the word.
    if (HasWord(p[NodeProp::Option], QLatin1String("Expanded")) || p[NodeProp::Expand].isEmpty())
        return;
    const QString path = resolvePath(p[NodeProp::Expand]);
    // A file that includes itself, directly or further down, is not read again.
    if (m_loadingFiles.contains(QFileInfo(path).absoluteFilePath()) ||
        QFileInfo(path).absoluteFilePath() == QFileInfo(m_filename).absoluteFilePath()) {
        qCWarning(lcControls) << "include file skipped, it includes itself:" << path;
        m_model->removeChildren(n);
        return;
    }
    // The placeholder or old contents are cleared before the file is read into the node.
    m_model->removeChildren(n);
    if (!loadFileUnder(path, n, true, false))
        warn(QStringLiteral("Invalid pathname specified for included file"),
             QStringLiteral("quortree:LoadFile"));
    p[NodeProp::Option] = WithWord(p[NodeProp::Option], QLatin1String("Expanded"));
}

// ---------------------------------------------------------------- reports

void quortree::RunReport(const QString &reportName)
{
    // A report run from outside loads its results at the top of the tree.
    requestReport(GquaCommand(reportName), QString(), true);
}

void quortree::requestReport(const QString &command, const QString &targetKey, bool top)
{
    // Only one run waits at a time: a new request replaces one not yet taken, and its count of
    // tries starts again at 0.
    m_pending = PendingRun{command, targetKey, top, 0};
    tryRun();
}

void quortree::tryRun()
{
    // Without a source, a pending run is logged and dropped with no ReportAborted.
    if (!m_pending || !m_source) {
        if (m_pending)
            qCInfo(lcControls) << "no session to run" << m_pending->command;
        m_pending.reset();
        return;
    }
    PendingRun &run = *m_pending;
    const qint16 result = m_source->RunReport(run.command, false, m_recordCount, false);
    // 1 or 2 means the source took the run. Its target and command move to the current-run fields
    // that onHier, onList and onStatus read, and the timer polls for results.
    if (result == 1 || result == 2) {
        m_targetKey = run.targetKey;
        m_targetTop = run.top;
        m_lastCommand = run.command;
        m_rowsLoaded = 0;
        m_running = true;
        m_pending.reset();
        setBusy(true);
        m_timer.start();
    } else if (result == -2 || ++run.tries >= kMaxRunTries) {
        const QString command = run.command;
        m_pending.reset();
        setBusy(false);
        // The timer keeps going if another run is still in progress, since that run is polled by
        // the same timer.
        if (!m_running)
            m_timer.stop();
        Q_EMIT ReportAborted(command);
    } else {
        // 0, -1, or another report still running: tried again on the next tick.
        setBusy(true);
        m_timer.start();
    }
}

void quortree::onTick()
{
    // The flag stops a second tick from running inside the first while a source call runs.
    if (m_tickBusy)
        return;
    m_tickBusy = true;
    // A pending run is tried only when none is in progress; while one is, each tick polls the
    // source, so the pending run waits until onStatus ends the current one.
    if (m_pending && !m_running)
        tryRun();
    else if (m_source)
        m_source->CheckForReport();
    // The timer stops once nothing waits and nothing runs.
    if (!m_pending && !m_running)
        m_timer.stop();
    m_tickBusy = false;
}

void quortree::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void quortree::GetMoreData()
{
    // Same as the More menu entry: the current node's continuation, or the top-level one if no
    // node is current.
    runMenuWord(QStringLiteral("MORE"), currentNode() ? currentNode()->key : QString());
}

void quortree::onHier(const QString &rowfile)
{
    const QString temp = m_source ? m_source->tempDir() : QString();
    // Hierarchy rows arrive as a file named rowfile plus ".txt" in the source's temporary folder;
    // an empty name reads nothing.
    const QString path = rowfile.isEmpty() ? QString() : FileInFolder(temp, rowfile + QStringLiteral(".txt"));
    // The target is looked up again by key, because the node may have gone since the run started.
    TreeNode *target = m_targetTop ? nullptr : m_model->node(m_targetKey);
    if (!m_targetTop && !target) {
        warn(QStringLiteral("Parent report folder not found!"), QStringLiteral("Quortree warning"));
        return;
    }
    const std::optional<TreeFileText> file = path.isEmpty() ? std::nullopt : ReadTreeFile(path);
    if (!file) {
        qCWarning(lcControls) << "hierarchy file not read:" << rowfile;
        return;
    }
    TreeModel::LoadOptions options;
    // Transient nodes are refused by deleteNode, and keys already in use are renamed instead of
    // clashing.
    options.transient = true;
    options.renameTaken = true;
    const TreeModel::LoadResult r = m_model->loadNodes(file->nodes, target, options);
    if (!r.missingParent.isEmpty())
        warn(r.missingParent + QStringLiteral(":Can't find parent ") + path,
             QStringLiteral("quortree:LoadFile"));
    applyLoad(r.expand, r.sort);
}

void quortree::onList(qint32, bool noMore)
{
    // Rows are taken only when the source says no more follow; earlier calls and the row count
    // argument are ignored.
    if (!noMore || !m_source)
        return;
    const ReportCollectionPtr report = m_source->GetReportCollection();
    if (!report)
        return;
    TreeNode *target = m_targetTop ? nullptr : m_model->node(m_targetKey);
    if (!m_targetTop && !target) {
        warn(QStringLiteral("Parent report folder not found!"), QStringLiteral("Quortree warning"));
        return;
    }
    const QString name = report->value(QStringLiteral("REPORTNAME"));
    const QString next = report->value(QStringLiteral("NEXTSTARTKEY"));
    const QString parms = report->value(QStringLiteral("STARTPARMS"));
    // The report name, next start key and parameters are kept on the target node, or in the top
    // fields, so More can continue this report later.
    if (target) {
        target->reportName = name;
        target->nextStartKey = next;
        target->startParms = parms;
    } else {
        m_topReportName = name;
        m_topNextStartKey = next;
        m_topStartParms = parms;
    }
    // The model is given the rows already loaded in this run as its start, and the count is then
    // set to the collection's size, so a later call in the same run begins after them.
    const TreeModel::LoadResult r = m_model->loadReport(*report, target, m_rowsLoaded);
    m_rowsLoaded = report->rowCount();
    applyLoad(r.expand, r.sort);
}

void quortree::onStatus(const QString &message, bool finished)
{
    // Progress messages are ignored; only a finished status ends the run.
    if (!finished)
        return;
    TreeNode *target = m_targetTop ? nullptr : m_model->node(m_targetKey);
    // A node the host sent nothing for loses its expand sign.
    if (target && !target->hasRealChild() && !target->children.empty())
        m_model->removeChildren(target);
    m_targetKey.clear();
    m_targetTop = false;
    m_running = false;
    // The timer keeps going if a run is waiting, so the next tick can try it.
    if (!m_pending)
        m_timer.stop();
    setBusy(false);
    if (m_source)
        m_source->Clear();
    // Any message containing "ERROR" reports the run as aborted; anything else reports it
    // finished.
    if (message.contains(QLatin1String("ERROR")))
        Q_EMIT ReportAborted(m_lastCommand);
    else
        Q_EMIT ReportFinished(m_lastCommand);
}

// ---------------------------------------------------------------- actions and menus

void quortree::doubleClickNode(const QString &key)
{
    if (TreeNode *n = m_model->node(key))
        perform(n, false);
}

void quortree::perform(TreeNode *n, bool update)
{
    // PerformNode turns the node's properties into one command; update tells Update apart from Do,
    // and the kind chooses which signal carries the text to the host.
    const NodeCommand c = PerformNode(n->props, update);
    switch (c.kind) {
    case NodeCommand::Kind::None:
        break;
    case NodeCommand::Kind::Quor:
        Q_EMIT onQuorCommand(c.text);
        break;
    case NodeCommand::Kind::Html:
        Q_EMIT onHTMLCommand(c.text);
        break;
    case NodeCommand::Kind::File:
        Q_EMIT onFileCommand(c.text);
        break;
    case NodeCommand::Kind::Unknown:
        Q_EMIT onUnknownCommand(c.text);
        break;
    }
}

QList<quortree::MenuEntry> quortree::menuEntries(const QString &key)
{
    TreeNode *n = m_model->node(key);
    QList<MenuEntry> entries;
    const bool onNode = n != nullptr;
    bool refresh = true;
    // For a hierarchy node the host may switch Refresh off through the reference argument.
    if (n && n->props[NodeProp::Nodetype] == u"HIERARCHY")
        Q_EMIT beforeHierarchyRefresh(n->props[NodeProp::DblClick], refresh);
    // Entries that need a node are shown but disabled when the key names no node, as on empty
    // space.
    entries.append({QStringLiteral("&Do!"), QStringLiteral("DO"), onNode, QString()});
    entries.append({QStringLiteral("&Update"), QStringLiteral("UPDATE"), onNode, QString()});
    if (m_allowUpdates) {
        const QString group = QStringLiteral("New");
        entries.append({QStringLiteral("Folder"), QStringLiteral("FOLDER"), true, group});
        entries.append({QStringLiteral("Include File"), QStringLiteral("FILEFOLDER"), true, group});
        entries.append({QStringLiteral("Report Folder"), QStringLiteral("REPORT"), true, group});
        entries.append({QStringLiteral("YDBTABLE Folder"), QStringLiteral("YDBTABLE"), true, group, true});
        entries.append({QStringLiteral("Shortcut"), QStringLiteral("SHORTCUT"), true, group});
        entries.append({QStringLiteral("Hierarchy"), QStringLiteral("HIERARCHY"), true, group});
        entries.append({QStringLiteral("Attach note"), QStringLiteral("EMAIL"), onNode, group});
        entries.append({QStringLiteral("Sub-Item"), QStringLiteral("ITEM"), onNode, group});
        entries.append({QStringLiteral("Properties..."), QStringLiteral("PROPERTIES"), onNode, QString()});
        // More is offered only when the node, or the top of the tree, has a start key from its
        // last report.
        const QString next = n ? n->nextStartKey : m_topNextStartKey;
        if (!next.isEmpty())
            entries.append({QStringLiteral("More"), QStringLiteral("MORE"), true, QString()});
    }
    entries.append({QStringLiteral("Refresh"), QStringLiteral("FRESH"), refresh, QString()});
    if (m_allowUpdates) {
        entries.append({QStringLiteral("Sort"), QStringLiteral("SORT"), true, QString()});
        entries.append({QStringLiteral("Delete"), QStringLiteral("DELETE"), onNode, QString()});
    }
    return entries;
}

void quortree::showMenu(const QPoint &pos)
{
    // A right-click on a row makes it current, so menu actions and currentNode agree; on empty
    // space the key is empty and the actions work at the top level.
    const TreeNode *n = m_model->node(m_view->indexAt(pos));
    const QString key = n && !n->dummy ? n->key : QString();
    if (!key.isEmpty())
        setCurrentKey(key);
    QMenu menu(this);
    QMenu *sub = nullptr;
    for (const MenuEntry &e : menuEntries(key)) {
        if (e.hidden)
            continue;
        QMenu *into = &menu;
        if (!e.submenu.isEmpty()) {
            // Every entry with a group goes into one submenu, created at the first such entry and
            // named by it.
            if (!sub)
                sub = menu.addMenu(e.submenu);
            into = sub;
        }
        QAction *a = into->addAction(e.caption);
        a->setEnabled(e.enabled);
        // The action carries its word, which runMenuWord acts on.
        a->setData(e.word);
    }
    if (const QAction *chosen = menu.exec(m_view->viewport()->mapToGlobal(pos)))
        runMenuWord(chosen->data().toString(), key);
}

void quortree::runMenuWord(const QString &word, const QString &key)
{
    TreeNode *n = m_model->node(key);
    // Words match after trimming, in any case; a null node means the top of the tree.
    const QString w = word.trimmed().toUpper();
    if (w == u"DO" || w == u"UPDATE") {
        if (n)
            perform(n, w == u"UPDATE");
        return;
    }
    if (w == u"FRESH") {
        // With no node, FRESH clears the whole tree and reruns the top report.
        fresh(n);
        return;
    }
    // Only Do, Update and Refresh while updates are off.
    if (!m_allowUpdates)
        return;
    if (w == u"FOLDER" || w == u"FILEFOLDER" || w == u"REPORT" || w == u"YDBTABLE" || w == u"SHORTCUT" ||
        w == u"HIERARCHY") {
        addNewNode(w, n);
    } else if (w == u"EMAIL" || w == u"ITEM") {
        if (n)
            Q_EMIT onAdd(n->props[NodeProp::DblClick],
                         w == u"EMAIL" ? QStringLiteral("EMAIL") : n->props[NodeProp::Class]);
    } else if (w == u"PROPERTIES") {
        if (n)
            editProperties(n);
    } else if (w == u"SORT") {
        // SORTED is recorded in the node's options so it is saved with the tree; sorting at the
        // top records nothing.
        m_model->sortChildren(n);
        if (n)
            n->props[NodeProp::Option] = WithWord(n->props[NodeProp::Option], QLatin1String("SORTED"));
        m_changed = true;
    } else if (w == u"DELETE") {
        if (n)
            deleteNode(n);
    } else if (w == u"MORE") {
        const QString name = n ? n->reportName : m_topReportName;
        const QString next = n ? n->nextStartKey : m_topNextStartKey;
        const QString parms = n ? n->startParms : m_topStartParms;
        // With no source or no start key, nothing is run.
        if (!m_source || next.isEmpty())
            return;
        // More is started directly, without the pending queue and its retries; the run state is
        // set here because results come back through the same signals as other runs.
        m_targetKey = n ? n->key : QString();
        m_targetTop = n == nullptr;
        m_rowsLoaded = 0;
        m_running = true;
        m_source->GetMoreData(name, next, parms);
        setBusy(true);
        m_timer.start();
    }
}

void quortree::addNewNode(const QString &kind, TreeNode *at)
{
    NodeProps p;
    // SHORTCUT becomes class QUOR, and any kind not matched (HIERARCHY here) becomes ITEM; the
    // node type is derived from the class.
    QString cls = kind;
    if (kind == u"FOLDER") {
        p[NodeProp::Caption] = QStringLiteral("New Folder");
    } else if (kind == u"FILEFOLDER") {
        p[NodeProp::Caption] = QStringLiteral("New Include File");
        p[NodeProp::Icon] = QStringLiteral("OPENFOLD");
    } else if (kind == u"REPORT") {
        p[NodeProp::Caption] = QStringLiteral("New Report Folder");
    } else if (kind == u"YDBTABLE") {
        p[NodeProp::Caption] = QStringLiteral("New YDBTABLE Folder");
        p[NodeProp::Icon] = QStringLiteral("FOLDER");
    } else if (kind == u"SHORTCUT") {
        p[NodeProp::Caption] = QStringLiteral("New Quor Shortcut");
        cls = QStringLiteral("QUOR");
    } else {
        p[NodeProp::Caption] = QStringLiteral("New Item Hierarchy");
        cls = QStringLiteral("ITEM");
    }
    p[NodeProp::Option] = QStringLiteral("0");
    p[NodeProp::Class] = cls;
    p[NodeProp::Nodetype] = NodeTypeOfClass(cls);
    // receivingFolder puts a node added on a leaf beside that leaf, and one added with no node at
    // the top.
    TreeNode *parent = at ? receivingFolder(at) : nullptr;
    TreeNode *made = m_model->addNode(parent, p);
    if (parent)
        m_view->expand(m_model->indexOf(parent));
    setCurrentKey(made->key);
    m_changed = true;
}

void quortree::deleteNode(TreeNode *n)
{
    // Nodes from include files (Import option) and from hierarchy results (transient) are refused
    // as read-only.
    if (HasWord(n->props[NodeProp::Option], QLatin1String("Import")) || n->transient) {
        warn(QStringLiteral("Can't delete a read-only node"), QString());
        return;
    }
    // A null m_leftButton lets the delete go ahead.
    if (m_leftButton && m_leftButton()) {
        warn(QStringLiteral("Can't delete a node while left mouse button held down"), QString());
        return;
    }
    m_model->removeNode(n);
    m_changed = true;
}

void quortree::fresh(TreeNode *n)
{
    // With no node the whole tree is cleared, and the top report is requested again only if
    // command, user view and report are all nonblank.
    if (!n) {
        ClearTree();
        if (!m_command.trimmed().isEmpty() && !m_userView.trimmed().isEmpty() &&
            !m_report.trimmed().isEmpty())
            requestReport(BuildReportCommand(m_command, m_userView, m_report, m_param2, m_param3, m_param4),
                          QString(), true);
        return;
    }
    NodeProps &p = n->props;
    // An include folder loses its Expanded word so its file is read again; any other node that is
    // not a hierarchy and has no expand command is left as it is.
    if (p[NodeProp::Class].toUpper() == u"FILEFOLDER")
        p[NodeProp::Option] = WithoutWord(p[NodeProp::Option], QLatin1String("Expanded"));
    else if (p[NodeProp::Nodetype] != u"HIERARCHY" && p[NodeProp::Expand].isEmpty())
        return;
    m_model->removeChildren(n);
    m_view->collapse(m_model->indexOf(n));
    // Children go, the row closes, and a dummy restores the expand sign, so the next opening calls
    // expandNode again.
    m_model->addDummy(n);
}

void quortree::Refresh()
{
    fresh(currentNode());
}

void quortree::Sort()
{
    runMenuWord(QStringLiteral("SORT"), currentNode() ? currentNode()->key : QString());
}

void quortree::ClearTree()
{
    // The top continuation is cleared too, so More is not offered for a report that no longer
    // shows; m_changed is left as it is.
    m_model->clear();
    m_topReportName.clear();
    m_topNextStartKey.clear();
    m_topStartParms.clear();
}

void quortree::nodeUpdate(const QString &list)
{
    // Values fill properties in order; extra values are ignored and missing ones stay empty.
    const QStringList values = SplitList(list);
    NodeProps p;
    for (int i = 0; i < kNodePropCount && i < values.size(); ++i)
        p.values[size_t(i)] = TreeSafeText(values.at(i));
    // The Name value is the node's key; a list without one is ignored.
    if (p[NodeProp::Name].isEmpty())
        return;
    NormaliseNode(p);
    TreeNode *n = m_model->node(p[NodeProp::Name]);
    // An empty or unknown parent puts the node at the top.
    TreeNode *parent = p[NodeProp::Parent].isEmpty() ? nullptr : m_model->node(p[NodeProp::Parent]);
    if (!n) {
        n = m_model->addNode(parent, p);
    } else {
        // A node never goes under itself.
        if (n->parent != (parent ? parent : m_model->root()) && !m_model->moveNode(n, parent))
            qCWarning(lcControls) << "node update would put" << n->key << "under itself";
        // The Parent property is taken from the node after any move, so it matches where the node
        // really is.
        p[NodeProp::Parent] = n->props[NodeProp::Parent];
        // All other properties are replaced by the update, empty ones included.
        n->props = p;
        m_model->nodeChanged(n);
    }
    m_changed = true;
    // An IMPORTFOLDER is refreshed, so its contents are loaded again.
    if (n->props[NodeProp::Nodetype] == u"IMPORTFOLDER")
        fresh(n);
}

TreeNode *quortree::receivingFolder(TreeNode *target) const
{
    // Folders, hierarchies and report-class nodes receive new nodes themselves; any other node
    // passes them to its parent, and null means the top of the tree.
    const QString type = target->props[NodeProp::Nodetype];
    if (type == u"FOLDER" || type == u"HIERARCHY" || target->props[NodeProp::Class].toUpper() == u"REPORT")
        return target;
    return target->parent == m_model->root() ? nullptr : target->parent;
}

// ---------------------------------------------------------------- dragging and dropping

QString quortree::dragText(const QString &key)
{
    TreeNode *n = m_model->node(key);
    if (!n)
        return QString();
    const NodeProps &p = n->props;
    const QString cls = p[NodeProp::Class].toUpper();
    const QString caption = p[NodeProp::Caption];
    if (!IsFolderType(p[NodeProp::Nodetype])) {
        // A FILE node whose DblClick holds TEXTREF drags the contents of the file named after the
        // first colon, if it is a file of at most 16 MiB that opens; otherwise it drags its own
        // description.
        if (cls == u"FILE" && HasWord(p[NodeProp::DblClick], QLatin1String("TEXTREF"))) {
            const QString path = p[NodeProp::DblClick].mid(p[NodeProp::DblClick].indexOf(u':') + 1);
            QFile f(path);
            if (QFileInfo(path).isFile() && f.size() <= kMaxDropBytes && f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
        return NodeDragText(p);
    }
    // A YHITREE report drags a reference to the report, not its rows.
    if (cls == u"REPORT" && HasWord(p[NodeProp::Expand], QLatin1String("YHITREE")))
        return YhitreeReference(p) + kFieldSeparator + caption;
    const QString file = writeDragFile(n);
    if (file.isEmpty())
        return QString(kFieldSeparator) + caption;
    return QStringLiteral("PATH:") + file + kFieldSeparator + caption;
}

QString quortree::writeDragFile(TreeNode *n)
{
    // Only one drag file exists at a time: the last one is removed before a new one is made.
    if (!m_dragFile.isEmpty())
        QFile::remove(m_dragFile);
    m_dragFile.clear();
    QTemporaryFile file(scratchFolder() + QStringLiteral("/dragXXXXXX.ptr"));
    // The file must outlive this function for the drop target to read it; it is removed by the
    // next drag or by the destructor.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    QStringList lines;
    for (const NodeProps &p : m_model->saveTags(n, m_saveSetting, true))
        lines.append(TreeLine(p, QChar(0x81)));
    file.write(EncodeTreeText(lines, m_layout));
    file.close();
    m_dragFile = file.fileName();
    return m_dragFile;
}

bool quortree::canDrop(const QString &text, bool fromThisTree, const QString &draggedKey,
                       const QString &targetKey)
{
    HoverCase c;
    c.allowUpdates = m_allowUpdates;
    c.fromThisTree = fromThisTree;
    c.text = text;
    const TreeNode *dragged = fromThisTree ? m_model->node(draggedKey) : nullptr;
    if (dragged)
        c.dragged = dragged->props;
    const TreeNode *target = m_model->node(targetKey);
    c.overNode = target != nullptr;
    if (target) {
        c.target = target->props;
        c.targetIsDragged = target == dragged;
        c.targetInsideDragged = dragged && target->isInside(dragged);
    }
    // HoverRule settles most cases; the cache is cleared after a definite answer, so only host
    // answers are remembered.
    switch (HoverRule(c)) {
    case HoverAnswer::Refuse:
        m_hoverKey.clear();
        return false;
    case HoverAnswer::Allow:
        m_hoverKey.clear();
        return true;
    case HoverAnswer::AskContainer:
        break;
    }
    // The answer holds while the pointer stays over the same node.
    if (m_hoverKey == targetKey)
        return m_hoverAllowed;
    bool cancel = false;
    Q_EMIT onDragOver(DragSourceUrl(c), c.target[NodeProp::DblClick], cancel);
    // A DISALLOWDROP preference set by the host during the signal cancels the drop; it is reset
    // after each question, so it holds for one answer only.
    if (m_disallowDrop)
        cancel = true;
    m_disallowDrop = false;
    m_hoverKey = targetKey;
    m_hoverAllowed = !cancel;
    return m_hoverAllowed;
}

bool quortree::loadPathBranch(const QString &text, TreeNode *under)
{
    QString path = text.mid(text.indexOf(u':') + 1);
    const qsizetype sep = path.indexOf(kFieldSeparator);
    if (sep >= 0)
        path.truncate(sep);
    const int before = m_model->nodeCount();
    loadFileUnder(resolvePath(path), under, false, true);
    // Success means the tree grew, so an empty or unreadable file counts as no node made.
    return m_model->nodeCount() > before;
}

QString quortree::writeTextRef(const QString &key, const QString &text)
{
    const QString folder = scratchFolder();
    // The number goes straight after the stem; if SafeFileName leaves "KEY_1" unchanged, try 0
    // names KEY_10textref.txt.
    const QString stem = SafeFileName(key).replace(u'.', u'_');
    for (int n = 0; n < 10000; ++n) {
        QFile f(QDir(folder).filePath(stem + QString::number(n) + QStringLiteral("textref.txt")));
        if (f.exists())
            continue;
        // NewOnly fails if the name was taken since the exists check, so two writers never share a
        // file; after 10000 taken names the result is empty.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        f.write((text + u'\n').toUtf8());
        return f.fileName();
    }
    return QString();
}

quortree::DropResult quortree::drop(const QString &text, const QString &targetKey, bool fromThisTree,
                                    const QString &draggedKey, bool ctrlHeld)
{
    DropResult result;
    // With updates off nothing is dropped, and the result says nothing was made or moved.
    if (!m_allowUpdates)
        return result;
    // The limit is applied to the text's length in characters.
    if (text.size() > kMaxDropBytes) {
        qCWarning(lcControls) << "dropped text of" << text.size() << "characters not taken";
        return result;
    }
    TreeNode *target = m_model->node(targetKey);
    TreeNode *dragged = fromThisTree ? m_model->node(draggedKey) : nullptr;
    // The dragged node's properties are copied now, because the node may be moved or removed
    // below, and DropMoves needs them.
    const NodeProps draggedProps = dragged ? dragged->props : NodeProps();
    DropText d = ParseDropText(text);
    bool movedAlready = false;
    TreeNode *receiving = nullptr;
    // Over empty space only a dragged branch is taken, and it is loaded at the top.
    if (!target) {
        if (d.kind == u"PATH")
            result.nodeMade = loadPathBranch(d.text, nullptr);
    } else {
        PrepareNodeDrop(d);
        receiving = receivingFolder(target);
        const bool reportTarget = target->props[NodeProp::Class].toUpper() == u"REPORT";
        if (d.kind == u"PATH") {
            // A branch is not loaded into the node it was dragged from or anywhere inside it.
            if (!(dragged && target->isInside(dragged)))
                result.nodeMade = loadPathBranch(d.text, receiving);
        } else if (reportTarget && dragged && dragged->props[NodeProp::Class].toUpper() == u"REPORT") {
            const QString oldParent = dragged->props[NodeProp::Parent];
            // A report dropped on a report is moved as it is, and the host is told the old and new
            // places; mid(4) drops the first four characters of the old parent's name.
            if (m_model->moveNode(dragged, target)) {
                Q_EMIT onEditHierarchy(QStringLiteral("@Class/") + oldParent.mid(4) +
                                           QStringLiteral("/1/@Class/") + dragged->caption(),
                                       target->caption());
                result.nodeMade = true;
                movedAlready = true;
            }
        } else {
            DroppedNode made = NodeFromDrop(d, &RuleReference::RuleTypeImage);
            bool cancel = false;
            if (made.valid && d.kind == u"QUOR" && target->props[NodeProp::Nodetype] == u"HIERARCHY")
                Q_EMIT onDragDrop(made.props[NodeProp::DblClick], target->props[NodeProp::DblClick], cancel);
            if (made.valid && !cancel) {
                // The key is "KEY_" plus the node count made unique by the model; with 37 nodes it
                // starts as "KEY_37".
                const QString key =
                    m_model->uniqueKey(QStringLiteral("KEY_") + QString::number(m_model->nodeCount()));
                made.props[NodeProp::Name] = key;
                bool ok = true;
                // Dropped text is kept in a scratch file that the node points to; if no file can
                // be written, no node is made.
                if (made.writesText) {
                    const QString file = writeTextRef(key, d.text);
                    ok = !file.isEmpty();
                    made.props[NodeProp::DblClick] = QStringLiteral("FILE:") + file;
                }
                if (ok) {
                    TreeNode *n = m_model->addNode(receiving, made.props);
                    result.newKey = n->key;
                    result.nodeMade = true;
                    if (made.wantsProperties)
                        editProperties(n);
                }
            }
        }
    }
    if (result.nodeMade) {
        m_changed = true;
        if (receiving)
            m_view->expand(m_model->indexOf(receiving));
    }
    result.move = DropMoves(fromThisTree, ctrlHeld, result.nodeMade, draggedProps);
    // A move within the tree: the dragged node leaves its old place.
    if (result.move && !movedAlready && (dragged = m_model->node(draggedKey)) &&
        !(receiving && receiving->isInside(dragged)))
        m_model->removeNode(dragged);
    return result;
}

void quortree::startNodeDrag()
{
    TreeNode *n = currentNode();
    if (!n)
        return;
    auto *mime = new QMimeData;
    mime->setText(dragText(n->key));
    // The key is kept while exec runs, because dragMove and dropOn on this view see only the text;
    // exec returns after the drop, and the key is then cleared.
    m_dragKey = n->key;
    m_hoverKey.clear();
    auto *drag = new QDrag(m_view);
    drag->setMimeData(mime);
    // Only copying is offered; a move inside the tree is done by the drop itself.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    m_dragKey.clear();
}

void quortree::dragMove(QDragMoveEvent *event)
{
    // A drag counts as from this tree when its source is this view.
    const bool own = event->source() == m_view;
    const TreeNode *n = m_model->node(m_view->indexAt(event->position().toPoint()));
    const QString key = n && !n->dummy ? n->key : QString();
    if (canDrop(event->mimeData()->text(), own, own ? m_dragKey : QString(), key)) {
        // The row under the pointer becomes current, to show where the drop would land.
        if (n)
            m_view->setCurrentIndex(m_model->indexOf(n));
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void quortree::dropOn(QDropEvent *event)
{
    const bool own = event->source() == m_view;
    const TreeNode *n = m_model->node(m_view->indexAt(event->position().toPoint()));
    const QString key = n && !n->dummy ? n->key : QString();
    const QString text = event->mimeData()->text();
    // Checked again before dropping; for the same node the host's earlier answer is reused.
    if (!canDrop(text, own, own ? m_dragKey : QString(), key)) {
        event->ignore();
        return;
    }
    drop(text, key, own, own ? m_dragKey : QString(), event->modifiers().testFlag(Qt::ControlModifier));
    // Copy is reported even when the drop moved a node, since the move was done by drop itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Cleared so the next drag asks the host again.
    m_hoverKey.clear();
}

// ---------------------------------------------------------------- preferences and values

QVariantMap quortree::nodeMap(const TreeNode *n) const
{
    QVariantMap map;
    // The node's key comes first, then one entry per property, named by NodePropNames.
    map.insert(QStringLiteral("KEY"), n->key);
    const QStringList &names = NodePropNames();
    for (int i = 0; i < kNodePropCount; ++i)
        map.insert(names.at(i), n->props.values[size_t(i)]);
    return map;
}

QString quortree::GetNodeValue(const QString &theKey, const QString &theValue) const
{
    const TreeNode *n = m_model->node(theKey);
    if (!n)
        return QString();
    // The three report continuation values are kept on the node, not among its properties; names
    // match in any case. An unknown key gives an empty string.
    if (same(theValue, QLatin1String("REPORTNAME")))
        return n->reportName;
    if (same(theValue, QLatin1String("NEXTSTARTKEY")))
        return n->nextStartKey;
    if (same(theValue, QLatin1String("STARTPARMS")))
        return n->startParms;
    return n->props.value(theValue);
}

bool quortree::SetQuorPreference(const QString &thePreference, const QString &theValue)
{
    const QString p = thePreference.trimmed().toUpper();
    if (p == u"DISALLOWDROP") {
        // A one-shot answer for the next host question in canDrop.
        m_disallowDrop = isTrue(theValue);
    } else if (p == u"REPORTNAME") {
        // Used for the next hierarchy opening only.
        m_reportName = theValue;
    } else if (p == u"SAVESETTING") {
        // Only exactly "1" turns it on.
        m_saveSetting = theValue.trimmed() == QLatin1String("1");
    } else if (p == u"ALLOWUPDATES") {
        // Any value but "N", in any case, turns updates on, an empty one included.
        m_allowUpdates = !same(theValue, QLatin1String("N"));
    } else if (p == u"DELETE") {
        // Unlike the Delete menu entry, this removes read-only nodes too.
        if (TreeNode *n = m_model->node(theValue)) {
            m_model->removeNode(n);
            m_changed = true;
        }
    } else if (p == u"EXPANDHIERARCHY") {
        // Both expand preferences turn on whatever value is given.
        m_model->setExpandHierarchy(true);
    } else if (p == u"EXPANDCATEGORY") {
        m_model->setExpandCategory(true);
    } else if (p == u"SETCURRENT") {
        setCurrentKey(theValue);
    } else if (p == u"NODEUPDATE") {
        nodeUpdate(theValue);
    } else if (p == u"RECORDCOUNT") {
        bool ok = false;
        const int n = theValue.trimmed().toInt(&ok);
        // A value that is not a whole number leaves the count as it was.
        if (ok)
            m_recordCount = n;
    } else {
        // An unknown preference is not taken; the caller sees false.
        return false;
    }
    return true;
}

bool quortree::GetQuorPreference(const QString &thePreference, QString &theValue) const
{
    const QString p = thePreference.trimmed().toUpper();
    if (p == u"RECORDCOUNT") {
        theValue = QString::number(m_recordCount);
        return true;
    }
    const TreeNode *n = currentNode();
    if (p == u"CURRENT_TAG") {
        // The whole tree-file line of the current node; empty but still true if no node is
        // current.
        theValue = n ? TreeLine(n->props, m_separator) : QString();
        return true;
    }
    // mid(8) removes "CURRENT_", and the rest must name a node property; for example
    // "CURRENT_CAPTION" gives the caption if CAPTION is a property name.
    if (p.startsWith(QLatin1String("CURRENT_")) && NodePropIndex(p.mid(8)) >= 0) {
        theValue = n ? n->props.value(p.mid(8)) : QString();
        return true;
    }
    return false;
}

void quortree::DisplayHelpTopic(const QString &topic)
{
    if (m_source)
        m_source->ShowHelp(topic);
}

// ---------------------------------------------------------------- icons

QIcon quortree::image(const QString &key) const
{
    // Pictures from LoadIcons come first, matched in any case; otherwise the built-in one is used.
    const auto it = m_images.constFind(key.toUpper());
    return it != m_images.constEnd() ? it.value() : builtInImage(key);
}

bool quortree::hasImage(const QString &key) const
{
    return m_images.contains(key.toUpper()) || builtInKeys().contains(key.toUpper());
}

void quortree::LoadIcons(const QString &image_directory)
{
    m_imageDir = image_directory;
    QString dir = image_directory;
    // A relative folder is taken beside the application, not in the current directory.
    if (QDir::isRelativePath(dir))
        dir = QDir(QCoreApplication::applicationDirPath()).filePath(dir);
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString suffix = file.suffix().toLower();
        if (suffix != u"bmp" && suffix != u"ico" && suffix != u"png")
            continue;
        const QPixmap pixmap(file.filePath());
        if (pixmap.isNull()) {
            qCWarning(lcControls) << "icon not readable:" << file.filePath();
            continue;
        }
        // The key is the file name up to its first dot, upper-cased: "note06.big.png" becomes
        // NOTE06. Files are read in name order, so a later file with the same key replaces an
        // earlier one; earlier images not replaced are kept.
        m_images.insert(file.fileName().section(u'.', 0, 0).toUpper(), QIcon(pixmap));
    }
    // A repaint lets rows pick up the new pictures through the model's icon provider.
    m_view->viewport()->update();
}

// ---------------------------------------------------------------- dialogs and keys

void quortree::showTagListing(TreeNode *n)
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Tag data listing of Node Properties"));
    auto *list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("tagList"));
    list->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    list->setRootIsDecorated(false);
    const QStringList &names = NodePropNames();
    for (int i = 0; i < kNodePropCount; ++i)
        new QTreeWidgetItem(list, {names.at(i), n->props.values[size_t(i)]});
    for (const auto &[name, value] : {std::pair{"REPORTNAME", n->reportName},
                                      {"NEXTSTARTKEY", n->nextStartKey},
                                      {"STARTPARMS", n->startParms}}) {
        // Continuation values are listed only when set.
        if (!value.isEmpty())
            new QTreeWidgetItem(list, {QString::fromLatin1(name), value});
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(420, 320);
    dialog.exec();
}

void quortree::editProperties(TreeNode *n)
{
    // The key is kept, so the node can be found again after the modal dialog.
    const QString key = n->key;
    const QString base = m_filename.isEmpty() ? QDir::currentPath() : QFileInfo(m_filename).absolutePath();
    NodePropertiesForm form(n->props, m_filename, base);
    const QString before = n->props[NodeProp::Class].toUpper();
    bool ok = false;
    // A set m_propertiesEditor replaces the dialog completely.
    if (m_propertiesEditor) {
        ok = m_propertiesEditor(form);
    } else {
        // The dialog offers every loaded picture key plus the built-in ones, sorted, without
        // duplicates.
        QStringList keys = m_images.keys();
        for (const QString &k : builtInKeys()) {
            if (!keys.contains(k))
                keys.append(k);
        }
        std::sort(keys.begin(), keys.end());
        NodePropertiesDialog dialog(form,
                                    {m_filename, m_serverName, QString::number(m_recordCount), keys,
                                     [this](const QString &k) { return image(k); }},
                                    this);
        connect(&dialog, &NodePropertiesDialog::helpRequested, this, &quortree::DisplayHelpTopic);
        connect(&dialog, &NodePropertiesDialog::tagListingRequested, this, [this, key] {
            if (TreeNode *node = m_model->node(key))
                showTagListing(node);
        });
        ok = dialog.exec() == QDialog::Accepted;
    }
    // The dialog may run events: the node is looked up again.
    n = m_model->node(key);
    if (!ok || !form.changed() || !n)
        return;
    NodeProps p = form.props();
    // Name and Parent are kept from the node, so the form can neither rename nor move it.
    p[NodeProp::Name] = n->props[NodeProp::Name];
    p[NodeProp::Parent] = n->props[NodeProp::Parent];
    const QString after = p[NodeProp::Class].toUpper();
    const QString oldExpand = n->props[NodeProp::Expand];
    n->props = p;
    m_model->nodeChanged(n);
    m_changed = true;
    // Only a change to an include folder needs more than the new properties.
    if (after != u"FILEFOLDER")
        return;
    // A folder or report turned into an include folder writes its present contents to the new
    // include path as given, so they are read back from there.
    if (before == u"FOLDER" || before == u"REPORT") {
        // The folder's contents go into the file it now includes.
        QStringList lines;
        for (const NodeProps &tag : m_model->saveTags(n, m_saveSetting))
            lines.append(TreeLine(tag, m_separator));
        if (!WriteTreeFile(p[NodeProp::Expand], lines, m_layout))
            warn(QStringLiteral("Invalid pathname specified for file to write to"), QStringLiteral("Error"));
    } else if (oldExpand == p[NodeProp::Expand]) {
        return;
    }
    // Otherwise the include is marked unread and given a placeholder, so the next opening reads
    // the new file.
    n->props[NodeProp::Option] = WithoutWord(n->props[NodeProp::Option], QLatin1String("Expanded"));
    m_model->removeChildren(n);
    m_view->collapse(m_model->indexOf(n));
    m_model->addDummy(n);
}

bool quortree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Qt's Shift, Control and Alt bits become 1, 2 and 4, so Ctrl+Shift gives 3.
            const int shift = int(key->modifiers() >> 25);
            if (type == QEvent::KeyPress) {
                Q_EMIT KeyDown(key->key(), shift);
                // KeyPress carries the UTF-16 code of the first character typed.
                if (!key->text().isEmpty())
                    Q_EMIT KeyPress(key->text().front().unicode());
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    if (TreeNode *n = currentNode())
                        perform(n, false);
                    // Return and Enter are kept from the view after running the current node, and
                    // are kept even when no node is current.
                    return true;
                }
            } else {
                Q_EMIT KeyUp(key->key(), shift);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
