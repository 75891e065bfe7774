/*
 * Holds the tree shown by the view. A root TreeNode owns its children through unique_ptr; each
 * node caches its row in its parent and its image key, and m_keys maps every non-dummy key to its
 * node so that keys stay unique. Nodes enter through loadNodes (parsed file lines), loadReport
 * (report rows grouped under category folders) or addNode, all through a Batch that holds new
 * nodes detached and signals one insert per receiving parent. A node that can expand but has no
 * children gets a dummy child so the view shows an expander. saveTags walks the tree back into
 * NodeProps for writing, leaving out transient, tagless and Import subtrees.
 */
#include "TreeModel.h"

#include "ControlsLog.h"
#include "ListColumns.h"
#include "lists/ListRoutines.h"
#include "lists/RuleReference.h"
#include "reports/ReportRequests.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace qc {

// Dummy children exist only to show an expander and do not count.
bool TreeNode::hasRealChild() const
{
    return std::any_of(children.begin(), children.end(), [](const auto &c) { return !c->dummy; });
}

// A node counts as inside itself, so moveNode also refuses to move a node under itself.
bool TreeNode::isInside(const TreeNode *ancestor) const
{
    for (const TreeNode *n = this; n; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// New nodes are put together detached and handed to the view once per
// receiving parent.
class TreeModel::Batch
{
public:
    explicit Batch(TreeModel &model) : m_model(model) {}
    ~Batch() { commit(); }

    // A node whose parent was added in this same batch goes straight into that parent, since the
    // view cannot see it yet. Any other node waits in m_pending, and m_order records parents in
    // first-use order so that commit signals them in that order.
    TreeNode *attach(TreeNode *parent, std::unique_ptr<TreeNode> node)
    {
        TreeNode *raw = node.get();
        node->parent = parent;
        if (m_new.contains(parent)) {
            node->row = int(parent->children.size());
            parent->children.push_back(std::move(node));
        } else {
            auto [it, inserted] = m_pending.try_emplace(parent);
            if (inserted)
                m_order.append(parent);
            it->second.push_back(std::move(node));
        }
        // Recording every new node lets deeper descendants of new nodes skip the pending queue
        // too.
        m_new.insert(raw);
        return raw;
    }

    // Sends one beginInsertRows/endInsertRows pair per parent, covering its queued nodes appended
    // after its existing children; for example, a parent with 3 children and 2 queued nodes
    // signals rows 3..4.
    void commit()
    {
        for (TreeNode *parent : std::as_const(m_order)) {
            auto &list = m_pending[parent];
            const int first = int(parent->children.size());
            m_model.beginInsertRows(m_model.indexOf(parent), first, first + int(list.size()) - 1);
            for (auto &n : list) {
                n->row = int(parent->children.size());
                parent->children.push_back(std::move(n));
            }
            m_model.endInsertRows();
        }
        m_order.clear();
        m_pending.clear();
    }

private:
    TreeModel &m_model;
    QSet<TreeNode *> m_new;
    QList<TreeNode *> m_order;
    std::unordered_map<TreeNode *, std::vector<std::unique_ptr<TreeNode>>> m_pending;
};

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<TreeNode>())
{
    // The root has no tag, so saveTags never writes it, and it maps to the invalid index.
    m_root->hasTag = false;
    m_hasImage = [](const QString &) { return false; };
}

TreeModel::~TreeModel() = default;

TreeNode *TreeModel::node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

// Relies on the cached row, so every change to a children vector must renumber the nodes after it.
QModelIndex TreeModel::indexOf(const TreeNode *n) const
{
    if (!n || n == m_root.get())
        return {};
    return createIndex(n->row, 0, const_cast<TreeNode *>(n));
}

// Returns base when it is non-empty and free, else the first free base_N counting from N = 2. For
// example, with A and A_2 taken, A gives A_3; an empty base gives _2 or later.
QString TreeModel::uniqueKey(const QString &base) const
{
    if (!base.isEmpty() && !m_keys.contains(base))
        return base;
    for (int n = 2;; ++n) {
        const QString key = base + u'_' + QString::number(n);
        if (!m_keys.contains(key))
            return key;
    }
}

QString TreeModel::imageFor(const NodeProps &p) const
{
    return NodeImage(p[NodeProp::Icon], p[NodeProp::Class], p[NodeProp::DblClick], m_hasImage);
}

// The key enters m_keys at once, before the view sees the node, so later uniqueKey calls in the
// same load take it into account. The caller takes ownership of the returned pointer.
TreeNode *TreeModel::makeNode(NodeProps props, const QString &key)
{
    auto *n = new TreeNode;
    n->key = key;
    n->image = imageFor(props);
    n->props = std::move(props);
    m_keys.insert(key, n);
    return n;
}

// A node whose Nodetype is exactly HIERARCHY (case-sensitive) gets a dummy only when
// m_expandHierarchy is set; any other node gets one when its Expand property is set.
bool TreeModel::wantsDummy(const NodeProps &p) const
{
    const bool hierarchy = p[NodeProp::Nodetype] == u"HIERARCHY";
    return (!p[NodeProp::Expand].isEmpty() && !hierarchy) || (hierarchy && m_expandHierarchy);
}

TreeModel::LoadResult TreeModel::loadNodes(const QList<NodeProps> &nodes, TreeNode *under,
                                           const LoadOptions &options)
{
    LoadResult result;
    TreeNode *target = under ? under : m_root.get();
    // Stale dummies under the target are removed first, walking backwards because removeNode
    // renumbers the later siblings.
    for (size_t i = target->children.size(); i-- > 0;) {
        if (target->children[i]->dummy)
            removeNode(target->children[i].get());
    }
    // Import is applied to every node when the options ask for it or when the target itself
    // carries the Import word.
    const bool importAll =
        options.import || HasWord(target->props[NodeProp::Option], QLatin1String("Import"));
    // made maps names as written in the input to the nodes created, so children still find parents
    // that were renamed; skipped holds names that made no node.
    QHash<QString, TreeNode *> made;
    QSet<QString> skipped;
    QList<TreeNode *> wantDummy;
    Batch batch(*this);
    int line = 0;
    for (NodeProps p : nodes) {
        ++line;
        const QString name = p[NodeProp::Name];
        const QString parentName = p[NodeProp::Parent];
        // A node that names itself as parent goes to the root, and a parent created earlier in
        // this load is used. A parent whose node was skipped ends the load with missingParent. Any
        // other parent name, empty or unknown, falls back to the target, so a child listed before
        // its parent lands under the target.
        TreeNode *parent = target;
        if (!parentName.isEmpty() && parentName == name)
            parent = m_root.get();
        else if (made.contains(parentName))
            parent = made.value(parentName);
        else if (skipped.contains(parentName))
            parent = nullptr;
        if (!parent) {
            result.missingParent = parentName;
            break;
        }
        // Keys are unique: a name already in the tree makes no second node.
        QString key = name;
        // An unnamed node gets KEY_ plus its 1-based position in the list, made unique.
        if (key.isEmpty()) {
            key = uniqueKey(QStringLiteral("KEY_") + QString::number(line));
        } else if (m_keys.contains(key)) {
            if (!options.renameTaken) {
                qCDebug(lcControls) << "tree node skipped, its key is in use:" << key;
                skipped.insert(name);
                continue;
            }
            key = uniqueKey(key);
        }
        // The tag names the node and its parent as the tree knows them, so a save reads back alike.
        p[NodeProp::Name] = key;
        if (parent != m_root.get())
            p[NodeProp::Parent] = parent->key;
        else if (parentName != name)
            p[NodeProp::Parent].clear();
        if (options.clearImport) {
            // Removes every occurrence of the word, not just the first.
            while (HasWord(p[NodeProp::Option], QLatin1String("Import")))
                p[NodeProp::Option] = WithoutWord(p[NodeProp::Option], QLatin1String("Import"));
        }
        // The word is prefixed with nothing in between; for example, option 1 becomes Import1.
        if (importAll)
            p[NodeProp::Option] = HasWord(p[NodeProp::Option], QLatin1String("Import"))
                                      ? p[NodeProp::Option]
                                      : QStringLiteral("Import") + p[NodeProp::Option];
        // Decided, and the option copied, before p is moved into the node.
        const bool dummy = wantsDummy(p);
        const QString option = p[NodeProp::Option];
        TreeNode *n = batch.attach(parent, std::unique_ptr<TreeNode>(makeNode(std::move(p), key)));
        n->transient = options.transient;
        if (!name.isEmpty())
            made.insert(name, n);
        ++result.added;
        // A node to expand gets no dummy here; SORTED nodes are handed back to the caller in
        // result.sort.
        if (option.contains(u'1'))
            result.expand.append(n);
        else if (dummy)
            wantDummy.append(n);
        if (HasWord(option, QLatin1String("SORTED")))
            result.sort.append(n);
    }
    // Dummies are added before the batch commits, and only where no child arrived during this
    // load.
    addDummies(batch, wantDummy);
    return result;
}

TreeModel::LoadResult TreeModel::loadReport(const ReportCollection &report, TreeNode *target,
                                            qsizetype firstRow)
{
    LoadResult result;
    TreeNode *base = target ? target : m_root.get();
    // As in loadNodes, stale dummies under the base go first, walking backwards.
    for (size_t i = base->children.size(); i-- > 0;) {
        if (base->children[i]->dummy)
            removeNode(base->children[i].get());
    }
    // Column names are matched trimmed and in upper case; a repeated name keeps its first
    // position.
    const QStringList names = SplitList(report.value(QStringLiteral("COLUMNLIST")));
    QHash<QString, int> column;
    for (int i = 0; i < names.size(); ++i) {
        const QString upper = names.at(i).trimmed().toUpper();
        if (!column.contains(upper))
            column.insert(upper, i);
    }
    // Where each property's column is, found once for all rows.
    const auto find = [&](const char *name) { return column.value(QString::fromLatin1(name).toUpper(), -1); };
    // Each member holds a 0-based column, or -1 when the report has no such column.
    struct
    {
        int name, parent, option, expand, method, class_, caption, description, memo, tooltip, dblclick,
            doubleclick, icon, nodetype;
        int category[6], categoryKey[6];
        bool anyCategory = false;
    } at{find("Name"),
         find("Parent"),
         find("Option"),
         find("Expand"),
         find("Method"),
         find("Class"),
         find("Caption"),
         find("Description"),
         find("Memo"),
         find("Tooltip"),
         find("DblClick"),
         find("DoubleClick"),
         find("Icon"),
         find("Nodetype"),
         {},
         {}};
    for (int level = 0; level < 6; ++level) {
        at.category[level] = find(QStringLiteral("Category%1").arg(level + 1).toLatin1().constData());
        at.categoryKey[level] = find(QStringLiteral("Category%1Key").arg(level + 1).toLatin1().constData());
        at.anyCategory = at.anyCategory || at.category[level] >= 0;
    }
    // KEYLOCATION and DBLCLICKLOCATION are 1-based column numbers; absent or non-numeric text
    // gives 0, which means none.
    const int keyLocation = report.value(QStringLiteral("KEYLOCATION")).trimmed().toInt();
    const int dblLocation = report.value(QStringLiteral("DBLCLICKLOCATION")).trimmed().toInt();
    // The view name is the second item of the echoed command string and is passed to built
    // double-click actions.
    const QString view = ParseCommandEcho(report.value(QStringLiteral("COMMANDSTRING"))).value(1);

    QList<TreeNode *> wantDummy;
    Batch batch(*this);
    const QList<QString> &rows = report.rows();
    // A negative firstRow counts as 0.
    for (qsizetype r = qMax<qsizetype>(firstRow, 0); r < rows.size(); ++r) {
        const QStringList fields = RowFields(rows.at(r));
        // get yields empty text for an absent column or for a row too short to reach it; first
        // returns the first non-empty value of several columns.
        const auto get = [&](int column) { return column < 0 ? QString() : fields.value(column); };
        const auto first = [&](std::initializer_list<int> list) {
            for (const int column : list) {
                QString v = get(column);
                if (!v.isEmpty())
                    return v;
            }
            return QString();
        };
        NodeProps p;
        const QString name = get(at.name);
        p[NodeProp::Name] = name;
        p[NodeProp::Parent] = get(at.parent);
        p[NodeProp::Option] = get(at.option);
        // Expand comes from the Expand column, else from Method, passed through GquaCommand.
        p[NodeProp::Expand] = GquaCommand(first({at.expand, at.method}));
        p[NodeProp::Class] = get(at.class_);
        p[NodeProp::Caption] = first({at.caption, at.name, at.description, at.memo});
        p[NodeProp::Tooltip] = first({at.tooltip, at.description, at.name});
        QString action = first({at.dblclick, at.doubleclick});
        // With no named action column, the value at the 1-based DBLCLICKLOCATION column is used.
        if (action.isEmpty() && dblLocation > 0)
            action = fields.value(dblLocation - 1);
        p[NodeProp::Icon] = get(at.icon);
        p[NodeProp::Nodetype] = get(at.nodetype);
        // A row with no action and no class gets an action built from its key column: the KEY
        // column when present (0-based index plus one), else KEYLOCATION. For example, KEY at
        // index 2 gives 3; with neither, the value is 0 and no action is built.
        if (action.isEmpty() && p[NodeProp::Class].isEmpty()) {
            const int keyColumn = column.value(QStringLiteral("KEY"), keyLocation - 1) + 1;
            if (keyColumn > 0)
                action = QStringLiteral("QUOR:") + BuildDoubleClickAction(rows.at(r), view, 0, keyColumn);
        }
        // The class is the type of the action read as a reference, with a QUOR: prefix added when
        // the action lacks one.
        if (p[NodeProp::Class].isEmpty() && !action.isEmpty()) {
            const QString withPrefix = action.startsWith(QLatin1String("QUOR:"), Qt::CaseInsensitive)
                                           ? action
                                           : QStringLiteral("QUOR:") + action;
            p[NodeProp::Class] = RuleReference::ReadReference(withPrefix).type;
        }
        p[NodeProp::DblClick] = action;
        for (QString &v : p.values)
            v = TreeSafeText(v);
        // Classes rejected here are not reported, unlike in ParseTreeText.
        NormaliseNode(p);

        // The chain of category folders the row hangs under.
        TreeNode *parent = base;
        QString path = base->key;
        // Levels with an empty category are skipped and add nothing to the path. For example, base
        // key R with Category1 A and Category3 C gives folder keys CATEGORY:R/A and
        // CATEGORY:R/A/C, unless category key columns supply the keys.
        for (int level = 1; at.anyCategory && level <= 6; ++level) {
            const QString category = TreeSafeText(get(at.category[level - 1]));
            if (category.isEmpty())
                continue;
            QString catKey = TreeSafeText(get(at.categoryKey[level - 1]));
            path += u'/' + category;
            if (catKey.isEmpty())
                catKey = QStringLiteral("CATEGORY:") + path;
            // A folder with this key anywhere in the tree is reused, so rows and repeated loads
            // share folders; new folders are transient and never saved.
            TreeNode *folder = m_keys.value(catKey);
            if (!folder) {
                NodeProps f;
                f[NodeProp::Name] = catKey;
                f[NodeProp::Parent] = parent->key;
                f[NodeProp::Option] = m_expandCategory ? QStringLiteral("1") : QStringLiteral("0");
                f[NodeProp::Class] = QStringLiteral("FOLDER");
                f[NodeProp::Caption] = category;
                f[NodeProp::Nodetype] = QStringLiteral("FOLDER");
                folder = batch.attach(parent, std::unique_ptr<TreeNode>(makeNode(f, catKey)));
                folder->transient = true;
                if (m_expandCategory)
                    result.expand.append(folder);
            }
            parent = folder;
        }
        // A Parent that names the base or a node under it overrides the category folder; a
        // self-reference or a node elsewhere is ignored.
        if (!p[NodeProp::Parent].isEmpty() && p[NodeProp::Parent] != name) {
            if (TreeNode *named = m_keys.value(p[NodeProp::Parent]); named && named->isInside(base))
                parent = named;
        }
        // Unnamed rows get KEY_ plus their 1-based row number, a taken name gets a _N suffix, and
        // Name is rewritten to match the key.
        const QString key =
            uniqueKey(name.isEmpty() ? QStringLiteral("KEY_") + QString::number(r + 1) : name);
        if (name.isEmpty() || key != name)
            p[NodeProp::Name] = key;
        const bool dummy = wantsDummy(p);
        const QString option = p[NodeProp::Option];
        TreeNode *n = batch.attach(parent, std::unique_ptr<TreeNode>(makeNode(std::move(p), key)));
        // Report nodes are always transient, so saveTags leaves them out.
        n->transient = true;
        ++result.added;
        if (option.contains(u'1'))
            result.expand.append(n);
        else if (dummy)
            wantDummy.append(n);
    }
    addDummies(batch, wantDummy);
    return result;
}

// Cleans the props with TreeSafeText and replaces an empty or taken Name with a unique KEY_ plus
// nodeCount(). Parent is set to the receiving node's key, or left empty under the root. The batch
// commits as the function returns, so the returned node is already in the tree and known to the
// view.
TreeNode *TreeModel::addNode(TreeNode *parent, NodeProps props)
{
    TreeNode *p = parent ? parent : m_root.get();
    for (QString &v : props.values)
        v = TreeSafeText(v);
    QString key = props[NodeProp::Name];
    if (key.isEmpty() || m_keys.contains(key))
        key = uniqueKey(QStringLiteral("KEY_") + QString::number(nodeCount()));
    props[NodeProp::Name] = key;
    props[NodeProp::Parent] = p == m_root.get() ? QString() : p->key;
    Batch batch(*this);
    return batch.attach(p, std::unique_ptr<TreeNode>(makeNode(std::move(props), key)));
}

namespace {

// Dummy keys never enter m_keys, and a dummy has no tag, so it is never saved.
std::unique_ptr<TreeNode> dummyFor(const TreeNode *n)
{
    auto d = std::make_unique<TreeNode>();
    d->key = n->key + QStringLiteral("DUMMYCHILD");
    d->dummy = true;
    d->hasTag = false;
    return d;
}

} // namespace

void TreeModel::addDummies(Batch &batch, const QList<TreeNode *> &nodes)
{
    // Only nodes that got no children of their own in the same load.
    for (TreeNode *n : nodes) {
        if (n->children.empty())
            batch.attach(n, dummyFor(n));
    }
}

// Does nothing for a null node or for a node that already has children, dummy or real.
void TreeModel::addDummy(TreeNode *n)
{
    if (!n || !n->children.empty())
        return;
    Batch batch(*this);
    batch.attach(n, dummyFor(n));
}

// Clears keys for the whole subtree; an entry is erased only while it still points to this node,
// so a key now held by another node survives.
void TreeModel::forgetKeys(TreeNode *n)
{
    if (!n->dummy) {
        const auto it = m_keys.find(n->key);
        if (it != m_keys.end() && it.value() == n)
            m_keys.erase(it);
    }
    for (auto &c : n->children)
        forgetKeys(c.get());
}

void TreeModel::renumber(TreeNode *parent, size_t from)
{
    for (size_t i = from; i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
}

// Erasing the owning unique_ptr destroys the whole subtree, so n and its descendants must not be
// used afterwards. Later siblings are renumbered before endRemoveRows, so indexes the view builds
// then are correct.
void TreeModel::removeNode(TreeNode *n)
{
    if (!n || n == m_root.get())
        return;
    TreeNode *parent = n->parent;
    const int row = n->row;
    beginRemoveRows(indexOf(parent), row, row);
    forgetKeys(n);
    parent->children.erase(parent->children.begin() + row);
    renumber(parent, size_t(row));
    endRemoveRows();
}

// A null node means the root; the keys of the removed subtrees are dropped with them.
void TreeModel::removeChildren(TreeNode *n)
{
    TreeNode *p = n ? n : m_root.get();
    if (p->children.empty())
        return;
    beginRemoveRows(indexOf(p), 0, int(p->children.size()) - 1);
    for (auto &c : p->children)
        forgetKeys(c.get());
    p->children.clear();
    endRemoveRows();
}

// Moves n to the end of the new parent's children (null means the root) and rewrites its Parent
// property. It refuses the root, a move into n itself or one of its descendants, and a move the
// view rejects. A move to the same parent changes nothing and reports success.
bool TreeModel::moveNode(TreeNode *n, TreeNode *newParent)
{
    TreeNode *to = newParent ? newParent : m_root.get();
    if (!n || n == m_root.get() || to->isInside(n))
        return false;
    TreeNode *from = n->parent;
    if (from == to)
        return true;
    const int row = n->row;
    const int dest = int(to->children.size());
    if (!beginMoveRows(indexOf(from), row, row, indexOf(to), dest))
        return false;
    std::unique_ptr<TreeNode> owned = std::move(from->children[size_t(row)]);
    from->children.erase(from->children.begin() + row);
    renumber(from, size_t(row));
    owned->parent = to;
    owned->row = dest;
    owned->props[NodeProp::Parent] = to == m_root.get() ? QString() : to->key;
    to->children.push_back(std::move(owned));
    endMoveRows();
    return true;
}

// Sorts case-insensitively by caption with a stable sort, so equal captions keep their order.
void TreeModel::sortChildren(TreeNode *n)
{
    TreeNode *p = n ? n : m_root.get();
    if (p->children.size() < 2)
        return;
    const QModelIndex parentIndex = indexOf(p);
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)});
    // Persistent indexes carry node pointers, so after the sort each one is rebuilt from its
    // node's new row; indexes outside this parent keep their rows.
    const QModelIndexList before = persistentIndexList();
    std::stable_sort(p->children.begin(), p->children.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->caption(), b->caption(), Qt::CaseInsensitive) < 0;
    });
    renumber(p, 0);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before) {
        auto *child = static_cast<TreeNode *>(i.internalPointer());
        after.append(createIndex(child->row, i.column(), child));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({QPersistentModelIndex(parentIndex)});
}

// Keys go with the nodes; the root itself stays.
void TreeModel::clear()
{
    beginResetModel();
    m_root->children.clear();
    m_keys.clear();
    endResetModel();
}

// Call after changing a node's props: the image key is recomputed before the view is told.
void TreeModel::nodeChanged(TreeNode *n)
{
    if (!n || n == m_root.get())
        return;
    n->image = imageFor(n->props);
    const QModelIndex i = indexOf(n);
    Q_EMIT dataChanged(i, i);
}

// Collects tags depth-first, each parent before its children, starting from the children of from
// (null means the root), or from from itself when includeFrom is set. A node that has no tag, is
// transient or carries Import is left out together with its whole subtree.
QList<NodeProps> TreeModel::saveTags(const TreeNode *from, bool saveSetting, bool includeFrom) const
{
    QList<NodeProps> out;
    const std::function<void(const TreeNode *)> walk = [&](const TreeNode *n) {
        if (!n->hasTag || n->transient || HasWord(n->props[NodeProp::Option], QLatin1String("Import")))
            return;
        NodeProps p = n->props;
        // The option is rewritten to 1 only when saveSetting is set and the node is expanded, else
        // to 0, with SORTED kept; other option words are dropped.
        QString option = saveSetting && n->expanded ? QStringLiteral("1") : QStringLiteral("0");
        if (HasWord(n->props[NodeProp::Option], QLatin1String("SORTED")))
            option += QStringLiteral("SORTED");
        p[NodeProp::Option] = option;
        out.append(p);
        for (const auto &c : n->children)
            walk(c.get());
    };
    const TreeNode *start = from ? from : m_root.get();
    if (includeFrom && start != m_root.get()) {
        walk(start);
    } else {
        for (const auto &c : start->children)
            walk(c.get());
    }
    return out;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 exists; an out-of-range row gives the invalid index.
    const TreeNode *p = parent.isValid() ? node(parent) : m_root.get();
    if (column != 0 || row < 0 || size_t(row) >= p->children.size())
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex TreeModel::parent(const QModelIndex &child) const
{
    const TreeNode *n = node(child);
    // Top-level nodes report the invalid index as parent, matching indexOf for the root.
    if (!n || !n->parent || n->parent == m_root.get())
        return {};
    return createIndex(n->parent->row, 0, n->parent);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    const TreeNode *p = parent.isValid() ? node(parent) : m_root.get();
    return int(p->children.size());
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// A dummy child counts, so a node with only a dummy still shows an expander.
bool TreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    const TreeNode *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->caption();
    case Qt::ToolTipRole:
        return n->props[NodeProp::Tooltip].isEmpty() ? QVariant() : QVariant(n->props[NodeProp::Tooltip]);
    case Qt::DecorationRole:
        // The icon comes from m_icon by image key; dummies show none, and so does every node when
        // no icon provider is set.
        return n->dummy || !m_icon ? QVariant() : QVariant(m_icon(n->image));
    default:
        return {};
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the root, which only accepts drops.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

} // namespace qc
