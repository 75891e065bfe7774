/*
 * Tests ControlFactory and ExplorerTree without a real page: how text page parameters become typed
 * properties on a list control, which control names the factory builds, and which file paths it
 * accepts for list and tree data. Each factory gets two callbacks, one returning a Components
 * object and one returning the folders whose files it may read, here just a "work" subfolder of a
 * temporary directory. NoPage stands in as the host, and table-driven cases use SCOPED_TRACE to
 * label each failing path or command.
 */
#include "embedded/ControlFactory.h"

#include "components/Components.h"
#include "controls/TreeModel.h"
#include "controls/quorlist.h"
#include "controls/quortree.h"
#include "embedded/ExplorerTree.h"
#include "screen/EmbeddedControlFactory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Host stub: raiseEvent records event names in events; the other overrides ignore their input or
// return empty strings.
class NoPage : public EmbeddedControlHost
{
public:
    void raiseEvent(const QString &event, const QVariantList &) override { events << event; }
    void fillFields(const QList<QPair<QString, QString>> &) override {}
    void clickElement(const QString &) override {}
    QString fieldText(const QString &) const override { return {}; }
    QString sessionName() const override { return {}; }
    QStringList events;
};

TEST(ControlFactoryTest, PageParametersSetTheListsPropertiesByNameAndType)
{
    quorlist list;
    const QVariantMap params{{QStringLiteral("quorbrowse_command"), QStringLiteral("LIST")},
                             {QStringLiteral("RecordCount"), QStringLiteral("250")},
                             {QStringLiteral("Autorefresh"), QStringLiteral("TRUE")},
                             {QStringLiteral("QuorCachingEnabled"), QStringLiteral("false")},
                             {QStringLiteral("BindControls"), QStringLiteral("-1")},
                             {QStringLiteral("SortKey"), QStringLiteral("two")},
                             {QStringLiteral("NoSuchProperty"), QStringLiteral("x")}};
    // Parameter names match properties regardless of case (quorbrowse_command sets
    // QuorBrowse_Command), the text is converted to each property's type, and the names actually
    // set are returned.
    const QStringList set = ControlFactory::applyParameters(list, params);
    EXPECT_EQ(list.property("QuorBrowse_Command").toString(), QStringLiteral("LIST"));
    EXPECT_EQ(list.property("RecordCount").toInt(), 250);
    EXPECT_TRUE(list.property("Autorefresh").toBool());
    EXPECT_FALSE(list.property("QuorCachingEnabled").toBool());
    // "-1" reads as true, so any nonzero number counts as true, not just 1.
    EXPECT_TRUE(list.property("BindControls").toBool());
    EXPECT_FALSE(set.contains(QStringLiteral("SortKey"))) << "a number that is none is left out";
    // Seven parameters go in; SortKey is dropped because "two" is not a number and NoSuchProperty
    // matches no property, leaving 5.
    EXPECT_EQ(set.size(), 5);
}

TEST(ControlFactoryTest, MakesOnlyKnownControlsAndReadsFileListsOnlyFromTheProgramsFolders)
{
    QTemporaryDir dir;
    const QString own = dir.path() + QStringLiteral("/work");
    QDir().mkpath(own);
    QFile list(own + QStringLiteral("/list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("\xc2\x81Name\xc2\x81Value\n\xc2\x81one\xc2\x81"
               "1\n");
    list.close();
    QFile outside(dir.path() + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("\xc2\x81Secret\n\xc2\x81hidden\n");
    outside.close();

    // Components is given paths that do not exist, so the test needs no files outside the
    // temporary directory.
    qc::Components components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
    ControlFactory factory([&] { return &components; }, [&] { return QStringList{own}; });
    NoPage page;
    QWidget parent;
    // An unknown control name yields nullptr rather than a fallback widget.
    EXPECT_EQ(factory.create(QStringLiteral("nosuchcontrol"), {}, page, &parent), nullptr);

    struct Case
    {
        const char *name;
        QString command;
        QString expected;
    } cases[] = {
        {"a file in the work folder", QStringLiteral("file:") + own + QStringLiteral("/list.txt"),
         QStringLiteral("file:") + QFileInfo(list).canonicalFilePath()},
        {"a file elsewhere", QStringLiteral("file:") + outside.fileName(), QString()},
        {"a way out of the work folder", QStringLiteral("file:") + own + QStringLiteral("/../secret.txt"),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = factory.create(QStringLiteral("quorlist"),
                                    {{QStringLiteral("QuorBrowse_Command"), c.command}}, page, &parent);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->property("QuorBrowse_Command").toString(), c.expected);
        delete w;
    }
}

} // namespace

TEST(ControlFactoryTest, APageTreeUsesOnlyTreeFilesOfTheProgramsFolders)
{
    QTemporaryDir dir;
    const QString own = dir.path() + QStringLiteral("/work");
    QDir().mkpath(own);
    // The same one-node record goes into both files, so only the file's location decides whether
    // the tree ends up with 1 node or 0.
    const QByteArray node("\xc2\x81N\xc2\x81\xc2\x81"
                          "0\xc2\x81\xc2\x81"
                          "FOLDER\xc2\x81Node\r\n");
    for (const QString &path :
         QStringList{own + QStringLiteral("/tree.ptr"), dir.path() + QStringLiteral("/other.ptr")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(node);
    }
    qc::Components components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
    ControlFactory factory([&] { return &components; }, [&] { return QStringList{own}; });
    NoPage page;
    QWidget parent;
    struct Case
    {
        const char *name;
        QString file;
        int nodes;
    } cases[] = {
        {"the work folder", own + QStringLiteral("/tree.ptr"), 1},
        {"elsewhere", dir.path() + QStringLiteral("/other.ptr"), 0},
        {"a way out", own + QStringLiteral("/../other.ptr"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *tree = qobject_cast<quortree *>(factory.create(
            QStringLiteral("quortree"), {{QStringLiteral("filename"), c.file}}, page, &parent));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->model()->nodeCount(), c.nodes);
        // Called in every case, including the empty trees where no node N exists.
        tree->doubleClickNode(QStringLiteral("N"));
    }
}

TEST(ControlFactoryTest, ExplorerCommandsOfSelfRecords)
{
    struct Case
    {
        const char *command;
        const char *expected;
    } cases[] = {
        {"SELF|ITEM|W-1|REVIEW", "IDIS|W-1"},
        {"SELF|ITEM|W-1|UPDATE", "IUPD|W-1"},
        {"SELF|GOPERPRO|SMITH|REVIEW", "RULE|R|GOPERPRO|SMITH"},
        {"SELF|POINT|P1|UPDATE", "RULE|U|GPOINT|P1"},
        {"SELF|GPARTY|ACME|REVIEW", "RULE|R|GPARTY|ACME"},
        {"IDIS|W-2", "IDIS|W-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // A SELF|type|key|mode command is mapped by type: ITEM becomes IDIS for REVIEW or IUPD for
        // UPDATE; other types become RULE with R or U, with POINT renamed GPOINT; a command that
        // does not start with SELF comes back unchanged.
        EXPECT_EQ(ExplorerTree::sessionCommand(QString::fromLatin1(c.command)),
                  QString::fromLatin1(c.expected));
    }
}
