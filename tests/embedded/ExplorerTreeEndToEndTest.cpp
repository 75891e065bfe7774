// The explorer tree against the host simulator, through a real workstation
// session signed on over loopback and the workstation's own automation object:
// a claim opens with the sub-items the host sends (items under items), and an
// item dropped onto another claim asks the host, which shows it there from
// then on.
#include "automation/CORVA.h"
#include "automation/objCorva.h"
#include "commands/ExplorerCommands.h"
#include "components/Components.h"
#include "controls/GquaTreeSource.h"
#include "controls/TreeModel.h"
#include "controls/quortree.h"
#include "core/RecordingPrompter.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each wait gets up to twenty seconds, because every report the tree asks for goes over the
// signed-on session to the host simulator and back.
constexpr int kWaitMs = 20000;
const QChar X(0x81);

// Builds one record of the tree file by padding the values with empty fields to ten and joining
// them with X, with one more X in front. For example, {"a", "b"} gives X a X b followed by eight
// more X, one in front of each empty field.
QString line(const QStringList &values)
{
    QStringList v = values;
    while (v.size() < 10)
        v << QString();
    return X + v.join(X);
}

// Returns the keys of a node's children in model order, with "<dummy>" for any child flagged as a
// dummy. A key the model does not know gives an empty list.
QStringList childKeys(const quortree &tree, const QString &key)
{
    QStringList keys;
    if (const qc::TreeNode *n = tree.model()->node(key)) {
        for (const auto &c : n->children)
            keys << (c->dummy ? QStringLiteral("<dummy>") : c->key);
    }
    return keys;
}

TEST(ExplorerTreeEndToEndTest, ClaimsOpenWithTheHostsSubItemsAndADroppedItemMovesThere)
{
    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    QString error;
    std::unique_ptr<Workstation> ws = programDir.startSignedOn(host, prompter, &error);
    ASSERT_TRUE(ws) << error.toStdString();
    // Signing on must succeed and also leave no error text behind.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    Session *session = signedOnSession(ws->manager());
    ASSERT_TRUE(session);

    qc::Components components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
    // Registers a factory under objCorva's ProgId that returns a CORVA over this workstation's
    // automation object. The tree's report source is built from these components.
    components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                             [&] { return new CORVA(*ws->automation()); });
    {
        // The inner scope destroys the tree and its connections before queryUnload shuts the
        // workstation down.
        quortree tree;
        // Any message the tree would show the operator fails the test.
        tree.setMessageSink([](const QString &text, const QString &) { ADD_FAILURE() << qPrintable(text); });
        tree.setReportSource(std::make_unique<qc::GquaTreeSource>(components));
        tree.SetQuorPreference(QStringLiteral("EXPANDHIERARCHY"), QString());
        // The container's answers, as the main window gives them.
        QObject::connect(&tree, &quortree::onHierarchyRefresh, &tree,
                         [](const QString &url, QString &report) {
                             // The refresh answer is written back through the reference parameter;
                             // whatever ExplorerCommands returns for the URL becomes the report.
                             report = ExplorerCommands::beforeHierarchyRefresh(url);
                         });
        QObject::connect(&tree, &quortree::onDragOver, &tree,
                         [](const QString &s, const QString &t, bool &cancel) {
                             ExplorerCommands::onDragOver(s, t, cancel);
                         });
        QObject::connect(&tree, &quortree::onDragDrop, &tree,
                         [&](const QString &s, const QString &t, bool &cancel) {
                             // The drop is cancelled when ExplorerCommands gives no command for
                             // this source and target. Otherwise the command goes to the host as a
                             // NEWCOMMAND, and the host receives it only later, which is why the
                             // test waits for @ISUB.
                             const QString command = ExplorerCommands::dropCommand(s, t);
                             cancel = command.isEmpty();
                             if (!cancel)
                                 session->Execute(QStringLiteral("NEWCOMMAND"), QString(), command);
                         });
        const QString path = programDir.path + QStringLiteral("tree.ptr");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two top-level claims, one per CRLF-ended record. Each tree key (C1001, C2001) differs
        // from the host item id carried in its eighth field.
        file.write(
            (line({"C1001", "", "0", "", "ITEM", "Claim W-1001", "", "QUOR:IDIS|W-1001", "", "HIERARCHY"}) +
             "\r\n" +
             line({"C2001", "", "0", "", "ITEM", "Claim W-2001", "", "QUOR:IDIS|W-2001", "", "HIERARCHY"}) +
             "\r\n")
                .toUtf8());
        file.close();
        tree.setFilename(path);

        // Every report the tree completes adds one signal, so the waits below compare against a
        // running total of 1, 2 and 3.
        QSignalSpy finished(&tree, &quortree::ReportFinished);
        tree.openNode(QStringLiteral("C1001"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, kWaitMs));
        EXPECT_EQ(childKeys(tree, QStringLiteral("C1001")), QStringList({"W-1002", "W-1003"}));
        // Opening the first claim sends exactly one @GUTLINT request to the host.
        EXPECT_EQ(host.commandsReceived().filter(QStringLiteral("@GUTLINT")).size(), 1);
        tree.openNode(QStringLiteral("W-1003"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, kWaitMs));
        EXPECT_EQ(childKeys(tree, QStringLiteral("W-1003")), QStringList({"W-1006", "W-1007"}));

        // W-1007 dragged onto the other claim: the container allows it, the host is asked.
        const QString dragged = tree.dragText(QStringLiteral("W-1007"));
        // Dropping onto the other claim is allowed, but dropping an item onto itself is refused.
        ASSERT_TRUE(tree.canDrop(dragged, true, QStringLiteral("W-1007"), QStringLiteral("C2001")));
        EXPECT_FALSE(tree.canDrop(dragged, true, QStringLiteral("W-1007"), QStringLiteral("W-1007")));
        const quortree::DropResult r =
            tree.drop(dragged, QStringLiteral("C2001"), true, QStringLiteral("W-1007"), false);
        // A move drop makes the node at the target and takes the source out of the model at once,
        // before the host has answered.
        EXPECT_TRUE(r.nodeMade);
        EXPECT_TRUE(r.move);
        EXPECT_EQ(tree.model()->node(QStringLiteral("W-1007")), nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !host.commandsReceived().filter(QStringLiteral("@ISUB")).isEmpty(); }, kWaitMs));
        const QString isub = host.commandsReceived().filter(QStringLiteral("@ISUB")).last();
        EXPECT_TRUE(isub.contains(QStringLiteral("W-1007"))) << qPrintable(isub);
        // The host is told the new parent by its item id (W-2001), not by the tree key C2001.
        EXPECT_TRUE(isub.contains(QStringLiteral("SUB OF:W-2001"))) << qPrintable(isub);

        // Refreshed and opened again, the claim shows the moved item from the host.
        tree.runMenuWord(QStringLiteral("FRESH"), QStringLiteral("C2001"));
        tree.openNode(QStringLiteral("C2001"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, kWaitMs));
        // The moved item now comes from the host, listed ahead of the claim's own children.
        EXPECT_EQ(childKeys(tree, QStringLiteral("C2001")), QStringList({"W-1007", "W-2002", "W-2003"}));
    }
    ws->queryUnload();
}

} // namespace
