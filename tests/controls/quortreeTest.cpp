// The hierarchy tree control: tree files read and written back byte for byte,
// bad files, opening nodes (file folders, hierarchies the host fills, here
// through the real report retrieval class and the host simulator's reports),
// the right-click commands and their messages, and drops.
#include "quortree.h"
#include "GquaTreeSource.h"
#include "NodeProperties.h"
#include "NodePropertiesDialog.h"
#include "TreeModel.h"
#include "TreeReportSource.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "protocol/OutputRecord.h"

#include "../support/ScriptedSession.h"
#include "DemoReports.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qc;

namespace {

// Tests the quortree hierarchy control with Google Test over Qt. Each fixture test gets a fresh
// tree that keeps its scratch folder inside a temporary directory. The fixture records every
// message as "title|text", lets the test say whether the left button is held, and owns a
// FakeSource that logs report runs, MORE requests and help topics. Tree files are written with
// line(), and the tests check saved bytes, child captions from children() and node values.
// FakeSource::deliver plays the host's reply and only makes sense after openNode has issued the
// run. The last two tests use their own objects: the real GquaTreeSource over a scripted session,
// and the properties dialog.
const QChar X(0x81);
// Fixture files come from the folder named by the build-time macro QC_TEST_DATA_DIR, and copy()
// reads them from here.
const QString kData = QStringLiteral(QC_TEST_DATA_DIR);

// Returns the whole file, or an empty array when it can't be opened. A missing output file
// therefore compares unequal to any nonempty expectation, but equal to an empty one.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so tests can reuse one path such as bad.ptr for several contents.
// ASSERT_TRUE in a void helper returns only from this helper, and the calling test goes on after a
// failed open.
void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Builds one tree-file row. Values are padded to ten fields and joined by X, and one more X goes
// in front, so every row starts with a separator. For example, {"A","B"} gives X A X B followed by
// eight more X, ten separators in all. Longer lists are kept whole. By the tests below, field 0 is
// the key, 1 the parent key, 2 Option, 3 Expand, 4 Class, 5 Caption, 7 DblClick and 9 the node
// type.
QString line(const QStringList &values)
{
    QStringList v = values;
    while (v.size() < 10)
        v << QString();
    return X + v.join(X);
}

// A report source that records what the tree asks; the test plays the host.
class FakeSource : public TreeReportSource
{
public:
    // Connecting always succeeds, so the tree goes straight on to RunReport.
    bool EstablishConnection(QString &) override { return true; }
    // Each command is logged in order. Return codes are taken from answers front first, and once
    // the list is empty every run returns 1. The retry test queues 0 and then -2.
    qint16 RunReport(const QString &theCommand, bool, qint32, bool) override
    {
        runs << theCommand;
        return answers.isEmpty() ? 1 : answers.takeFirst();
    }
    // Logs name|key|parms as one string, so a MORE with empty parms reads "HIER|K9|".
    void GetMoreData(const QString &name, const QString &key, const QString &parms) override
    {
        more << name + u'|' + key + u'|' + parms;
    }
    // Null until deliver() has run; afterwards it is the collection deliver() built last.
    ReportCollectionPtr GetReportCollection() const override { return report; }
    void CheckForReport() override {}
    void Clear() override { ++clears; }
    void ShowHelp(const QString &topic) override { help << topic; }
    // The tree reads its temporary folder from here; the fixture sets it to the test's temporary
    // directory.
    QString tempDir() const override { return temp; }

    // The host answers with these rows (Name, Parent, Class, Caption, DblClick).
    void deliver(const QList<QStringList> &rows)
    {
        // A new collection on each call, so rows from an earlier reply never reach the next one.
        report = std::make_shared<ReportCollection>();
        // The five column names give the order of the fields in each row appended below.
        report->set(QStringLiteral("COLUMNLIST"),
                    X + QStringList{"Name", "Parent", "Class", "Caption", "DblClick"}.join(X));
        report->set(QStringLiteral("REPORTNAME"), QStringLiteral("HIER"));
        // The tree stores this start key on the opened node, and MORE sends it back as the key.
        report->set(QStringLiteral("NEXTSTARTKEY"), QStringLiteral("K9"));
        for (const QStringList &r : rows)
            report->appendRow(X + r.join(X));
        report->set(QStringLiteral("NUMBEROFROWS"), QString::number(rows.size()));
        // Both signals go out only after the collection is filled, because the tree reads it back
        // through GetReportCollection when they arrive. With no rows, the count sent is 0.
        Q_EMIT GQUALIST(qint32(rows.size()), true);
        Q_EMIT ZFHSTATUS(QStringLiteral("Report complete"), true);
    }

    QStringList runs, more, help;
    QList<qint16> answers;
    ReportCollectionPtr report;
    QString temp;
    int clears = 0;
};

class QuortreeTest : public ::testing::Test
{
protected:
    QuortreeTest()
    {
        // The view gets a fixed size before any file is loaded.
        tree.resize(300, 400);
        // Plain-text drops write their file under this folder, which lives inside the temporary
        // directory.
        tree.setScratchFolder(dir.filePath(QStringLiteral("scratch")));
        // Messages are kept as "title|text". An empty title therefore gives text starting with
        // "|", as the delete checks expect.
        tree.setMessageSink(
            [this](const QString &text, const QString &title) { messages << title + u'|' + text; });
        // Lets the delete test claim the left button is down without any real mouse input.
        tree.setLeftButtonProbe([this] { return leftDown; });
        // The raw pointer is taken before ownership moves to the tree, so tests can still set
        // answers and read logs. It stays valid as long as the tree does.
        auto s = std::make_unique<FakeSource>();
        source = s.get();
        source->temp = dir.path();
        tree.setReportSource(std::move(s));
    }

    // An empty key means the root. An unknown key gives the single entry "<no node>", so a node
    // that should exist fails the comparison instead of being dereferenced. Placeholder children,
    // the expand sign of unopened nodes, show as "<dummy>".
    QStringList children(const QString &key) const
    {
        QStringList out;
        const TreeNode *n = key.isEmpty() ? tree.model()->root() : tree.model()->node(key);
        if (!n)
            return {QStringLiteral("<no node>")};
        for (const auto &c : n->children)
            out << (c->dummy ? QStringLiteral("<dummy>") : c->caption());
        return out;
    }

    // The copy gets owner read and write rights because the tree saves back to it. QFile::copy
    // does not overwrite, so copying the same fixture twice keeps the first copy.
    QString copy(const QString &fixture)
    {
        const QString path = dir.filePath(fixture);
        QFile::copy(kData + u'/' + fixture, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Declared before the tree, so the directory is removed only after the tree, and its files
    // stay in place while the tree may still use them.
    QTemporaryDir dir;
    quortree tree;
    FakeSource *source = nullptr;
    QStringList messages;
    bool leftDown = false;
};

} // namespace

TEST_F(QuortreeTest, TreeFilesReadAndWriteBackByteForByte)
{
    // include.ptr must sit beside the tree file, because the UTF-8 fixture's INC node names it by
    // a relative path.
    copy(QStringLiteral("include.ptr"));
    struct Case
    {
        const char *name;
        const char *fixture;
        int nodes;
    };
    const Case cases[] = {{"UTF-8, CR LF, an include file", "tree-utf8.ptr", 7},
                          {"Windows-1252, LF", "tree-legacy.ptr", 2}};
    // The same tree loads both fixtures; setFilename replaces whatever was loaded before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = copy(QString::fromLatin1(c.fixture));
        tree.setFilename(path);
        // Counted before INC opens, so nodes from the include file are not part of the 7.
        EXPECT_EQ(tree.model()->nodeCount(), c.nodes);
        // The include file's nodes are loaded when it opens, and never written.
        if (tree.model()->node(QStringLiteral("INC"))) {
            tree.openNode(QStringLiteral("INC"));
            EXPECT_EQ(children(QStringLiteral("INC")), QStringList({"Included shortcut"}));
            EXPECT_EQ(children(QStringLiteral("INC1")), QStringList({"Below it"}));
        }
        const QString out = dir.filePath(QStringLiteral("out.ptr"));
        ASSERT_TRUE(tree.SaveFile(out));
        // Equal bytes show that the encoding, the line endings and the untouched include survive a
        // load and save.
        EXPECT_EQ(bytes(out), bytes(path));
    }
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

TEST_F(QuortreeTest, ExpandedStateIsSavedWithSaveSetting)
{
    const QString path = dir.filePath(QStringLiteral("t.ptr"));
    // A has Option "1" and B has "0SORTED", and both rows end in CR LF.
    write(path, (line({"A", "", "1", "", "FOLDER", "Alpha", "", "", "", "FOLDER"}) + "\r\n" +
                 line({"B", "A", "0SORTED", "", "FOLDER", "Beta", "", "", "", "FOLDER"}) + "\r\n")
                    .toUtf8());
    // Set before loading, because the expanded state is applied while the file is read.
    tree.SetQuorPreference(QStringLiteral("SAVESETTING"), QStringLiteral("1"));
    tree.setFilename(path);
    EXPECT_TRUE(tree.view()->isExpanded(tree.model()->indexOf(tree.model()->node(QStringLiteral("A")))));
    // An empty name saves over the file that was loaded. The file must come back byte for byte,
    // keeping A's "1", B's "0SORTED" and CR LF.
    ASSERT_TRUE(tree.SaveFile(QString()));
    EXPECT_EQ(bytes(path), (line({"A", "", "1", "", "FOLDER", "Alpha", "", "", "", "FOLDER"}) + "\r\n" +
                            line({"B", "A", "0SORTED", "", "FOLDER", "Beta", "", "", "", "FOLDER"}) + "\r\n")
                               .toUtf8());
}

TEST_F(QuortreeTest, BadTreeFilesLoadWhatTheyCanAndNeverCorruptTheFile)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QStringList top;
        QStringList messages;
    };
    const Case cases[] = {
        {"unknown node types become commands, once warned of nothing",
         (line({"A", "", "0", "", "WIDGET", "Widget", "", "x", "NOPIC"}) + "\n").toUtf8(),
         {"Widget"},
         {}},
        {"a loop by parents resolves to the earlier node",
         (line({"A", "B", "0", "", "FOLDER", "Alpha"}) + "\n" + line({"B", "A", "0", "", "FOLDER", "Beta"}) +
          "\n")
             .toUtf8(),
         {"Alpha"},
         {}},
        {"own parent is the top level",
         (line({"A", "A", "0", "", "FOLDER", "Alpha"}) + "\n").toUtf8(),
         {"Alpha"},
         {}},
        {"a name used twice: the second node is not made",
         (line({"A", "", "0", "", "FOLDER", "Alpha"}) + "\n" + line({"B", "", "0", "", "FOLDER", "Beta"}) +
          "\n" + line({"A", "B", "0", "", "FOLDER", "Alpha again"}) + "\n" +
          line({"C", "A", "0", "", "FOLDER", "Gamma"}) + "\n" + line({"D", "", "0", "", "FOLDER", "Delta"}) +
          "\n")
             .toUtf8(),
         {"Alpha", "Beta", "Delta"},
         {}},
        {"lines cut short",
         (X + QStringLiteral("A") + X + X + QStringLiteral("0\n") + X + QStringLiteral("B")).toUtf8(),
         {"", ""},
         {}},
        {"binary garbage", QByteArray("\x00\xff\xfe\x81\x81\x00\n\x01\x02", 9), {"", ""}, {}},
        {"empty", QByteArray(), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString path = dir.filePath(QStringLiteral("bad.ptr"));
        write(path, c.content);
        tree.setFilename(path);
        EXPECT_EQ(children(QString()), c.top);
        ASSERT_EQ(messages.size(), c.messages.size()) << qPrintable(messages.join(u'\n'));
        // Compared by prefix, because a message's tail can hold a path. Every case here expects no
        // message at all.
        for (qsizetype i = 0; i < messages.size(); ++i)
            EXPECT_TRUE(messages.at(i).startsWith(c.messages.at(i))) << qPrintable(messages.at(i));
        // Whatever was read, a save reads back to the same nodes.
        const QString out = dir.filePath(QStringLiteral("bad-out.ptr"));
        // Malformed input can't be compared byte for byte, so a second tree reloads the saved file
        // and must find the same number of nodes.
        ASSERT_TRUE(tree.SaveFile(out));
        quortree again;
        // The second tree has its own sink so its messages stay out of the fixture's list.
        again.setMessageSink([](const QString &, const QString &) {});
        again.setFilename(out);
        EXPECT_EQ(again.model()->nodeCount(), tree.model()->nodeCount());
    }
}

TEST_F(QuortreeTest, AHundredThousandNodesLoadAndSaveBack)
{
    // 100 folders of 999 nodes each, in tree order.
    QString text;
    // Each folder T0..T99 gets 999 children N<t>_1..N<t>_999, so 100 × (1 + 999) = 100000 nodes,
    // with 100 rows at the top level.
    for (int t = 0; t < 100; ++t) {
        const QString top = QStringLiteral("T%1").arg(t);
        text += line({top, "", "0", "", "FOLDER", QStringLiteral("Folder %1").arg(t), "", "", "", "FOLDER"}) +
                "\r\n";
        for (int i = 1; i < 1000; ++i)
            text += line({QStringLiteral("N%1_%2").arg(t).arg(i), top, "0", "", "QUOR",
                          QStringLiteral("Node %1").arg(i), "", "QUOR:MAIN", "", "SHORTCUT"}) +
                    "\r\n";
    }
    const QString path = dir.filePath(QStringLiteral("big.ptr"));
    write(path, text.toUtf8());
    tree.setFilename(path);
    EXPECT_EQ(tree.model()->nodeCount(), 100000);
    EXPECT_EQ(tree.model()->rowCount(), 100);
    // For example, t = 42 and i = 7 give "N42_7" under "T42".
    EXPECT_EQ(tree.model()->node(QStringLiteral("N42_7"))->parent->key, QStringLiteral("T42"));
    const QString out = dir.filePath(QStringLiteral("big-out.ptr"));
    ASSERT_TRUE(tree.SaveFile(out));
    // The large file must also come back byte for byte, CR LF included.
    EXPECT_EQ(bytes(out), bytes(path));
}

TEST_F(QuortreeTest, HierarchyNodesAskTheHostOnceAndTakeTheChildrenItSends)
{
    const QString path = dir.filePath(QStringLiteral("h.ptr"));
    write(path, (line({"IT", "", "0", "", "ITEM", "Item W-1", "", "QUOR:IDIS|W-1", "", "HIERARCHY"}) + "\n")
                    .toUtf8());
    // With this preference empty, the hierarchy node is not opened at load and keeps only its
    // dummy child.
    tree.SetQuorPreference(QStringLiteral("EXPANDHIERARCHY"), QString());
    tree.setFilename(path);
    EXPECT_EQ(children(QStringLiteral("IT")), QStringList({"<dummy>"}));

    QStringList asked;
    // The handler leaves report empty, so the tree builds its own command from DblClick:
    // QUOR:IDIS|W-1 becomes GDOO|@GUTLINT|W-1.
    QObject::connect(&tree, &quortree::onHierarchyRefresh, &tree, [&](const QString &url, QString &report) {
        asked << url;
        Q_UNUSED(report);
    });
    QSignalSpy finished(&tree, &quortree::ReportFinished);
    tree.openNode(QStringLiteral("IT"));
    EXPECT_EQ(asked, QStringList({"QUOR:IDIS|W-1"}));
    ASSERT_EQ(source->runs, QStringList({"GDOO|@GUTLINT|W-1"}));
    // W-2 has an empty parent and lands under the opened node IT. W-3 names W-2 and lands under
    // it.
    source->deliver(
        {{"W-2", "", "", "Item W-2", "IDIS|W-2"}, {"W-3", "W-2", "ITEM", "Item W-3", "QUOR:IDIS|W-3"}});
    EXPECT_EQ(children(QStringLiteral("IT")), QStringList({"Item W-2"}));
    EXPECT_EQ(children(QStringLiteral("W-2")), QStringList({"Item W-3"}));
    // An empty Class in the reply becomes ITEM, and the DblClick "IDIS|W-2" gains the "QUOR:"
    // prefix.
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("W-2"), QStringLiteral("Class")), QStringLiteral("ITEM"));
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("W-2"), QStringLiteral("DblClick")),
              QStringLiteral("QUOR:IDIS|W-2"));
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("IT"), QStringLiteral("NEXTSTARTKEY")), QStringLiteral("K9"));
    EXPECT_EQ(finished.size(), 1);
    // One finish signal, and no timer left running once the report is complete.
    EXPECT_FALSE(tree.timerActive());

    // Opened again, it has its children: no second request.
    tree.view()->collapse(tree.model()->indexOf(tree.model()->node(QStringLiteral("IT"))));
    // The node already has children from the host, so opening it again runs nothing.
    tree.openNode(QStringLiteral("IT"));
    EXPECT_EQ(source->runs.size(), 1);
    // The host's children are not written into the tree file.
    ASSERT_TRUE(tree.SaveFile(QString()));
    // Only IT is written, now with the run command in its Expand field. The file was read with LF
    // endings and is saved with LF, hence the replace.
    EXPECT_EQ(bytes(path), (line({"IT", "", "0", "GDOO|@GUTLINT|W-1", "ITEM", "Item W-1", "", "QUOR:IDIS|W-1",
                                  "", "HIERARCHY"}) +
                            "\r\n")
                               .toUtf8()
                               .replace("\r\n", "\n"));

    // Refresh takes the children away and brings the expand sign back; MORE asks with the stored start key.
    tree.runMenuWord(QStringLiteral("MORE"), QStringLiteral("IT"));
    EXPECT_EQ(source->more, QStringList({"HIER|K9|"}));
    // FRESH removes the host's children from the model and puts the dummy back.
    tree.runMenuWord(QStringLiteral("FRESH"), QStringLiteral("IT"));
    EXPECT_EQ(children(QStringLiteral("IT")), QStringList({"<dummy>"}));
    EXPECT_EQ(tree.model()->node(QStringLiteral("W-2")), nullptr);
}

TEST_F(QuortreeTest, TheContainerOrThePreferenceChoosesTheHierarchyReport)
{
    const QString path = dir.filePath(QStringLiteral("h.ptr"));
    write(
        path,
        (line({"P", "", "0", "", "POINT", "Point P1", "", "QUOR:RULE|R|GPOINT|P1", "", "HIERARCHY"}) + "\n" +
         line({"Q", "", "0", "", "POINT", "Point P2", "", "QUOR:RULE|R|GPOINT|P2", "", "HIERARCHY"}) + "\n" +
         line({"R", "", "0", "", "POINT", "Point P3", "", "QUOR:RULE|R|GPOINT|P3", "", "HIERARCHY"}) + "\n")
            .toUtf8());
    tree.SetQuorPreference(QStringLiteral("EXPANDHIERARCHY"), QString());
    tree.setFilename(path);
    // For P the container names the report, and "GQUA:X/Y" runs as "GQUA|X/Y".
    auto answer =
        QObject::connect(&tree, &quortree::onHierarchyRefresh, &tree,
                         [](const QString &, QString &report) { report = QStringLiteral("GQUA:X/Y"); });
    tree.openNode(QStringLiteral("P"));
    QObject::disconnect(answer);
    // Zero rows come back for P, which is what removes its expand sign, as checked at the end.
    source->deliver({});
    // Set before Q opens. Only two runs are recorded, so opening Q adds none.
    tree.SetQuorPreference(QStringLiteral("REPORTNAME"), QStringLiteral("CANCEL"));
    tree.openNode(QStringLiteral("Q"));
    tree.openNode(QStringLiteral("R"));
    // R gets the default command, built from the third and fourth DblClick fields: GPOINT and P3
    // give "GQUA|GPOINT/@POINTHIER1|P3".
    EXPECT_EQ(source->runs, QStringList({"GQUA|X/Y", "GQUA|GPOINT/@POINTHIER1|P3"}));
    // A node the host sent nothing for loses its expand sign.
    EXPECT_TRUE(children(QStringLiteral("P")).isEmpty());
}

TEST_F(QuortreeTest, ARunTheSessionRefusesIsRetriedAndAnAbortIsReported)
{
    tree.setProperty("QuorBrowse_UserView", "DEMO");
    // The first run answers 0, which the test expects to start the timer and a retry. The second
    // answers -2, which ends the run with ReportAborted.
    source->answers = {0, -2};
    QSignalSpy aborted(&tree, &quortree::ReportAborted);
    tree.RunReport(QStringLiteral("GQUA:DEMO/TREE"));
    EXPECT_TRUE(tree.timerActive());
    // wait() runs the event loop, so the retry timer can fire within two seconds.
    ASSERT_TRUE(aborted.wait(2000));
    // The colon of "GQUA:DEMO/TREE" becomes a pipe, and the same command runs twice.
    EXPECT_EQ(source->runs, QStringList({"GQUA|DEMO/TREE", "GQUA|DEMO/TREE"}));
    EXPECT_FALSE(tree.timerActive());
}

TEST_F(QuortreeTest, FileFoldersLoadOnceUntilRefreshAndNeverIncludeThemselves)
{
    copy(QStringLiteral("include.ptr"));
    const QString path = dir.filePath(QStringLiteral("f.ptr"));
    write(path, (line({"INC", "", "0", "include.ptr", "FILEFOLDER", "Shared"}) + "\n" +
                 line({"SELF", "", "0", "f.ptr", "FILEFOLDER", "Myself"}) + "\n")
                    .toUtf8());
    tree.setFilename(path);
    tree.openNode(QStringLiteral("INC"));
    EXPECT_EQ(children(QStringLiteral("INC")), QStringList({"Included shortcut"}));
    // Nodes read from an include file carry Import in their Option.
    EXPECT_TRUE(tree.GetNodeValue(QStringLiteral("INC1"), QStringLiteral("Option")).contains("Import"));
    // A second open adds no duplicate, because the include is read only while the node has no real
    // children.
    tree.openNode(QStringLiteral("INC"));
    EXPECT_EQ(children(QStringLiteral("INC")), QStringList({"Included shortcut"}));
    // FRESH drops the loaded children, and the next open reads the file again.
    tree.runMenuWord(QStringLiteral("FRESH"), QStringLiteral("INC"));
    EXPECT_EQ(children(QStringLiteral("INC")), QStringList({"<dummy>"}));
    tree.openNode(QStringLiteral("INC"));
    EXPECT_EQ(children(QStringLiteral("INC")), QStringList({"Included shortcut"}));

    // A file folder that names the tree's own file loads nothing and shows no message.
    tree.openNode(QStringLiteral("SELF"));
    EXPECT_TRUE(children(QStringLiteral("SELF")).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));

    // An include file whose node takes a key in use: its children find no parent and the load stops.
    write(dir.filePath(QStringLiteral("clash.ptr")), (line({"X", "", "0", "", "FOLDER", "Fresh"}) + "\n" +
                                                      line({"INC", "", "0", "", "FOLDER", "Clash"}) + "\n" +
                                                      line({"Y", "INC", "0", "", "FOLDER", "Orphan"}) + "\n" +
                                                      line({"Z", "", "0", "", "FOLDER", "Never"}) + "\n")
                                                         .toUtf8());
    // A whole row passed as NODEUPDATE creates node CL, whose include is the clash file.
    tree.SetQuorPreference(QStringLiteral("NODEUPDATE"),
                           line({"CL", "", "0", "clash.ptr", "FILEFOLDER", "Clashing include"}));
    tree.openNode(QStringLiteral("CL"));
    // X loads as "Fresh". The clashing INC is not made, Y finds no parent, and loading stops
    // before Z.
    EXPECT_EQ(children(QStringLiteral("CL")), QStringList({"Fresh"}));
    // The single message names INC and the clash file's full path.
    EXPECT_EQ(messages,
              QStringList({"quortree:LoadFile|INC:Can't find parent " + dir.filePath("clash.ptr")}));
}

TEST_F(QuortreeTest, RightClickCommandsAndTheirMessages)
{
    const QString path = dir.filePath(QStringLiteral("m.ptr"));
    write(path, (line({"F", "", "0", "", "FOLDER", "Folder"}) + "\n" +
                 line({"C", "F", "0", "", "QUOR", "Zulu", "", "QUOR:MAIN"}) + "\n" +
                 line({"D", "F", "0", "", "QUOR", "alpha", "", "QUOR:QUEU"}) + "\n" +
                 line({"IT", "F", "0", "", "ITEM", "Item", "", "QUOR:IDIS|W-1"}) + "\n" +
                 line({"RO", "", "Import0", "", "QUOR", "Read-only", "", "QUOR:MAIN"}) + "\n")
                    .toUtf8());
    tree.setFilename(path);

    QStringList raised;
    QObject::connect(&tree, &quortree::onQuorCommand, &tree,
                     [&](const QString &c) { raised << "quor " + c; });
    QObject::connect(&tree, &quortree::onAdd, &tree,
                     [&](const QString &url, const QString &cls) { raised << "add " + url + ' ' + cls; });
    // DO raises the DblClick without "QUOR:", and UPDATE raises it with IDIS turned into IUPD.
    // ITEM and EMAIL raise onAdd with the full DblClick and the word as the class.
    tree.runMenuWord(QStringLiteral("DO"), QStringLiteral("IT"));
    tree.runMenuWord(QStringLiteral("UPDATE"), QStringLiteral("IT"));
    tree.runMenuWord(QStringLiteral("ITEM"), QStringLiteral("IT"));
    tree.runMenuWord(QStringLiteral("EMAIL"), QStringLiteral("IT"));
    EXPECT_EQ(raised, QStringList({"quor IDIS|W-1", "quor IUPD|W-1", "add QUOR:IDIS|W-1 ITEM",
                                   "add QUOR:IDIS|W-1 EMAIL"}));

    // Sorting ignores case: alpha, Item, Zulu. A case-sensitive order would put "alpha" last.
    tree.runMenuWord(QStringLiteral("SORT"), QStringLiteral("F"));
    EXPECT_EQ(children(QStringLiteral("F")), QStringList({"alpha", "Item", "Zulu"}));
    EXPECT_TRUE(tree.GetNodeValue(QStringLiteral("F"), QStringLiteral("Option")).contains("SORTED"));

    // FOLDER on the shortcut C adds the new folder at the end of C's parent F.
    tree.runMenuWord(QStringLiteral("FOLDER"), QStringLiteral("C"));
    EXPECT_EQ(children(QStringLiteral("F")).last(), QStringLiteral("New Folder"));
    // With no node named, the new shortcut goes to the top level, and CURRENT_CLASS then reads
    // QUOR.
    tree.runMenuWord(QStringLiteral("SHORTCUT"), QString());
    EXPECT_EQ(children(QString()).last(), QStringLiteral("New Quor Shortcut"));
    QString cls;
    tree.GetQuorPreference(QStringLiteral("CURRENT_CLASS"), cls);
    EXPECT_EQ(cls, QStringLiteral("QUOR"));

    struct DeleteCase
    {
        const char *name;
        const char *key;
        bool left;
        const char *message;
        bool gone;
    };
    // Option "Import0" makes RO read-only. Both refusals have an empty title, hence the leading
    // "|". The order matters: C must survive the first two cases so the last one can delete it.
    const DeleteCase deletes[] = {
        {"read-only", "RO", false, "|Can't delete a read-only node", false},
        {"left button down", "C", true, "|Can't delete a node while left mouse button held down", false},
        {"plain", "C", false, "", true},
    };
    for (const DeleteCase &d : deletes) {
        SCOPED_TRACE(d.name);
        messages.clear();
        // The probe reads this flag when DELETE runs.
        leftDown = d.left;
        tree.runMenuWord(QStringLiteral("DELETE"), QString::fromLatin1(d.key));
        // An empty message in the table means no message at all is expected.
        EXPECT_EQ(messages, d.message[0] ? QStringList({QString::fromLatin1(d.message)}) : QStringList());
        EXPECT_EQ(tree.model()->node(QString::fromLatin1(d.key)) == nullptr, d.gone);
    }

    // Updates off: only Do, Update and Refresh.
    tree.SetQuorPreference(QStringLiteral("ALLOWUPDATES"), QStringLiteral("N"));
    QStringList words;
    for (const quortree::MenuEntry &e : tree.menuEntries(QStringLiteral("F")))
        words << e.word;
    EXPECT_EQ(words, QStringList({"DO", "UPDATE", "FRESH"}));
    const int before = tree.model()->nodeCount();
    tree.runMenuWord(QStringLiteral("FOLDER"), QStringLiteral("F"));
    tree.runMenuWord(QStringLiteral("DELETE"), QStringLiteral("D"));
    EXPECT_EQ(tree.model()->nodeCount(), before);
}

TEST_F(QuortreeTest, DropsMakeNodesAndAskTheContainerOverHierarchyNodes)
{
    const QString path = dir.filePath(QStringLiteral("d.ptr"));
    write(path, (line({"F", "", "0", "", "FOLDER", "Folder"}) + "\n" +
                 line({"G", "F", "0", "", "FOLDER", "Inner"}) + "\n" +
                 line({"IT", "", "0", "", "ITEM", "Item W-1", "", "QUOR:IDIS|W-1"}) + "\n" +
                 line({"S", "", "0", "", "QUOR", "Shortcut", "", "QUOR:MAIN"}) + "\n")
                    .toUtf8());
    tree.setFilename(path);

    // A work item's reference dropped onto a folder becomes an item node.
    quortree::DropResult r =
        tree.drop(QStringLiteral("QUOR:MCHA|W-1001"), QStringLiteral("F"), false, {}, false);
    ASSERT_TRUE(r.nodeMade);
    EXPECT_FALSE(r.move);
    // The work item's number from the dropped reference goes into the caption and into a QUOR:IDIS
    // action.
    EXPECT_EQ(tree.GetNodeValue(r.newKey, QStringLiteral("Caption")), QStringLiteral("Item: W-1001"));
    EXPECT_EQ(tree.GetNodeValue(r.newKey, QStringLiteral("Class")), QStringLiteral("ITEM"));
    EXPECT_EQ(tree.GetNodeValue(r.newKey, QStringLiteral("DblClick")), QStringLiteral("QUOR:IDIS|W-1001"));
    EXPECT_EQ(tree.model()->node(r.newKey)->parent->key, QStringLiteral("F"));

    // A plain text of 30 characters goes into a file of the scratch folder.
    const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
    // S is a shortcut, not a folder, so the new node goes beside it at the top level.
    r = tree.drop(text, QStringLiteral("S"), false, {}, false);
    ASSERT_TRUE(r.nodeMade);
    EXPECT_EQ(tree.model()->node(r.newKey)->parent, tree.model()->root());
    // The 30-character text is cut to its first 20 characters followed by "...".
    EXPECT_EQ(tree.GetNodeValue(r.newKey, QStringLiteral("Caption")),
              QStringLiteral("abcdefghijklmnopqrst..."));
    const QString action = tree.GetNodeValue(r.newKey, QStringLiteral("DblClick"));
    ASSERT_TRUE(action.startsWith(QStringLiteral("FILE:") + dir.filePath(QStringLiteral("scratch/"))));
    EXPECT_TRUE(action.endsWith(QStringLiteral("textref.txt")));
    // mid(5) strips "FILE:", leaving the scratch file's path. The file holds the text plus a
    // newline.
    EXPECT_EQ(bytes(action.mid(5)), (text + u'\n').toUtf8());
    // Dragged again, such a node carries its text.
    EXPECT_EQ(tree.dragText(r.newKey), text + u'\n');

    // A huge text is not taken; a binary one makes a node with a clean caption.
    EXPECT_FALSE(tree.drop(QString(17 * 1024 * 1024, u'x'), QStringLiteral("F"), false, {}, false).nodeMade);
    // The length 8 is given because the text holds control bytes.
    r = tree.drop(QString::fromLatin1("\x01\x02\x7f bin\x81\n", 8), QStringLiteral("F"), false, {}, false);
    ASSERT_TRUE(r.nodeMade);
    EXPECT_FALSE(tree.GetNodeValue(r.newKey, QStringLiteral("Caption")).contains(u'\n'));

    // Over a hierarchy node the container decides; its answer holds over the same node.
    int asked = 0;
    bool refuse = true;
    // Only drops over hierarchy nodes reach the container through onDragOver. A drop over a folder
    // such as F is answered without asking.
    QObject::connect(&tree, &quortree::onDragOver, &tree,
                     [&](const QString &src, const QString &tgt, bool &cancel) {
                         ++asked;
                         EXPECT_EQ(src, QStringLiteral("QUOR:IDIS|W-9"));
                         EXPECT_EQ(tgt, QStringLiteral("QUOR:IDIS|W-1"));
                         cancel = refuse;
                     });
    // The text after X becomes the new node's caption.
    const QString dragged = QStringLiteral("QUOR:IDIS|W-9") + X + QStringLiteral("Nine");
    EXPECT_FALSE(tree.canDrop(dragged, false, {}, QStringLiteral("IT")));
    // The refusal is kept for IT, so asking again raises no second question.
    EXPECT_FALSE(tree.canDrop(dragged, false, {}, QStringLiteral("IT")));
    EXPECT_EQ(asked, 1);
    // Asking over F in between lets the next question over IT reach the container again, and this
    // time it allows the drop.
    EXPECT_TRUE(tree.canDrop(dragged, false, {}, QStringLiteral("F")));
    refuse = false;
    EXPECT_TRUE(tree.canDrop(dragged, false, {}, QStringLiteral("IT")));
    // A shortcut target takes no drop.
    EXPECT_FALSE(tree.canDrop(dragged, false, {}, QStringLiteral("S")));
    // DISALLOWDROP refuses the next question only.
    tree.SetQuorPreference(QStringLiteral("DISALLOWDROP"), QStringLiteral("true"));
    EXPECT_FALSE(tree.canDrop(dragged, false, {}, QStringLiteral("IT")));
    EXPECT_TRUE(tree.canDrop(dragged, false, {}, QStringLiteral("S")) ||
                tree.canDrop(dragged, false, {}, QStringLiteral("IT")));

    // The drop asks again; a cancel adds nothing.
    QStringList drops;
    bool cancelDrop = true;
    QObject::connect(&tree, &quortree::onDragDrop, &tree,
                     [&](const QString &src, const QString &tgt, bool &cancel) {
                         drops << src + " > " + tgt;
                         cancel = cancelDrop;
                     });
    // onDragDrop is asked again on the drop itself, and a cancel leaves the tree as it was.
    EXPECT_FALSE(tree.drop(dragged, QStringLiteral("IT"), false, {}, false).nodeMade);
    cancelDrop = false;
    r = tree.drop(dragged, QStringLiteral("IT"), false, {}, false);
    ASSERT_TRUE(r.nodeMade);
    EXPECT_EQ(tree.GetNodeValue(r.newKey, QStringLiteral("Caption")), QStringLiteral("Nine"));
    // Each drop asks once, so the two drops give two identical entries.
    EXPECT_EQ(drops, QStringList({"QUOR:IDIS|W-9 > QUOR:IDIS|W-1", "QUOR:IDIS|W-9 > QUOR:IDIS|W-1"}));
}

TEST_F(QuortreeTest, DragsInsideTheTreeMoveOrCopy)
{
    const QString path = dir.filePath(QStringLiteral("d.ptr"));
    write(path, (line({"F", "", "0", "", "FOLDER", "Folder"}) + "\n" +
                 line({"G", "F", "0", "", "FOLDER", "Inner"}) + "\n" +
                 line({"S", "G", "0", "", "QUOR", "Main", "", "QUOR:MAIN"}) + "\n" +
                 line({"T", "", "0", "", "FOLDER", "Target"}) + "\n")
                    .toUtf8());
    tree.setFilename(path);

    // A shortcut dragged to another folder moves; with Ctrl held it is copied.
    quortree::DropResult r =
        tree.drop(tree.dragText(QStringLiteral("S")), QStringLiteral("T"), true, QStringLiteral("S"), true);
    EXPECT_TRUE(r.nodeMade);
    EXPECT_FALSE(r.move);
    EXPECT_NE(tree.model()->node(QStringLiteral("S")), nullptr);
    // Without Ctrl the same drag moves the node: S is gone and T holds two "Main" nodes.
    r = tree.drop(tree.dragText(QStringLiteral("S")), QStringLiteral("T"), true, QStringLiteral("S"), false);
    EXPECT_TRUE(r.move);
    EXPECT_EQ(tree.model()->node(QStringLiteral("S")), nullptr);
    EXPECT_EQ(children(QStringLiteral("T")), QStringList({"Main", "Main"}));

    // A folder travels as a file of its branch; onto its own descendant nothing happens.
    const QString branch = tree.dragText(QStringLiteral("F"));
    ASSERT_TRUE(branch.startsWith(QStringLiteral("PATH:")));
    // G lies inside F, so dropping F onto it does nothing.
    EXPECT_FALSE(tree.drop(branch, QStringLiteral("G"), true, QStringLiteral("F"), false).nodeMade);
    r = tree.drop(branch, QStringLiteral("T"), true, QStringLiteral("F"), false);
    EXPECT_TRUE(r.nodeMade);
    EXPECT_TRUE(r.move);
    EXPECT_EQ(tree.model()->node(QStringLiteral("F")), nullptr);
    // The moved folder comes after the nodes already in T.
    EXPECT_EQ(children(QStringLiteral("T")), QStringList({"Main", "Main", "Folder"}));
    // An outside branch file lands on empty space, its "Import" marks gone.
    const QString file = dir.filePath(QStringLiteral("branch.ptr"));
    write(file, (line({"B", "", "Import0", "", "FOLDER", "Branch"}) + "\n").toUtf8());
    EXPECT_TRUE(tree.canDrop(QStringLiteral("PATH:") + file, false, {}, QString()));
    // The branch file is dropped on empty space (an empty key), with the caption after X. B's
    // Option "Import0" is stored as "0".
    r = tree.drop(QStringLiteral("PATH:") + file + X + QStringLiteral("Branch"), QString(), false, {}, false);
    EXPECT_TRUE(r.nodeMade);
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("B"), QStringLiteral("Option")), QStringLiteral("0"));
    // Plain text on empty space is refused.
    EXPECT_FALSE(tree.canDrop(QStringLiteral("plain"), false, {}, QString()));
}

TEST_F(QuortreeTest, ANodeOutOfAnImportedBranchIsCopied)
{
    copy(QStringLiteral("include.ptr"));
    const QString path = dir.filePath(QStringLiteral("i.ptr"));
    write(path, (line({"INC", "", "0", "include.ptr", "FILEFOLDER", "Shared"}) + "\n" +
                 line({"T", "", "0", "", "FOLDER", "Target"}) + "\n")
                    .toUtf8());
    tree.setFilename(path);
    tree.openNode(QStringLiteral("INC"));
    // INC2 comes from the include file, so even without Ctrl it is copied rather than moved.
    const quortree::DropResult r = tree.drop(tree.dragText(QStringLiteral("INC2")), QStringLiteral("T"), true,
                                             QStringLiteral("INC2"), false);
    EXPECT_TRUE(r.nodeMade);
    EXPECT_FALSE(r.move);
    EXPECT_NE(tree.model()->node(QStringLiteral("INC2")), nullptr);
    // Nor can anything be dropped into the imported branch.
    EXPECT_FALSE(tree.canDrop(QStringLiteral("hello"), false, {}, QStringLiteral("INC1")));
}

TEST_F(QuortreeTest, PropertiesApplyWhatTheDialogChangedAndAFolderBecomesItsOwnIncludeFile)
{
    const QString path = dir.filePath(QStringLiteral("p.ptr"));
    write(path, (line({"F", "", "0", "", "FOLDER", "Folder"}) + "\n" +
                 line({"C", "F", "0", "", "QUOR", "Child", "", "QUOR:MAIN"}) + "\n")
                    .toUtf8());
    tree.setFilename(path);
    std::function<void(NodePropertiesForm &)> edit;
    // The editor runs the test's current edit and returns whether the form accepted. The edit can
    // be swapped between steps because the lambda captures it by reference.
    tree.setPropertiesEditor([&](NodePropertiesForm &form) {
        edit(form);
        return form.accept(false).accepted;
    });
    edit = [](NodePropertiesForm &form) { form.setValue(NodeProp::Caption, QStringLiteral("Renamed")); };
    tree.runMenuWord(QStringLiteral("PROPERTIES"), QStringLiteral("C"));
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("C"), QStringLiteral("Caption")), QStringLiteral("Renamed"));
    // Only the caption changed; the key stays C.
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("C"), QStringLiteral("Name")), QStringLiteral("C"));

    // The folder's contents go into the file it now includes, read back when it opens.
    edit = [](NodePropertiesForm &form) {
        // Choosing Include File with Expand "folder" turns F into a file folder. The name becomes
        // the absolute path of folder.ptr beside the tree file.
        form.chooseEntry(QStringLiteral("Include File"));
        form.setValue(NodeProp::Expand, QStringLiteral("folder"));
    };
    tree.runMenuWord(QStringLiteral("PROPERTIES"), QStringLiteral("F"));
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("F"), QStringLiteral("Class")), QStringLiteral("FILEFOLDER"));
    EXPECT_EQ(tree.GetNodeValue(QStringLiteral("F"), QStringLiteral("Expand")),
              dir.filePath(QStringLiteral("folder.ptr")));
    EXPECT_EQ(children(QStringLiteral("F")), QStringList({"<dummy>"}));
    // F's children are written to the new file, keeping their parent key F and the tree file's LF
    // ending. In the tree, F keeps only its dummy until it is opened.
    EXPECT_EQ(
        bytes(dir.filePath(QStringLiteral("folder.ptr"))),
        (line({"C", "F", "0", "", "QUOR", "Renamed", "", "QUOR:MAIN", "", "SHORTCUT"}) + "\n").toUtf8());
    tree.openNode(QStringLiteral("F"));
    EXPECT_EQ(children(QStringLiteral("F")), QStringList({"Renamed"}));

    // A dropped web address without a caption opens the dialog at once; Cancel keeps the node as made.
    int opened = 0;
    // Every call counts itself and returns false, as Cancel would: opened goes from 0 to 1, and 1
    // < 0 is false.
    tree.setPropertiesEditor([&](NodePropertiesForm &) { return ++opened < 0; });
    // On empty space the address makes no node and opens no dialog, as opened stays at 1 in the
    // end.
    EXPECT_FALSE(tree.drop(QStringLiteral("HTTP://host/page"), QString(), false, {}, false).nodeMade);
    EXPECT_FALSE(tree.canDrop(QStringLiteral("HTTP://host/page"), false, {}, QStringLiteral("F")));
    // FOLDER with no node named makes a new top-level folder and selects it as the current node.
    tree.runMenuWord(QStringLiteral("FOLDER"), QString());
    ASSERT_NE(tree.currentNode(), nullptr);
    const quortree::DropResult r =
        tree.drop(QStringLiteral("HTTP://host/page"), tree.currentNode()->key, false, {}, false);
    EXPECT_TRUE(r.nodeMade);
    // The caption is the address's last path segment, and the node stays even though the dialog
    // was cancelled.
    EXPECT_EQ(tree.GetNodeValue(r.newKey, QStringLiteral("Caption")), QStringLiteral("page"));
    EXPECT_EQ(opened, 1);
}

// The tree's own report retrieval against a scripted session, with the host
// simulator's demo reports answering: opening an item asks the host for its
// sub-items and shows the ones it sends.
TEST(QuortreeHostTest, OpeningAnItemAsksTheHostSimulatorForItsSubItems)
{
    QTemporaryDir dir;
    // The session's TempDirectory answer below points into this folder, so it must exist.
    QDir(dir.path()).mkdir(QStringLiteral("tmp"));
    ScriptedSession session;
    session.answers = {{"SessionName", "DEMO"},
                       {"SessionID", "QS1"},
                       {"SessionDirectory", dir.path() + u'/'},
                       {"TempDirectory", dir.path() + QStringLiteral("/tmp/")},
                       {"Offline", "False"},
                       {"SessionDate", "12/13/2026"}};
    // The component paths are made not to exist, so the only class on offer is the local one
    // registered next, which builds a ScriptedCorva over this session.
    Components components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
    components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                             [&session] { return new ScriptedCorva(&session); });

    quortree tree;
    // Any message shown by the tree fails the test.
    tree.setMessageSink([](const QString &text, const QString &) { ADD_FAILURE() << qPrintable(text); });
    tree.setReportSource(std::make_unique<GquaTreeSource>(components));
    tree.SetQuorPreference(QStringLiteral("EXPANDHIERARCHY"), QString());
    const QString path = dir.filePath(QStringLiteral("tree.ptr"));
    write(path,
          (line({"TOP", "", "0", "", "ITEM", "Claim W-1001", "", "QUOR:IDIS|W-1001", "", "HIERARCHY"}) + "\n")
              .toUtf8());
    tree.setFilename(path);

    const hostsim::DemoReports host(QStringLiteral(QC_HOSTSIM_DEMO_DIR), hostsim::DemoReportSettings());
    // Takes the last request sent and strips the task prefix plus one separator. The host
    // simulator answers it, and each action's first message text is parsed and queued as a poll
    // record. The ASSERT inside the lambda returns only from the lambda.
    const auto answerLastRequest = [&] {
        ASSERT_FALSE(session.gexts.isEmpty());
        const QString request = session.gexts.last().mid(ScriptedSession::kTask.size() + 1);
        for (const hostsim::HostAction &a : host.answer(request, ScriptedSession::kTask)) {
            const qcproto::OutputRecord record = qcproto::OutputRecord::parse(a.message.text(0));
            session.polls << taskRecord(record.kind, record.data);
        }
    };
    QSignalSpy finished(&tree, &quortree::ReportFinished);
    tree.openNode(QStringLiteral("TOP"));
    answerLastRequest();
    // wait() runs the event loop, so the source can poll the queued records within five seconds.
    ASSERT_TRUE(finished.wait(5000));
    const TreeNode *top = tree.model()->node(QStringLiteral("TOP"));
    ASSERT_EQ(top->children.size(), 2u);
    EXPECT_EQ(top->children[0]->caption(), QStringLiteral("W-1002: Address change"));
    EXPECT_EQ(top->children[1]->caption(), QStringLiteral("W-1003: Payment check"));

    // Items under items: the sub-item opens the same way.
    tree.openNode(QStringLiteral("W-1002"));
    answerLastRequest();
    ASSERT_TRUE(finished.wait(5000));
    QStringList below;
    for (const auto &c : tree.model()->node(QStringLiteral("W-1002"))->children)
        below << c->key;
    // Keys come from the host's reply, not from the captions.
    EXPECT_EQ(below, QStringList({"W-1004", "W-1005"}));
}

// The dialog over the form: the spin buttons step through the tree's pictures
// within their bounds, and a picture chosen so is kept on OK.
TEST(NodePropertiesDialogTest, SpinButtonsChooseThePictureThatOkKeeps)
{
    NodeProps p;
    p[NodeProp::Name] = QStringLiteral("N");
    p[NodeProp::Class] = QStringLiteral("QUOR");
    p[NodeProp::DblClick] = QStringLiteral("QUOR:HELP|TOPIC");
    p[NodeProp::Nodetype] = QStringLiteral("SHORTCUT");
    struct Case
    {
        const char *name;
        int clicksNext, clicksPrevious;
        const char *icon;
    } cases[] = {
        {"untouched: the help command's picture", 0, 0, "Tag"},
        {"two steps on", 2, 0, "B"},
        {"past the end", 5, 0, "C"},
        {"back before the start", 1, 3, "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form and dialog for each case, so clicks never carry over between cases.
        NodePropertiesForm form(p, QString(), QDir::tempPath());
        // The dialog's picture list is A, B and C.
        NodePropertiesDialog dialog(form, {QString(), QString(), QStringLiteral("1"), {"A", "B", "C"}, {}});
        auto *next = dialog.findChild<QPushButton *>(QStringLiteral("iconNext"));
        auto *previous = dialog.findChild<QPushButton *>(QStringLiteral("iconPrevious"));
        ASSERT_TRUE(next && previous);
        // From the help command's picture, one Next gives A and two give B. Five stop at C, the
        // last picture, and one Next followed by three Previous stops at A.
        for (int i = 0; i < c.clicksNext; ++i)
            next->click();
        for (int i = 0; i < c.clicksPrevious; ++i)
            previous->click();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(form.props()[NodeProp::Icon], QString::fromLatin1(c.icon));
        // Stepping through pictures leaves the double-click action unchanged.
        EXPECT_EQ(form.props()[NodeProp::DblClick], QStringLiteral("QUOR:HELP|TOPIC"));
    }
}
