#pragma once

#include "ListColumns.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

namespace qc {

// The rows of the report list as the view sees them. Rows are kept as the row
// strings they arrived as, in load order (shared with the report collection, so
// a row costs its string and a few bytes of order); cells are cut out of a row
// only when they are shown. The display order is a permutation of the load
// positions, so sorting moves indexes, never rows, and the tag order (load
// position -> display row) is its inverse.
//
// Positions here are 0-based: displayRow is a view row, loadPos a load position.
class ReportListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using IconProvider = std::function<QIcon(const QString &key)>;
    using MimeProvider = std::function<QMimeData *(int displayRow)>;

    explicit ReportListModel(QObject *parent = nullptr);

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

    qsizetype loadCount() const { return m_rows.size(); }
    qsizetype loadPosition(int displayRow) const;
    int displayRow(qsizetype loadPos) const;
    const QString &rowString(qsizetype loadPos) const;
    QString field(qsizetype loadPos, int field) const;
    // The text of a view cell; column 0 is the item text.
    QString shownValue(int displayRow, int viewColumn) const;
    QString itemText(int displayRow) const;

    // Plain text sort (case-insensitive, stable) of a view column.
    void sortByColumn(int viewColumn, Qt::SortOrder order);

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

private:
    void rebuildInverse() const;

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
};

} // namespace qc
