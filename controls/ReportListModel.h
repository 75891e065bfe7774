#pragma once

#include "ListColumns.h"
#include "ListSort.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace qc {

// The rows of the report list as the view sees them. Rows are kept as the row
// strings they arrived as, in load order (shared with the report collection, so
// a row costs its string and a few bytes of order); cells are cut out of a row
// only when they are shown. The display order is a permutation of the load
// positions, so sorting moves indexes, never rows, and the tag order (load
// position -> display row) is its inverse.
//
// Positions here are 0-based: displayRow is a view row, loadPos a load position.
//
// Sorting: a list of up to backgroundSortThreshold() rows is sorted at once;
// a longer one on a worker thread over a copy of the rows (the strings are
// shared, never changed), while the view keeps the old order and shows the
// progress. A newer sort supersedes a running one; when rows were added or
// removed while a sort ran, it starts again on the rows as they are then, so
// the order applied always covers every row.
class ReportListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using IconProvider = std::function<QIcon(const QString &key)>;
    using MimeProvider = std::function<QMimeData *(int displayRow)>;

    explicit ReportListModel(QObject *parent = nullptr);
    ~ReportListModel() override;

    // Clears rows and columns and sets the columns; shown ones become view columns.
    void setColumns(const QList<ListColumn> &columns);
    const QList<ListColumn> &columns() const { return m_columns; }
    // Indexes into columns() of the view's columns, in order.
    const QList<int> &shownColumns() const { return m_shown; }
    const ListColumn *shownColumn(int viewColumn) const;
    // The view column showing a field, or -1.
    int viewColumnOfField(int field) const;
    // Removes rows and columns.
    void clear();

    // Appends rows[first..last) (shared, not copied) after the rows there.
    void appendRows(const QList<QString> &rows, qsizetype first, qsizetype last);
    void appendRow(const QString &row);
    void removeDisplayRow(int displayRow);
    // Removes every row for which drop(loadPos) is true, in one step.
    void removeRows(const std::function<bool(qsizetype loadPos)> &drop);
    // The rows in load order (shared).
    const QList<QString> &rows() const { return m_rows; }

    qsizetype loadCount() const { return m_rows.size(); }
    qsizetype loadPosition(int displayRow) const;
    int displayRow(qsizetype loadPos) const;
    const QString &rowString(qsizetype loadPos) const;
    QString field(qsizetype loadPos, int field) const;
    // The text of a view cell; column 0 is the item text.
    QString shownValue(int displayRow, int viewColumn) const;
    QString itemText(int displayRow) const;

    // Sorts by a view column, typed by the column's format (text sorts ignore
    // case); equal values keep their load order. Finishes at once or later
    // (sortFinished either way).
    void sortByColumn(int viewColumn, Qt::SortOrder order);
    bool sorting() const { return m_sortTicket != 0; }
    void setBackgroundSortThreshold(qsizetype rows) { m_backgroundThreshold = rows; }
    qsizetype backgroundSortThreshold() const { return m_backgroundThreshold; }

    // Rows of a list file keep their key and double-click action in fields
    // of their own; the tag of such a row is "KEY:" + key [+ separator +
    // "DBLCLICK:" + action]. In report mode the tag is the row string.
    void setFileFields(int keyField, int dblclickField);
    bool fileMode() const { return m_fileMode; }
    QString tag(qsizetype loadPos) const;

    // Icons: a row's own key (SETICON), else the key for all rows (SETICONS),
    // else the "HACKICONS" field's type, else the icon field (trimmed, upper
    // case), else the default key. A key the provider does not know is no icon.
    void setIconProvider(IconProvider provider) { m_iconProvider = std::move(provider); }
    void setIconFields(int iconField, int hackField);
    void setDefaultIcon(const QString &key) { m_defaultIcon = key; }
    void setAllIcons(const QString &key);
    void setRowIcon(qsizetype loadPos, const QString &key);
    QString iconKey(qsizetype loadPos) const;
    static QString IconForType(const QString &type);

    void setMimeProvider(MimeProvider provider) { m_mimeProvider = std::move(provider); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

Q_SIGNALS:
    void sortStarted();
    void sortProgress(int percent);
    // The new order is in place, or the sort was dropped (the list was cleared).
    void sortFinished();

private:
    struct SortRequest
    {
        int field = 0;
        SortType type = SortType::Text;
        bool descending = false;
    };
    void rebuildInverse() const;
    void rowsChanged();
    void startSort(const SortRequest &request);
    void cancelSort();
    void applyOrder(const QList<qint32> &order);

    QList<ListColumn> m_columns;
    QList<int> m_shown;
    QList<QString> m_rows;           // load order
    QList<qint32> m_order;           // display row -> load position, unless in load order
    bool m_identity = true;          // the display order is the load order (m_order empty)
    mutable QList<qint32> m_inverse; // load position -> display row, rebuilt on demand
    mutable bool m_inverseValid = false;
    bool m_fileMode = false;
    int m_keyField = 0;
    int m_dblclickField = 0;
    int m_iconField = 0;
    int m_hackField = 0;
    QString m_defaultIcon;
    QString m_allIcon;
    QHash<qsizetype, QString> m_rowIcons;
    IconProvider m_iconProvider;
    MimeProvider m_mimeProvider;

    qsizetype m_backgroundThreshold = 50000;
    quint64 m_generation = 0; // counts changes of the rows
    quint64 m_sortTicket = 0; // the running background sort; 0: none
    quint64 m_lastTicket = 0;
    std::shared_ptr<std::atomic<bool>> m_sortCancel;
};

} // namespace qc
