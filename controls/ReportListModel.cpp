/*
 * A table model over report rows kept as whole strings in load order, with shown columns mapping
 * view columns to fields inside a row. m_order maps display rows to load positions and is unused
 * while m_identity holds. m_inverse maps back the other way and is rebuilt lazily. Sorting runs
 * inline for small lists and on a worker thread otherwise. A ticket, a row generation and a shared
 * cancel flag let superseded results be dropped and stale ones redone. Each row's icon comes from
 * a per-row key, a list-wide key, a type field, an icon field or the default, in that precedence.
 */
#include "ReportListModel.h"

#include <QFutureWatcher>
#include <QMimeData>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace qc {

ReportListModel::ReportListModel(QObject *parent) : QAbstractTableModel(parent) {}

ReportListModel::~ReportListModel()
{
    // A running worker holds its own copy of the rows; it only has to stop.
    if (m_sortCancel)
        m_sortCancel->store(true);
}

void ReportListModel::rowsChanged()
{
    // The generation lets a finishing background sort see that rows changed while it ran. It also
    // invalidates the inverse order.
    ++m_generation;
    m_inverseValid = false;
}

void ReportListModel::setColumns(const QList<ListColumn> &columns)
{
    // The running sort is cancelled first, so its result can never be applied to the new columns.
    // cancelSort also emits sortFinished when a sort was running.
    cancelSort();
    beginResetModel();
    ++m_generation;
    m_rows.clear();
    m_order.clear();
    m_identity = true;
    m_rowIcons.clear();
    m_allIcon.clear();
    m_inverseValid = false;
    m_columns = columns;
    m_shown.clear();
    // m_shown holds the indices of shown columns in column order. With columns [A shown, B hidden,
    // C shown], view column 1 is C.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).shown)
            m_shown.append(int(i));
    }
    endResetModel();
}

const ListColumn *ReportListModel::shownColumn(int viewColumn) const
{
    if (viewColumn < 0 || viewColumn >= m_shown.size())
        return nullptr;
    return &m_columns.at(m_shown.at(viewColumn));
}

int ReportListModel::viewColumnOfField(int field) const
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_columns.at(m_shown.at(i)).field == field)
            return int(i);
    }
    return -1;
}

void ReportListModel::clear()
{
    // Besides emptying the model, this turns file mode off and zeroes the field numbers, so tag
    // and iconKey fall back to their plain paths.
    setColumns({});
    m_fileMode = false;
    m_keyField = m_dblclickField = m_iconField = m_hackField = 0;
}

void ReportListModel::appendRows(const QList<QString> &rows, qsizetype first, qsizetype last)
{
    // last is clamped to the list size. For example, with 10 rows, first 4 and last 20 insert 6
    // rows; an empty or inverted range inserts nothing.
    last = std::min(last, rows.size());
    if (first >= last)
        return;
    const qsizetype start = m_rows.size();
    beginInsertRows(QModelIndex(), int(start), int(start + (last - first) - 1));
    if (start == 0 && first == 0 && last == rows.size())
        m_rows = rows; // the collection's own list: shared until either side changes
    else
        m_rows.append(rows.sliced(first, last - first));
    // New rows go to the end of the display order.
    if (!m_identity) {
        m_order.reserve(m_rows.size());
        for (qsizetype i = start; i < m_rows.size(); ++i)
            m_order.append(qint32(i));
    }
    rowsChanged();
    endInsertRows();
}

void ReportListModel::appendRow(const QString &row)
{
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
    if (!m_identity)
        m_order.append(qint32(m_rows.size()));
    m_rows.append(row);
    rowsChanged();
    endInsertRows();
}

void ReportListModel::removeDisplayRow(int displayRow)
{
    // The number of display rows equals the number of rows, so one bound covers both.
    if (displayRow < 0 || displayRow >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), displayRow, displayRow);
    // In load order the display order stays the load order.
    const qint32 gone = m_identity ? displayRow : m_order.takeAt(displayRow);
    m_rows.removeAt(gone);
    for (qint32 &pos : m_order) {
        if (pos > gone)
            --pos;
    }
    QHash<qsizetype, QString> icons;
    for (auto it = m_rowIcons.cbegin(); it != m_rowIcons.cend(); ++it) {
        if (it.key() != gone)
            icons.insert(it.key() > gone ? it.key() - 1 : it.key(), it.value());
    }
    m_rowIcons = icons;
    rowsChanged();
    endRemoveRows();
}

// drop is asked once per load position. When nothing is dropped, the model stays untouched and no
// reset is emitted.
void ReportListModel::removeRows(const std::function<bool(qsizetype loadPos)> &drop)
{
    // New load positions of the rows kept (-1: dropped).
    QList<qint32> newPos(m_rows.size(), -1);
    QList<QString> kept;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!drop(i)) {
            newPos[i] = qint32(kept.size());
            kept.append(m_rows.at(i));
        }
    }
    if (kept.size() == m_rows.size())
        return;
    beginResetModel();
    if (!m_identity) {
        QList<qint32> order;
        order.reserve(kept.size());
        // Kept rows stay in their display order, renumbered to their new load positions.
        for (const qint32 pos : std::as_const(m_order)) {
            if (newPos.at(pos) >= 0)
                order.append(newPos.at(pos));
        }
        m_order = order;
    }
    QHash<qsizetype, QString> icons;
    for (auto it = m_rowIcons.cbegin(); it != m_rowIcons.cend(); ++it) {
        if (newPos.at(it.key()) >= 0)
            icons.insert(newPos.at(it.key()), it.value());
    }
    m_rowIcons = icons;
    m_rows = kept;
    rowsChanged();
    endResetModel();
}

qsizetype ReportListModel::loadPosition(int displayRow) const
{
    if (displayRow < 0 || displayRow >= m_rows.size())
        return -1;
    return m_identity ? displayRow : m_order.at(displayRow);
}

void ReportListModel::rebuildInverse() const
{
    // For example, order [2,0,1] gives inverse [1,2,0]. The inverse stays valid until rowsChanged
    // or applyOrder clears the flag.
    m_inverse.resize(m_order.size());
    for (qsizetype i = 0; i < m_order.size(); ++i)
        m_inverse[m_order.at(i)] = qint32(i);
    m_inverseValid = true;
}

int ReportListModel::displayRow(qsizetype loadPos) const
{
    if (loadPos < 0 || loadPos >= m_rows.size())
        return -1;
    if (m_identity)
        return int(loadPos);
    if (!m_inverseValid)
        rebuildInverse();
    return m_inverse.at(loadPos);
}

const QString &ReportListModel::rowString(qsizetype loadPos) const
{
    // An out-of-range position gets a reference to a static empty string, so the returned
    // reference never dangles.
    static const QString none;
    return loadPos >= 0 && loadPos < m_rows.size() ? m_rows.at(loadPos) : none;
}

QString ReportListModel::field(qsizetype loadPos, int field) const
{
    return RowField(rowString(loadPos), field).toString();
}

QString ReportListModel::shownValue(int displayRow, int viewColumn) const
{
    const ListColumn *column = shownColumn(viewColumn);
    if (!column)
        return {};
    return field(loadPosition(displayRow), column->field);
}

QString ReportListModel::itemText(int displayRow) const
{
    // The item text is the first shown column's value.
    return shownValue(displayRow, 0);
}

void ReportListModel::sortByColumn(int viewColumn, Qt::SortOrder order)
{
    const ListColumn *column = shownColumn(viewColumn);
    if (!column)
        return;
    // The column's format decides how values compare; descending order reverses it.
    startSort({column->field, SortTypeOfFormat(column->format), order == Qt::DescendingOrder});
}

void ReportListModel::cancelSort()
{
    // sortFinished is emitted only when a background sort was running, that is, when the ticket
    // was non-zero.
    if (m_sortCancel)
        m_sortCancel->store(true);
    m_sortCancel.reset();
    if (m_sortTicket == 0)
        return;
    m_sortTicket = 0;
    Q_EMIT sortFinished();
}

void ReportListModel::startSort(const SortRequest &request)
{
    // A newer sort supersedes the running one.
    if (m_sortCancel)
        m_sortCancel->store(true);
    m_sortCancel.reset();
    // Lists up to the threshold are sorted inline. With 0 or 1 rows the order is left as is, but
    // sortFinished is still emitted. Zeroing the ticket makes any worker still running drop its
    // result.
    if (m_rows.size() <= m_backgroundThreshold) {
        if (m_rows.size() >= 2)
            applyOrder(SortedOrder(m_rows, request.field, request.type, request.descending));
        m_sortTicket = 0;
        Q_EMIT sortFinished();
        return;
    }
    // sortStarted is emitted once for a chain of superseding sorts, and sortFinished once at its
    // end.
    const bool wasRunning = m_sortTicket != 0;
    const quint64 ticket = ++m_lastTicket;
    m_sortTicket = ticket;
    const quint64 generation = m_generation;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_sortCancel = cancel;
    // The worker gets its own copy of the list (the row strings are shared).
    const QList<QString> rows = m_rows;
    auto *watcher = new QFutureWatcher<QList<qint32>>(this);
    // Progress is forwarded only while this ticket is the current one.
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, ticket](int percent) {
        if (ticket == m_sortTicket)
            Q_EMIT sortProgress(percent);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, generation, request] {
        watcher->deleteLater();
        if (ticket != m_sortTicket)
            return; // superseded or dropped
        const QFuture<QList<qint32>> future = watcher->future();
        // A changed generation, or a worker that stored no result, restarts the same request on
        // the rows as they are now. For example, rows appended during the sort trigger one more
        // sort.
        if (generation != m_generation || future.resultCount() == 0) {
            // Rows came or went meanwhile: sort what is there now.
            startSort(request);
            return;
        }
        m_sortTicket = 0;
        m_sortCancel.reset();
        applyOrder(future.result());
        Q_EMIT sortFinished();
    });
    watcher->setFuture(QtConcurrent::run([rows, request, cancel](QPromise<QList<qint32>> &promise) {
        promise.setProgressRange(0, 100);
        // The worker checks the cancel flag, and stores no result when cancelled.
        QList<qint32> order = SortedOrder(rows, request.field, request.type, request.descending, cancel.get(),
                                          [&promise](int percent) { promise.setProgressValue(percent); });
        if (!cancel->load())
            promise.addResult(std::move(order));
    }));
    if (!wasRunning)
        Q_EMIT sortStarted();
}

void ReportListModel::applyOrder(const QList<qint32> &order)
{
    // An order whose size does not match the current rows is ignored.
    if (order.size() != m_rows.size())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are captured as load positions before the order changes, then mapped to
    // their new display rows, so selections and the current item follow their rows.
    const QModelIndexList persistent = persistentIndexList();
    QList<qsizetype> persistentRows;
    persistentRows.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        persistentRows.append(loadPosition(index.row()));

    m_order = order;
    m_identity = false;
    m_inverseValid = false;

    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved.append(index(displayRow(persistentRows.at(i)), persistent.at(i).column()));
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ReportListModel::setFileFields(int keyField, int dblclickField)
{
    m_fileMode = true;
    m_keyField = keyField;
    m_dblclickField = dblclickField;
}

QString ReportListModel::tag(qsizetype loadPos) const
{
    // Outside file mode, the tag is the whole row string. In file mode it is "KEY:" plus the key
    // field, followed by the separator and "DBLCLICK:" plus that field when a double-click field
    // is set. For example, "KEY:A7", then the separator, then "DBLCLICK:x".
    if (!m_fileMode)
        return rowString(loadPos);
    QString tag = QStringLiteral("KEY:") + field(loadPos, m_keyField);
    if (m_dblclickField > 0)
        tag += kFieldSeparator + QStringLiteral("DBLCLICK:") + field(loadPos, m_dblclickField);
    return tag;
}

void ReportListModel::setIconFields(int iconField, int hackField)
{
    m_iconField = iconField;
    m_hackField = hackField;
    // Only column 0 carries icons, so only its decorations are refreshed.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size() - 1), 0), {Qt::DecorationRole});
}

void ReportListModel::setAllIcons(const QString &key)
{
    m_allIcon = key;
    // A list-wide icon also discards every per-row override.
    m_rowIcons.clear();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size() - 1), 0), {Qt::DecorationRole});
}

void ReportListModel::setRowIcon(qsizetype loadPos, const QString &key)
{
    if (loadPos < 0 || loadPos >= m_rows.size())
        return;
    m_rowIcons.insert(loadPos, key);
    const int row = displayRow(loadPos);
    // Only the row's current display position is refreshed.
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

QString ReportListModel::IconForType(const QString &type)
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("MSG"), QStringLiteral("MAIL12")},
        {QStringLiteral("IENT"), QStringLiteral("ITEM")},
        {QStringLiteral("ITAG"), QStringLiteral("CLIP06")},
        {QStringLiteral("IUPD"), QStringLiteral("OPENFOLD")},
        {QStringLiteral("ITRA"), QStringLiteral("KEY06")},
        {QStringLiteral("MCHA"), QStringLiteral("MISC03")},
        {QStringLiteral("EATT"), QStringLiteral("MAIL")},
        {QStringLiteral("ICPY"), QStringLiteral("ITEM")},
        {QStringLiteral("IATT"), QStringLiteral("NOTE06")},
        {QStringLiteral("CGEN"), QStringLiteral("REPORT")},
        {QStringLiteral("IDUP"), QStringLiteral("SHORTCUT")},
    };
    // The lookup trims and upper-cases the type, so " msg" gives "MAIL12". Unknown types get
    // "QUORSYS".
    return icons.value(type.trimmed().toUpper(), QStringLiteral("QUORSYS"));
}

QString ReportListModel::iconKey(qsizetype loadPos) const
{
    if (const auto it = m_rowIcons.constFind(loadPos); it != m_rowIcons.cend())
        return *it;
    if (!m_allIcon.isEmpty())
        return m_allIcon;
    // A field number of 0 means unset, so that field source is skipped.
    if (m_hackField > 0)
        return IconForType(field(loadPos, m_hackField));
    if (m_iconField > 0)
        return field(loadPos, m_iconField).trimmed().toUpper();
    return m_defaultIcon;
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ReportListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give no data.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownValue(index.row(), index.column());
    case Qt::DecorationRole: {
        if (index.column() != 0 || !m_iconProvider)
            return {};
        const QString key = iconKey(loadPosition(index.row()));
        if (key.isEmpty())
            return {};
        const QIcon icon = m_iconProvider(key);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::TextAlignmentRole:
        // Cells take the alignment of their column header.
        return headerData(index.column(), Qt::Horizontal, role);
    default:
        return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const ListColumn *column = orientation == Qt::Horizontal ? shownColumn(section) : nullptr;
    if (!column)
        return {};
    if (role == Qt::DisplayRole)
        return column->name;
    if (role == Qt::TextAlignmentRole) {
        // The item text is always left-aligned.
        const QString j = column->justification.trimmed().toUpper();
        Qt::Alignment a = Qt::AlignLeft;
        // Justification "R" aligns right and "C" centres; any other value stays left.
        if (section > 0 && j == QLatin1String("R"))
            a = Qt::AlignRight;
        else if (section > 0 && j == QLatin1String("C"))
            a = Qt::AlignHCenter;
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ReportListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain"), QStringLiteral("text/rtf")};
}

QMimeData *ReportListModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty() || !m_mimeProvider)
        return nullptr;
    // Only the first index's display row is passed to the provider. Without a provider, no drag
    // data is made.
    return m_mimeProvider(indexes.constFirst().row());
}

} // namespace qc
