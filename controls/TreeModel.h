#pragma once

#include "TreeRules.h"
#include "reports/ReportCollection.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qc {

// One node of the hierarchy tree. Its tag (props) holds the ten properties;
// the key is unique in the tree.
struct TreeNode
{
    QString key;
    QString image;
    NodeProps props;
    bool hasTag = true;
    // The empty child that gives a node its expand sign.
    bool dummy = false;
    // Made from a report: the host sends it again, so it is not saved.
    bool transient = false;
    bool expanded = false;
    // The report that filled this folder.
    QString reportName, nextStartKey, startParms;

    TreeNode *parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    int row = 0;

    QString caption() const { return props[NodeProp::Caption]; }
    bool hasRealChild() const;
    bool isInside(const TreeNode *ancestor) const;
};

// The tree under the control's view: nodes by key, loading from hierarchy
// files and report collections in batches (one insertion per receiving
// parent, so 100 000 nodes cost one notification), moving, sorting,
// removing and the lines a save writes. Needs no window.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    // Picture of a node: key -> icon, and whether the image list has a key.
    void setIconProvider(std::function<QIcon(const QString &key)> icon) { m_icon = std::move(icon); }
    void setImageCheck(std::function<bool(const QString &key)> has) { m_hasImage = std::move(has); }
    // "EXPANDHIERARCHY": hierarchy nodes get an expand sign.
    void setExpandHierarchy(bool on) { m_expandHierarchy = on; }
    bool expandHierarchy() const { return m_expandHierarchy; }
    void setExpandCategory(bool on) { m_expandCategory = on; }

    TreeNode *root() const { return m_root.get(); }
    TreeNode *node(const QString &key) const { return m_keys.value(key); }
    TreeNode *node(const QModelIndex &index) const;
    QModelIndex indexOf(const TreeNode *node) const;
    int nodeCount() const { return int(m_keys.size()); }
    // A key not in use: base, else base + "_" + n.
    QString uniqueKey(const QString &base) const;

    struct LoadResult
    {
        int added = 0;
        // Set when loading stopped at a node whose parent does not exist.
        QString missingParent;
        // Nodes whose option asks them to be shown expanded.
        QList<TreeNode *> expand;
        QList<TreeNode *> sort;
    };
    struct LoadOptions
    {
        // "Import" goes into each node's option (an include file's nodes).
        bool import = false;
        // A name already in use gets a key of its own instead of being skipped (a dropped branch).
        bool renameTaken = false;
        // "Import" taken out of each node's option.
        bool clearImport = false;
        // The host's nodes: not saved.
        bool transient = false;
    };
    // Nodes of a hierarchy file under `under` (nullptr: the top level).
    LoadResult loadNodes(const QList<NodeProps> &nodes, TreeNode *under, const LoadOptions &options);
    // The report's rows from firstRow (0-based) as nodes under target (nullptr: the top level).
    LoadResult loadReport(const ReportCollection &report, TreeNode *target, qsizetype firstRow = 0);
    // A node made by the operator or a drop; its key is set when it has none.
    TreeNode *addNode(TreeNode *parent, NodeProps props);

    void removeNode(TreeNode *node);
    void removeChildren(TreeNode *node);
    // Adds the empty child that makes a node expandable.
    void addDummy(TreeNode *node);
    // False when newParent lies inside node (a loop).
    bool moveNode(TreeNode *node, TreeNode *newParent);
    void sortChildren(TreeNode *node);
    void clear();
    // After props changed: caption, picture and tip shown again.
    void nodeChanged(TreeNode *node);
    QString imageFor(const NodeProps &p) const;

    // What SaveFile writes: one tag a node in tree order, without dummies,
    // report nodes and "Import" branches; options "1"/"0" and "SORTED".
    QList<NodeProps> saveTags(const TreeNode *from, bool saveSetting, bool includeFrom = false) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    class Batch;
    TreeNode *makeNode(NodeProps props, const QString &key);
    void forgetKeys(TreeNode *node);
    void renumber(TreeNode *parent, size_t from);
    bool wantsDummy(const NodeProps &p) const;
    void addDummies(Batch &batch, const QList<TreeNode *> &nodes);

    std::unique_ptr<TreeNode> m_root;
    QHash<QString, TreeNode *> m_keys;
    std::function<QIcon(const QString &)> m_icon;
    std::function<bool(const QString &)> m_hasImage;
    bool m_expandHierarchy = false;
    bool m_expandCategory = false;
};

} // namespace qc
