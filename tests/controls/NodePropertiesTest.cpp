// The node properties dialog's rules without its window: the entries a node
// offers, its action in the two boxes and back, choosing another entry, and
// the checks of an include file on OK.
#include "NodeProperties.h"
#include "lists/RuleReference.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

namespace {

// Builds a node's properties with name N1 and caption "Caption". Nodetype is derived from the
// class through NodeTypeOfClass, so the two always agree. Option defaults to "0" and Expand to
// empty.
NodeProps node(const char *cls, const char *action, const char *option = "0", const char *expand = "")
{
    NodeProps p;
    p[NodeProp::Name] = QStringLiteral("N1");
    p[NodeProp::Class] = QString::fromLatin1(cls);
    p[NodeProp::DblClick] = QString::fromLatin1(action);
    p[NodeProp::Option] = QString::fromLatin1(option);
    p[NodeProp::Expand] = QString::fromLatin1(expand);
    p[NodeProp::Nodetype] = NodeTypeOfClass(p[NodeProp::Class]);
    p[NodeProp::Caption] = QStringLiteral("Caption");
    return p;
}

// The form splits the double-click text into an action box and a key box, and accept joins them
// back. For example, "QUOR:RULE|R|GPOINT|P12" shows action GPOINT and key P12. Each case expects
// the original text back unchanged, with changed() false.
TEST(NodePropertiesTest, ActionsSplitIntoTheirBoxesAndComeBackWhole)
{
    struct Case
    {
        const char *name;
        NodeProps p;
        const char *action, *key;
        bool keyShown;
    };
    // Help actions split at "?" into file and page. File, command and web actions keep everything
    // in the action box and hide the key. With option "0SELF", the action's class and key come
    // from the pieces after SELF.
    const Case cases[] = {
        {"point rule", node("RULE", "QUOR:RULE|R|GPOINT|P12"), "GPOINT", "P12", true},
        {"operator", node("GOPERPRO", "QUOR:RULE|R|GOPERPRO|SMITH"), "GOPERPRO", "SMITH", true},
        {"help", node("HELP", "HELP:x.chm?/a.htm"), "x.chm", "/a.htm", true},
        {"file", node("FILE", "FILE:notepad"), "notepad", "", false},
        {"command", node("QUOR", "QUOR:MAIN|X"), "MAIN|X", "", false},
        {"item", node("ITEM", "QUOR:IDIS|W-1"), "IDIS", "W-1", true},
        {"mail", node("EMAIL", "QUOR:EDIS|M-1"), "EDIS", "M-1", true},
        {"record of its own class", node("UNKNOWN", "QUOR:SELF|GPARTY|ACME", "0SELF"), "GPARTY", "ACME",
         true},
        {"web page", node("HTTP", "HTTP://host/a"), "HTTP://host/a", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form gets no tree file and the temporary folder as its base folder.
        NodePropertiesForm form(c.p, QString(), QDir::tempPath());
        EXPECT_EQ(form.action(), QString::fromLatin1(c.action));
        EXPECT_EQ(form.key(), QString::fromLatin1(c.key));
        EXPECT_EQ(form.keyShown(), c.keyShown);
        // The false argument is the overwrite answer that the include-file test varies.
        ASSERT_TRUE(form.accept(false).accepted);
        EXPECT_EQ(form.props()[NodeProp::DblClick], c.p[NodeProp::DblClick]);
        EXPECT_FALSE(form.changed());
    }
}

// The entries offered depend on the class and on whether an action is already set. An empty QUOR
// node offers six entries, but once its action is "QUOR:MAIN" only "QUOR Command" remains.
TEST(NodePropertiesTest, EntriesOfferedByClass)
{
    struct Case
    {
        const char *name;
        NodeProps p;
        QStringList entries;
        const char *entry;
    };
    const Case cases[] = {
        {"folder", node("FOLDER", ""), {"Folder", "Include File"}, "Folder"},
        {"include file", node("FILEFOLDER", ""), {"Folder", "Include File"}, "Include File"},
        {"report", node("REPORT", ""), {"Include File", "Report Folder"}, "Report Folder"},
        {"new command",
         node("QUOR", ""),
         {"QUOR Command", "Rule Record", "Help", "World-Wide-Web URL", "File", "Email"},
         "QUOR Command"},
        {"command", node("QUOR", "QUOR:MAIN"), {"QUOR Command"}, "QUOR Command"},
        {"new item", node("ITEM", ""), {"Item", "Operator Profile", "Point"}, "Item"},
        {"unknown", node("UNKNOWN", "QUOR:SELF|X|Y"), {"New Class Type"}, "New Class Type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodePropertiesForm form(c.p, QString(), QDir::tempPath());
        EXPECT_EQ(form.entries(), c.entries);
        EXPECT_EQ(form.entryName(), QString::fromLatin1(c.entry));
    }
    EXPECT_EQ(NodePropertiesForm(node("REPORT", ""), {}, {}).props()[NodeProp::Expand],
              QStringLiteral("GQUA|"));
    EXPECT_EQ(NodePropertiesForm(node("HTTP", ""), {}, {}).action(), QStringLiteral("HTTP://"));
    EXPECT_TRUE(NodePropertiesForm(node("FOLDER", ""), {}, {}).sortedShown());
}

TEST(NodePropertiesTest, ChoosingAnotherEntryAndEditing)
{
    NodePropertiesForm form(node("ITEM", ""), QString(), QDir::tempPath());
    // The entry name is matched without regard to case: "operator profile" selects "Operator
    // Profile". Choosing it sets the caption, class, icon and a locked action.
    form.chooseEntry(QStringLiteral("operator profile"));
    EXPECT_EQ(form.props()[NodeProp::Caption], QStringLiteral("New Operator Profile Hierarchy"));
    EXPECT_EQ(form.props()[NodeProp::Class], QStringLiteral("GOPERPRO"));
    EXPECT_EQ(form.props()[NodeProp::Icon], QStringLiteral("OPERATOR"));
    EXPECT_EQ(form.action(), QStringLiteral("GOPERPRO"));
    EXPECT_TRUE(form.actionLocked());
    form.setKey(QStringLiteral("SMITH"));
    // Accepting joins the locked action GOPERPRO with key SMITH into the full rule reference.
    ASSERT_TRUE(form.accept(false).accepted);
    EXPECT_EQ(form.props()[NodeProp::DblClick], QStringLiteral("QUOR:RULE|R|GOPERPRO|SMITH"));

    NodePropertiesForm rule(node("QUOR", ""), QString(), QDir::tempPath());
    rule.chooseEntry(QStringLiteral("Rule Record"));
    rule.setAction(QStringLiteral("gcache"));
    rule.setKey(QStringLiteral("K1"));
    // Leaving the action box with the rule-type image lookup sets the node icon. For the lowercase
    // "gcache" the test expects SYSTEMS.
    rule.actionLeft(&RuleReference::RuleTypeImage);
    EXPECT_EQ(rule.props()[NodeProp::Icon], QStringLiteral("SYSTEMS"));
    // Turning sorted on and off again must leave Option at its original "0".
    rule.setSorted(true);
    rule.setSorted(false);
    EXPECT_EQ(rule.props()[NodeProp::Option], QStringLiteral("0"));

    // A read-only node takes no change.
    NodePropertiesForm imported(node("QUOR", "QUOR:MAIN", "Import0"), QString(), QDir::tempPath());
    // Option "Import0" makes the node read-only. The caption change, the entry choice and the
    // action edit below are all ignored, so changed() stays false.
    imported.setValue(NodeProp::Caption, QStringLiteral("changed"));
    imported.chooseEntry(QStringLiteral("Help"));
    imported.setAction(QStringLiteral("x"));
    EXPECT_FALSE(imported.changed());
    EXPECT_TRUE(imported.readOnly());
}

TEST(NodePropertiesTest, IncludeFilesAreCheckedOnOk)
{
    // Both files are created empty; only their existence matters to the checks.
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("tree.ptr"));
    const QString other = dir.filePath(QStringLiteral("other.ptr"));
    for (const QString &path : {own, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The "trees" subfolder exists so that "trees/abc" and "trees\\new" point into a real folder;
    // "nowhere" is never created.
    QDir(dir.path()).mkdir(QStringLiteral("trees"));
    using V = NodePropertiesForm::Verdict;
    struct Case
    {
        const char *name;
        const char *openedAs;
        QString expand;
        bool overwrite;
        bool accepted, ask;
        const char *error;
        QString expandAfter;
    };
    // Relative names resolve against the base folder, "\\" counts as a folder separator, and
    // ".ptr" is added when a name has no ending. An include must name an existing file other than
    // the tree's own; an empty include is accepted. A FOLDER or REPORT node saves its contents to
    // the file instead: it needs a name and an existing folder, may not name the tree's own file,
    // and asks before overwriting another file unless the answer is yes.
    const Case cases[] = {
        {"an include typed without ending", "FILEFOLDER", "trees/abc", false, false, false,
         "Invalid pathname specified for included file", dir.filePath("trees/abc.ptr")},
        {"an existing include", "FILEFOLDER", "other.ptr", false, true, false, "", other},
        {"the tree's own file", "FILEFOLDER", own, false, false, false,
         "You cannot include the file this tree is associated with", own},
        {"an empty include", "FILEFOLDER", "", false, true, false, "", ""},
        {"a folder saved nowhere", "FOLDER", "", false, false, false,
         "No filename specified to save contents of folder in", ""},
        {"a folder saved over the tree", "FOLDER", own, false, false, false,
         "You cannot overwrite the file this tree is associated with", own},
        {"a folder saved over another file: asked", "FOLDER", other, false, false, true, "", other},
        {"... and the answer is yes", "FOLDER", other, true, true, false, "", other},
        {"a folder saved to a new file", "REPORT", "trees\\new", false, true, false, "",
         dir.filePath("trees/new.ptr")},
        {"a folder saved where no folder is", "FOLDER", "nowhere/x.ptr", false, false, false,
         "Invalid pathname specified for file to write to", dir.filePath("nowhere/x.ptr")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh form with own as the tree's file and dir as the base folder. The
        // opening class decides whether the file is checked as an include or as a save target.
        NodePropertiesForm form(node(c.openedAs, ""), own, dir.path());
        form.chooseEntry(QStringLiteral("Include File"));
        form.setValue(NodeProp::Expand, c.expand);
        const V v = form.accept(c.overwrite);
        EXPECT_EQ(v.accepted, c.accepted);
        EXPECT_EQ(v.askOverwrite, c.ask);
        EXPECT_EQ(v.error, QString::fromLatin1(c.error));
        // Expand holds the resolved path afterwards, whether or not the form was accepted.
        EXPECT_EQ(form.props()[NodeProp::Expand], c.expandAfter);
    }
}

} // namespace
