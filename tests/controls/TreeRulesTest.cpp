// The hierarchy tree's window-free rules as case tables: classes and actions
// of nodes read from files, what a double-click raises, the node a drop
// makes, and where a drag may be dropped.
#include "TreeRules.h"
#include "TreeFile.h"
#include "lists/RuleReference.h"

#include <gtest/gtest.h>

using namespace qc;

namespace {

// X is the character these cases put between a dropped reference and its caption, and between the
// fields of a tree file line. ParseDropText and DragSourceUrl split on it, and the drop test
// checks that no node value keeps it.
const QChar X(0x81);

// Converts from UTF-8 so the case tables can hold plain C string literals.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a node as a tree file would hold it: class, double-click action, expand, option and node
// type come from the arguments, and a fixed caption is added so every case has one. The hover and
// drop tables change the option to "Import0" for imported branches and set the node type for
// folders, reports and hierarchy nodes.
NodeProps props(const char *cls, const char *action, const char *expand = "", const char *option = "0",
                const char *nodetype = "")
{
    NodeProps p;
    p[NodeProp::Class] = s(cls);
    p[NodeProp::DblClick] = s(action);
    p[NodeProp::Expand] = s(expand);
    p[NodeProp::Option] = s(option);
    p[NodeProp::Nodetype] = s(nodetype);
    p[NodeProp::Caption] = QStringLiteral("Caption");
    return p;
}

// Each case runs a raw class, action and expand through NormaliseNode and expects the class, node
// type, action and expand it settles on. For example, a FOLDER whose expand is gqua:sales/open
// becomes class REPORT with type IMPORTFOLDER, and its expand becomes GQUA|SALES/OPEN: the prefix
// colon turns into a bar and the text is upper-cased.
TEST(TreeRulesTest, NodesReadFromFilesGetTheirClassTypeAndAction)
{
    struct Case
    {
        const char *name;
        const char *cls, *action, *expand;
        // These are the values expected after normalisation; an empty string means the property
        // must come out empty.
        const char *wantClass, *wantType, *wantAction, *wantExpand;
    };
    // Folders, include files and unknown classes take their class from the expand: a GQUA report,
    // a ydbtable (kept in its own case) or a .ptr file. Shortcuts are classed by their action's
    // prefix, and a bare command gains QUOR:. Hierarchy classes get review actions: IUPD and MCHA
    // both become QUOR:IDIS, and an operator name SMITH becomes QUOR:RULE|R|GOPERPRO|SMITH.
    const Case cases[] = {
        {"folder", "folder", "", "", "FOLDER", "FOLDER", "", ""},
        {"folder with a report", "FOLDER", "", "gqua:sales/open", "REPORT", "IMPORTFOLDER", "",
         "GQUA|SALES/OPEN"},
        {"folder with a table", "FOLDER", "", "ydbtable x", "YDBTABLE", "IMPORTFOLDER", "", "ydbtable x"},
        {"folder with a file", "FOLDER", "", "sub.ptr", "FILEFOLDER", "IMPORTFOLDER", "", "sub.ptr"},
        {"include file", "Include File", "", "a.ptr", "FILEFOLDER", "IMPORTFOLDER", "", "a.ptr"},
        {"shortcut to a file", "SHORTCUT", "FILE:/tmp/a.txt", "", "FILE", "SHORTCUT", "FILE:/tmp/a.txt", ""},
        {"shortcut to help", "SHORTCUT", "HELP:x.chm?a", "", "HELP", "SHORTCUT", "HELP:x.chm?a", ""},
        {"shortcut to the web", "SHORTCUT", "http://host/a", "", "HTTP", "SHORTCUT", "http://host/a", ""},
        {"shortcut to a rule", "SHORTCUT", "quor:rule|r|gclass|k1", "", "RULE", "SHORTCUT",
         "QUOR:RULE|R|GCLASS|K1", ""},
        {"bare command shortcut", "SHORTCUT", "MAIN", "", "QUOR", "SHORTCUT", "QUOR:MAIN", ""},
        {"message", "MESSAGE", "EUPD|M1", "", "EMAIL", "SHORTCUT", "QUOR:EDIS|M1", ""},
        {"unknown class, no expand", "WIDGET", "MAIN", "", "QUOR", "SHORTCUT", "QUOR:MAIN", ""},
        {"unknown class with expand", "WIDGET", "", "GQUA:A/B", "REPORT", "IMPORTFOLDER", "", "GQUA|A/B"},
        {"rule naming no rule", "RULE", "QUOR:MAIN", "", "QUOR", "SHORTCUT", "QUOR:MAIN", ""},
        {"item update becomes review", "ITEM", "IUPD|W-1", "", "ITEM", "HIERARCHY", "QUOR:IDIS|W-1", ""},
        {"item moved", "ITEM", "MCHA|W-1", "", "ITEM", "HIERARCHY", "QUOR:IDIS|W-1", ""},
        {"operator", "GOPERPRO", "SMITH", "", "GOPERPRO", "HIERARCHY", "QUOR:RULE|R|GOPERPRO|SMITH", ""},
        {"point kept", "POINT", "QUOR:RULE|R|GPOINT|P12", "", "POINT", "HIERARCHY", "QUOR:RULE|R|GPOINT|P12",
         ""},
        {"web address without scheme", "HTTP", "host/a", "", "HTTP", "SHORTCUT", "HTTP://host/a", ""},
        {"file without prefix", "FILE", "/tmp/a", "", "FILE", "SHORTCUT", "FILE:/tmp/a", ""},
        {"unknown keeps its action", "UNKNOWN", "quor:self|gparty|acme", "", "UNKNOWN", "HIERARCHY",
         "QUOR:SELF|GPARTY|ACME", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeProps p = props(c.cls, c.action, c.expand);
        // None of these nodes makes NormaliseNode return anything, so the return value is expected
        // empty.
        EXPECT_TRUE(NormaliseNode(p).isEmpty());
        EXPECT_EQ(p[NodeProp::Class], s(c.wantClass));
        EXPECT_EQ(p[NodeProp::Nodetype], s(c.wantType));
        EXPECT_EQ(p[NodeProp::DblClick], s(c.wantAction));
        EXPECT_EQ(p[NodeProp::Expand], s(c.wantExpand));
        // Read again, a normalised node stays as it is: a saved file reads back alike.
        NodeProps again = p;
        // A second pass must change nothing, and this is checked against the whole property set,
        // not only the four fields compared above.
        NormaliseNode(again);
        EXPECT_EQ(again, p);
    }
}

// A QUOR:SELF action appends SELF to the option exactly once. "0" becomes "0SELF", and a second
// pass leaves it as it is, so reading a saved node again does not stack the mark.
TEST(TreeRulesTest, SelfReferenceMarksTheOptionOnce)
{
    NodeProps p = props("UNKNOWN", "QUOR:SELF|GPARTY|ACME");
    NormaliseNode(p);
    NormaliseNode(p);
    EXPECT_EQ(p[NodeProp::Option], QStringLiteral("0SELF"));
}

// PerformNode turns a node and the update flag into a command kind and text. For Quor commands the
// QUOR: prefix is stripped, and with update set the review verb becomes its update form: IDIS
// becomes IUPD, EDIS becomes EUPD, and RULE|R becomes RULE|U.
TEST(TreeRulesTest, DoubleClickAndUpdateRaiseByClass)
{
    using K = NodeCommand::Kind;
    struct Case
    {
        const char *name;
        NodeProps p;
        bool update;
        K kind;
        const char *text;
    };
    // A SELF action is handled only with the 0SELF option, and gets REVIEW or UPDATE appended.
    // HTTP and FILE keep their whole text, with kinds Html and File, whatever the update flag.
    // HELP and FOLDER come back as Unknown with their text untouched. An empty action gives None
    // with an empty text.
    const Case cases[] = {
        {"item review", props("ITEM", "QUOR:IDIS|W-1"), false, K::Quor, "IDIS|W-1"},
        {"item update", props("ITEM", "QUOR:IDIS|W-1"), true, K::Quor, "IUPD|W-1"},
        {"mail update", props("EMAIL", "QUOR:EDIS|M-1"), true, K::Quor, "EUPD|M-1"},
        {"rule update", props("RULE", "QUOR:RULE|R|GCLASS|K"), true, K::Quor, "RULE|U|GCLASS|K"},
        {"point review", props("POINT", "QUOR:RULE|R|GPOINT|P1"), false, K::Quor, "RULE|R|GPOINT|P1"},
        {"web page", props("HTTP", "HTTP://host/a"), false, K::Html, "HTTP://host/a"},
        {"file", props("FILE", "FILE:/tmp/a.txt"), true, K::File, "FILE:/tmp/a.txt"},
        {"help is no class of its own here", props("HELP", "HELP:x?y"), false, K::Unknown, "HELP:x?y"},
        {"folder", props("FOLDER", "x"), false, K::Unknown, "x"},
        {"self review", props("UNKNOWN", "QUOR:SELF|GPARTY|ACME", "", "0SELF"), false, K::Quor,
         "SELF|GPARTY|ACME|REVIEW"},
        {"self update", props("UNKNOWN", "QUOR:SELF|GPARTY|ACME", "", "0SELF"), true, K::Quor,
         "SELF|GPARTY|ACME|UPDATE"},
        {"no action", props("QUOR", ""), false, K::None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const NodeCommand command = PerformNode(c.p, c.update);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.text, s(c.text));
    }
}

// DefaultHierarchyReport maps a hierarchy action to the report its node expands into. An item key
// goes upper-cased into a GDOO command (w-1001 becomes W-1001), and points and operators go into
// GQUA reports named by their class. An action of no hierarchy type gives an empty string.
TEST(TreeRulesTest, HierarchyNodesAskForTheReportOfTheirType)
{
    EXPECT_EQ(DefaultHierarchyReport(QStringLiteral("QUOR:IDIS|w-1001")),
              QStringLiteral("GDOO|@GUTLINT|W-1001"));
    EXPECT_EQ(DefaultHierarchyReport(QStringLiteral("QUOR:RULE|R|GPOINT|P1")),
              QStringLiteral("GQUA:GPOINT/@POINTHIER1|P1"));
    EXPECT_EQ(DefaultHierarchyReport(QStringLiteral("QUOR:RULE|R|GOPERPRO|SMITH")),
              QStringLiteral("GQUA:GOPERPRO/@OPERHIER1|SMITH"));
    EXPECT_EQ(DefaultHierarchyReport(QStringLiteral("QUOR:MAIN")), QString());
    // GquaCommand only turns the colon after GQUA into a bar; the rest of the text is kept.
    EXPECT_EQ(GquaCommand(QStringLiteral("GQUA:GPOINT/@POINTHIER1|P1")),
              QStringLiteral("GQUA|GPOINT/@POINTHIER1|P1"));
}

// NodeImage first tries the node's own icon name upper-cased, then a picture for its class, taking
// each only if has accepts the key. An unknown icon "missing" on an ITEM falls back to ITEM; RULE
// maps to WORKFLOW, EMAIL to SHORTCUT and REPORT to FOLDER.
TEST(TreeRulesTest, ImagesFallBackToTheClassPicture)
{
    // These four keys count as present images, and any other key is treated as missing.
    const auto has = [](const QString &key) {
        return QStringList{"FOLDER", "ITEM", "WORKFLOW", "MYICON"}.contains(key);
    };
    EXPECT_EQ(NodeImage(QStringLiteral("myicon"), QStringLiteral("ITEM"), {}, has), QStringLiteral("MYICON"));
    EXPECT_EQ(NodeImage(QStringLiteral("missing"), QStringLiteral("ITEM"), {}, has), QStringLiteral("ITEM"));
    EXPECT_EQ(NodeImage({}, QStringLiteral("RULE"), QStringLiteral("QUOR:RULE|R|GCLASS|K"), has),
              QStringLiteral("WORKFLOW"));
    EXPECT_EQ(NodeImage({}, QStringLiteral("EMAIL"), {}, has), QStringLiteral("SHORTCUT"));
    EXPECT_EQ(NodeImage({}, QStringLiteral("REPORT"), {}, has), QStringLiteral("FOLDER"));
}

// Each dropped text passes through ParseDropText, PrepareNodeDrop and NodeFromDrop in that order,
// and the case gives the node expected, or valid false when no node is made. writesText is
// expected only for plain text, which becomes a FILE node with icon CLIP06 and no action.
// wantsProperties is expected only for help, web and file links.
TEST(TreeRulesTest, DroppedTextsMakeTheirNodes)
{
    struct Case
    {
        const char *name;
        QString dropped;
        bool valid;
        const char *cls, *caption, *action, *icon;
        bool writesText, wantsProperties;
    };
    // These are thirty characters; the caption keeps the first twenty and adds "...", giving
    // abcdefghijklmnopqrst....
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
    // References are settled as in NormaliseNode: MCHA and EUPD become the IDIS and EDIS review
    // actions, a point's RULE|X becomes RULE|R, and a page link holding |IDIS|W-5 after the ?
    // becomes an item. A caption is built from a class word and the key unless text after X
    // supplies one. An empty text or a bare "QUOR:" makes no node.
    const Case cases[] = {
        {"item reference", s("QUOR:MCHA|W-1001"), true, "ITEM", "Item: W-1001", "QUOR:IDIS|W-1001", "ITEM",
         false, false},
        {"item with caption", s("QUOR:IDIS|W-7") + X + s("Seven"), true, "ITEM", "Seven", "QUOR:IDIS|W-7",
         "ITEM", false, false},
        {"mail", s("QUOR:EUPD|M-1"), true, "EMAIL", "Email: M-1", "QUOR:EDIS|M-1", "MAIL", false, false},
        {"operator", s("QUOR:RULE|R|GOPERPRO|SMITH"), true, "GOPERPRO", "Operator: SMITH",
         "QUOR:RULE|R|GOPERPRO|SMITH", "OPERATOR", false, false},
        {"point", s("QUOR:RULE|X|GPOINT|P12"), true, "POINT", "Point: P12", "QUOR:RULE|R|GPOINT|P12",
         "POINT04", false, false},
        {"rule", s("QUOR:RULE|R|GCACHE|K9"), true, "RULE", "gcache: K9", "QUOR:RULE|R|GCACHE|K9", "SYSTEMS",
         false, false},
        {"command", s("QUOR:HELP|TOPIC"), true, "QUOR", "Command: HELP", "QUOR:HELP|TOPIC", "Tag", false,
         false},
        {"self record", s("QUOR:SELF|GPARTY|ACME"), true, "UNKNOWN", "GPARTY record : ACME",
         "QUOR:SELF|GPARTY|ACME", "SHORTCUT", false, false},
        {"page link", s("http://host/action.quor?|IDIS|W-5|||"), true, "ITEM", "Item: W-5", "QUOR:IDIS|W-5",
         "ITEM", false, false},
        {"help", s("HELP:x.chm?/a.htm"), true, "HELP", "/a.htm", "HELP:x.chm?/a.htm", "DEFAULT", false, true},
        {"web page", s("HTTP://host/dir/page.htm"), true, "HTTP", "page.htm", "HTTP://host/dir/page.htm",
         "SHORTCUT", false, true},
        {"file", s("FILE:/home/op/notes.txt"), true, "FILE", "notes.txt", "FILE:/home/op/notes.txt", "CLIP06",
         false, true},
        {"caption only", X + s("Just a name"), true, "QUOR", "Just a name", "", "SHORTCUT", false, false},
        {"nothing", QString(), false, "", "", "", "", false, false},
        {"plain text of 30", thirty, true, "FILE", "abcdefghijklmnopqrst...", "", "CLIP06", true, false},
        {"text with line breaks", s("line one\nline two"), true, "FILE", "line one line two", "", "CLIP06",
         true, false},
        {"bare reference", s("QUOR:"), false, "", "", "", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DropText d = ParseDropText(c.dropped);
        PrepareNodeDrop(d);
        // The icon lookup for rule references is passed in as a function; the rule case expects
        // SYSTEMS from it for GCACHE.
        const DroppedNode n = NodeFromDrop(d, &RuleReference::RuleTypeImage);
        // ASSERT ends the whole test on a validity mismatch, so no later check reads a node that
        // should not exist.
        ASSERT_EQ(n.valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(n.props[NodeProp::Class], s(c.cls));
        EXPECT_EQ(n.props[NodeProp::Caption], s(c.caption));
        EXPECT_EQ(n.props[NodeProp::DblClick], s(c.action));
        EXPECT_EQ(n.props[NodeProp::Icon], s(c.icon));
        EXPECT_EQ(n.writesText, c.writesText);
        EXPECT_EQ(n.wantsProperties, c.wantsProperties);
        // No property of a made node may keep a line break or X; the line-break case expects "line
        // one line two", with a space in place of the break.
        for (const QString &v : n.props.values)
            EXPECT_FALSE(v.contains(u'\n') || v.contains(X)) << qPrintable(v);
    }
}

// HoverRule answers Refuse, Allow or AskContainer for a drag described by HoverCase. With updates
// off, every case refuses. On empty space, only outside paths and the tree's own folders are
// allowed. Over a node, folders accept text, while shortcuts, report folders, imported folders,
// the dragged node itself and its descendants refuse. Hierarchy nodes leave the answer to the
// container.
TEST(TreeRulesTest, HoverRules)
{
    using A = HoverAnswer;
    const NodeProps folder = props("FOLDER", "", "", "0", "FOLDER");
    const NodeProps item = props("ITEM", "QUOR:IDIS|W-1", "", "0", "HIERARCHY");
    const NodeProps shortcut = props("QUOR", "QUOR:MAIN", "", "0", "SHORTCUT");
    const NodeProps report = props("REPORT", "", "GQUA|A/B", "0", "IMPORTFOLDER");
    // This differs from folder only in its Import0 option, and that alone turns a text drop onto
    // it into a refusal.
    const NodeProps imported = props("FOLDER", "", "", "Import0", "FOLDER");
    struct Case
    {
        const char *name;
        bool allowUpdates, fromThisTree;
        const char *text;
        NodeProps dragged;
        bool overNode;
        NodeProps target;
        bool targetIsDragged, targetInsideDragged;
        A answer;
    };
    // An empty NodeProps stands for "no dragged node" when the drag comes from outside, and for
    // "no target" when overNode is false.
    const Case cases[] = {
        {"updates off", false, false, "PATH:/a", {}, true, folder, false, false, A::Refuse},
        {"outside path on empty space", true, false, "PATH:/a.ptr", {}, false, {}, false, false, A::Allow},
        {"outside text on empty space", true, false, "hello", {}, false, {}, false, false, A::Refuse},
        {"own folder on empty space", true, true, "PATH:/d", folder, false, {}, false, false, A::Allow},
        {"own shortcut on empty space",
         true,
         true,
         "QUOR:MAIN",
         shortcut,
         false,
         {},
         false,
         false,
         A::Refuse},
        {"own item on empty space", true, true, "QUOR:IDIS|W-1", item, false, {}, false, false, A::Refuse},
        {"text onto a folder", true, false, "hello", {}, true, folder, false, false, A::Allow},
        {"onto itself", true, true, "PATH:/d", folder, true, folder, true, false, A::Refuse},
        {"onto its own descendant", true, true, "PATH:/d", folder, true, folder, false, true, A::Refuse},
        {"onto a shortcut", true, false, "hello", {}, true, shortcut, false, false, A::Refuse},
        {"onto a report folder", true, false, "hello", {}, true, report, false, false, A::Refuse},
        {"onto an imported folder", true, false, "hello", {}, true, imported, false, false, A::Refuse},
        {"onto a hierarchy node",
         true,
         false,
         "QUOR:IDIS|W-2",
         {},
         true,
         item,
         false,
         false,
         A::AskContainer},
        {"own item onto another", true, true, "QUOR:IDIS|W-1", item, true, item, false, false,
         A::AskContainer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HoverCase h;
        h.allowUpdates = c.allowUpdates;
        h.fromThisTree = c.fromThisTree;
        h.text = s(c.text);
        h.dragged = c.dragged;
        h.overNode = c.overNode;
        h.target = c.target;
        h.targetIsDragged = c.targetIsDragged;
        h.targetInsideDragged = c.targetInsideDragged;
        EXPECT_EQ(HoverRule(h), c.answer);
    }
    // The container is asked with the dragged node's action, or an outside text up to its separator.
    HoverCase own;
    // A drag from this tree is named by the dragged node's double-click action, here
    // QUOR:IDIS|W-1.
    own.fromThisTree = true;
    own.dragged = item;
    EXPECT_EQ(DragSourceUrl(own), QStringLiteral("QUOR:IDIS|W-1"));
    HoverCase outside;
    // Outside text is cut at X, so the caption Nine is dropped from the name.
    outside.text = QStringLiteral("QUOR:IDIS|W-9") + X + QStringLiteral("Nine");
    EXPECT_EQ(DragSourceUrl(outside), QStringLiteral("QUOR:IDIS|W-9"));
}

// DropMoves decides between move and copy. In these cases a drop moves only when it comes from
// this tree, Ctrl is not held, a node was made, and the dragged node is not from an imported
// branch.
TEST(TreeRulesTest, DropEffect)
{
    const NodeProps plain = props("QUOR", "QUOR:MAIN");
    const NodeProps imported = props("QUOR", "QUOR:MAIN", "", "Import0");
    struct Case
    {
        const char *name;
        bool fromThisTree, ctrl, made;
        NodeProps dragged;
        bool move;
    };
    const Case cases[] = {
        {"inside the tree", true, false, true, plain, true},
        {"Ctrl held", true, true, true, plain, false},
        {"from outside", false, false, true, {}, false},
        {"no node made", true, false, false, plain, false},
        {"out of an imported branch", true, false, true, imported, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DropMoves(c.fromThisTree, c.ctrl, c.made, c.dragged), c.move);
    }
}

// ParseTreeText reads one node per line, and each line's first character is its field separator
// (X, or ~ in the fourth case). A header line starting with ^ sets the field order; Method in the
// header feeds the expand. Parsed nodes are normalised, so FOLDER with GQUA:X/Y comes out as
// REPORT with expand GQUA|X/Y.
TEST(TreeRulesTest, FileLinesWithAndWithoutHeader)
{
    struct Case
    {
        const char *name;
        QString text;
        const char *name0, *parent0, *caption0, *expand0, *cls0;
    };
    // In the default order, X A X X 0 X X FOLDER X Alpha splits into "", A, "", 0, "", FOLDER,
    // Alpha: the name is A, the parent is empty, the class is FOLDER and the caption is Alpha. A
    // line cut after the parent gets no caption or expand and the class QUOR, and a trailing \r\n
    // is not kept in the caption.
    const Case cases[] = {
        {"default order", X + s("A") + X + X + s("0") + X + X + s("FOLDER") + X + s("Alpha"), "A", "",
         "Alpha", "", "FOLDER"},
        {"header in another order",
         s("^Caption^Name^Class^Method\n") + X + s("Beta") + X + s("B") + X + s("FOLDER") + X + s("GQUA:X/Y"),
         "B", "", "Beta", "GQUA|X/Y", "REPORT"},
        {"line cut short: no class, no expand", X + s("C") + X + s("P"), "C", "P", "", "", "QUOR"},
        {"own separator", s("~D~~0~~FOLDER~Delta"), "D", "", "Delta", "", "FOLDER"},
        {"windows line ends", X + s("E") + X + X + s("0") + X + X + s("FOLDER") + X + s("Echo\r\n"), "E", "",
         "Echo", "", "FOLDER"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TreeFileText file = ParseTreeText(c.text);
        // Neither the header line nor a Windows line end may add a second node.
        ASSERT_EQ(file.nodes.size(), 1);
        const NodeProps &p = file.nodes.front();
        EXPECT_EQ(p[NodeProp::Name], s(c.name0));
        EXPECT_EQ(p[NodeProp::Parent], s(c.parent0));
        EXPECT_EQ(p[NodeProp::Caption], s(c.caption0));
        EXPECT_EQ(p[NodeProp::Expand], s(c.expand0));
        EXPECT_EQ(p[NodeProp::Class], s(c.cls0));
    }
}

} // namespace
