#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Rules of the hierarchy tree that need no window: the ten node properties,
// classes and node types, the actions nodes carry, pictures, what a
// double-click does, which report fills a node, how dropped text reads and
// what node it makes, and where a drag may be dropped.
namespace qc {

enum class NodeProp
{
    Name,
    Parent,
    Option,
    Expand,
    Class,
    Caption,
    Tooltip,
    DblClick,
    Icon,
    Nodetype
};
constexpr int kNodePropCount = 10;

// "Name", "Parent", ... "Nodetype": the tag's order and a hierarchy file's default header.
const QStringList &NodePropNames();
// The property's index for a name in any case; -1 for none.
int NodePropIndex(const QString &name);

// A node's tag: its ten properties.
struct NodeProps
{
    std::array<QString, kNodePropCount> values;

    QString &operator[](NodeProp p) { return values[size_t(p)]; }
    const QString &operator[](NodeProp p) const { return values[size_t(p)]; }
    bool operator==(const NodeProps &) const = default;
    // A value by property name ("" for a name that is none of the ten).
    QString value(const QString &name) const;
    bool setValue(const QString &name, const QString &value);
};

// Texts that go into a tree file line: line breaks and the field separator
// would end or split the line, other control characters are noise.
QString TreeSafeText(QString text);

bool HasWord(const QString &text, QLatin1String word);
// Option flags: "SORTED" added once, or its first occurrence removed.
QString WithWord(const QString &option, QLatin1String word);
QString WithoutWord(const QString &option, QLatin1String word);

// FOLDER, IMPORTFOLDER, SHORTCUT, HIERARCHY, or "" for a class without one.
QString NodeTypeOfClass(const QString &cls);
bool IsFolderType(const QString &nodeType);

// The class a node read from a file or report ends up with.
QString NormaliseClass(const QString &cls, const QString &action, const QString &expand);
// The action of a SHORTCUT or HIERARCHY node; legal false (action unchanged)
// for a class that is no tree class.
QString NormaliseAction(const QString &cls, const QString &action, bool *legal);
// Reading a node: class, option, node type, action and expand normalised.
// Returns the class when it is no tree class (its warning), else "".
QString NormaliseNode(NodeProps &p);
// "GQUA:" commands use "|" between their parts.
QString GquaCommand(const QString &command);

// The picture key of a node: its own icon when the image list has it (or its
// upper-cased form), else the class's default, else "SHORTCUT".
QString NodeImage(const QString &icon, const QString &cls, const QString &action,
                  const std::function<bool(const QString &key)> &hasImage);

// What performing a node's action raises.
struct NodeCommand
{
    enum class Kind
    {
        None,
        Quor,
        Html,
        File,
        Unknown
    };
    Kind kind = Kind::None;
    QString text;
};
// Double-click or "Do" (update false), "Update" (update true).
NodeCommand PerformNode(const NodeProps &p, bool update);

// The report that fills a hierarchy node when its container names none.
QString DefaultHierarchyReport(const QString &action);

// A dropped text read as kind, the text proper and the caption after its last separator.
struct DropText
{
    QString kind;
    QString text;
    QString caption;
};
DropText ParseDropText(const QString &dropped);
// The steps before a drop onto a node: an "action.quor?" link becomes a
// "QUOR:" reference, trailing "|" go.
void PrepareNodeDrop(DropText &drop);

// The node a drop makes; valid false when it makes none.
struct DroppedNode
{
    bool valid = false;
    NodeProps props;
    // A plain text: it goes into a text file whose name becomes the action.
    bool writesText = false;
    // HELP, HTTP and FILE nodes without a caption of their own.
    bool wantsProperties = false;
};
DroppedNode NodeFromDrop(const DropText &drop,
                         const std::function<QString(const QString &ruleType)> &ruleImage);

// The dragged text of a node that is not a folder (the text of a "TEXTREF"
// file is read by the caller), and of a YHITREE report folder.
QString NodeDragText(const NodeProps &p);
QString YhitreeReference(const NodeProps &p);

// Where a drag may be dropped.
struct HoverCase
{
    bool allowUpdates = true;
    bool fromThisTree = false;
    QString text;          // the dragged text
    NodeProps dragged;     // the dragged node, from this tree
    bool overNode = false; // else empty space
    NodeProps target;      // the node under the pointer
    bool targetIsDragged = false;
    bool targetInsideDragged = false;
};
enum class HoverAnswer
{
    Refuse,
    Allow,
    AskContainer // a HIERARCHY node: onDragOver decides
};
HoverAnswer HoverRule(const HoverCase &c);
// onDragOver's sourceURL: the dragged node's action, or an outside text up to its separator.
QString DragSourceUrl(const HoverCase &c);

// The drop effect reported to the drag source: true for move.
bool DropMoves(bool fromThisTree, bool ctrlHeld, bool nodeMade, const NodeProps &dragged);

} // namespace qc
