/*
 * Checks how references of the form QUOR:<kind>|... are read into a type and a key, how rule types
 * map to picture names, and which drag-and-drop pairs ExplorerCommands turns into host commands.
 * Each parse starts from type and key "old", so a case that expects "old" shows that read left
 * that field alone. The fixture test runs tree events on a live session and compares the texts
 * sent, clearing currentState between events.
 */
#include "lists/RuleReference.h"
#include "CommandFixture.h"
#include "commands/ExplorerCommands.h"

namespace {

TEST(RuleReferenceTest, ReadsTypeAndKey)
{
    // Examples from the table: "quor:mcha|w-1001" gives ITEM W-1001, because the kind is matched
    // without case and the key is upper-cased and trimmed. RULE with type and key gives both.
    // Without a key, the type is set and the key stays "old". GCLASS turns into type RULE with the
    // class as key. SELF takes the type and key directly.
    const struct
    {
        const char *text;
        const char *type;
        const char *key;
    } cases[] = {
        {"QUOR:GMENU", "QUOR", ""},
        {"quor:mcha|w-1001", "ITEM", "W-1001"},
        {"QUOR:IDIS| k ", "ITEM", "K"},
        {"QUOR:EUPD|m1", "EMAIL", "M1"},
        {"QUOR:RULE|X|GOPERPRO|SMITH", "GOPERPRO", "SMITH"},
        {"QUOR:RULE|X|GOPERPRO", "GOPERPRO", "old"},
        {"QUOR:GFLM|X|GPOINT|P1", "POINT", "P1"},
        {"QUOR:RULE|X|GCLASS|K", "RULE", "GCLASS"},
        {"QUOR:RULE|X", "old", "old"},
        {"QUOR:GQUA|X", "QUOR", ""},
        {"QUOR:SELF|GPARTY|ACME", "GPARTY", "ACME"},
        {"QUOR:SELF|GPARTY", "GPARTY", ""},
        {"QUOR:", "old", "old"},
        {"QUOR:|", "old", "old"},
        {"QUOR:,SELF,A", "old", "old"}, // no "QUOR:SELF" in the text
    };
    for (const auto &c : cases) {
        // Starting from "old" values shows which fields read leaves untouched.
        RuleReference r{QStringLiteral("old"), QStringLiteral("old")};
        r.read(QString::fromLatin1(c.text));
        EXPECT_EQ(r.type, QString::fromLatin1(c.type)) << c.text;
        EXPECT_EQ(r.key, QString::fromLatin1(c.key)) << c.text;
    }
}

// Lookup ignores case ("gcache" gives SYSTEMS), and a type such as GEDIT7*U still maps to ITEM.
// Unknown and empty types fall back to RULE.
TEST(RuleReferenceTest, RuleTypePictures)
{
    const struct
    {
        const char *type;
        const char *picture;
    } cases[] = {
        {"gcache", "SYSTEMS"},  {"GOPERPRO", "OPERATOR"}, {"GEDIT7*U", "ITEM"}, {"GPOINT", "POINT04"},
        {"GMENU", "GMENU"},     {"YASINF", "QUORSYS"},    {"NOSUCH", "RULE"},   {"", "RULE"},
        {"olapspec", "INTFACE"}};
    for (const auto &c : cases)
        EXPECT_EQ(RuleReference::RuleTypeImage(QString::fromLatin1(c.type)), QString::fromLatin1(c.picture))
            << c.type;
}

// For every pair, onDragOver cancels exactly when dropCommand is empty, so the two must agree. A
// comma-separated source such as ",MCHA,A|B" yields the key AB.
TEST(RuleReferenceTest, DragAndDrop)
{
    const QString item = QStringLiteral("QUOR:MCHA|W1");
    const QString item2 = QStringLiteral("QUOR:MCHA|W2");
    const QString mail = QStringLiteral("QUOR:EDIS|M1");
    const QString oper = QStringLiteral("QUOR:RULE|X|GOPERPRO|SMITH");
    const QString point = QStringLiteral("QUOR:RULE|X|GPOINT|P1");
    const struct
    {
        QString source, target;
        const char *command; // "" refused
    } cases[] = {
        {item, item2, "GDOO|@ISUB|W1|W2|SUB OF:W2"},
        {mail, item, "GDOO|@EATT|M1|W1"},
        {item, oper, "GDOO|@ITRA|W1|SMITH"},
        {oper, point, "GDOO|@OTRA|SMITH|P1"},
        {item, point, "GDOO|@PTRA|W1|P1"},
        {mail, oper, ""},
        {point, item, ""},
        {QStringLiteral("QUOR:MCHA|A|B"), item, "GDOO|@ISUB|A|W1|SUB OF:W1"},
        {QStringLiteral("QUOR:,MCHA,A|B"), item, "GDOO|@ISUB|AB|W1|SUB OF:W1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExplorerCommands::dropCommand(c.source, c.target), QString::fromLatin1(c.command));
        bool cancel = false;
        ExplorerCommands::onDragOver(c.source, c.target, cancel);
        EXPECT_EQ(cancel, QString::fromLatin1(c.command).isEmpty()) << c.command;
    }
    bool cancel = false;
    // A source that is not a QUOR reference is always cancelled.
    ExplorerCommands::onDragOver(QStringLiteral("http://x"), item, cancel);
    EXPECT_TRUE(cancel);
    // Points and operators are refreshed with a GQUA query keyed by their key, items with a GDOO
    // command, and other kinds with nothing.
    EXPECT_EQ(ExplorerCommands::beforeHierarchyRefresh(point), QStringLiteral("GQUA:GPOINT/@POINTHIER1|P1"));
    EXPECT_EQ(ExplorerCommands::beforeHierarchyRefresh(oper),
              QStringLiteral("GQUA:GOPERPRO/@OPERHIER1|SMITH"));
    EXPECT_EQ(ExplorerCommands::beforeHierarchyRefresh(item), QStringLiteral("GDOO|@GUTLINT|W1"));
    EXPECT_EQ(ExplorerCommands::beforeHierarchyRefresh(QStringLiteral("QUOR:GMENU")), QString());
}

class ExplorerCommandsTest : public CommandFixture
{
};

TEST_F(ExplorerCommandsTest, TreeEventsRunHostCommands)
{
    ExplorerCommands tree(*session, *services);
    // "item" and "EMAIL" each send one command (ICPY, IATT). "RULE" sends none, so three events
    // leave two texts.
    tree.onAdd(QStringLiteral("QUOR:MCHA|W1"), QStringLiteral("item"));
    session->screen().currentState.clear();
    tree.onAdd(QStringLiteral("QUOR:MCHA|W1"), QStringLiteral("EMAIL"));
    session->screen().currentState.clear();
    tree.onAdd(QStringLiteral("QUOR:MCHA|W1"), QStringLiteral("RULE"));
    session->screen().currentState.clear();
    bool cancel = false;
    tree.onDragDrop(QStringLiteral("QUOR:MCHA|W1"), QStringLiteral("QUOR:MCHA|W2"), cancel);
    EXPECT_FALSE(cancel);
    // Dropping a mail onto another mail is refused: cancel is set and nothing is sent.
    tree.onDragDrop(QStringLiteral("QUOR:EDIS|M"), QStringLiteral("QUOR:EDIS|M2"), cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(sentTexts(), QStringList({X("~f990~ICPY~f991~W1~f992~~f993~~f994~~"),
                                        X("~f990~IATT~f991~W1~f992~~f993~~f994~~"),
                                        X("~f990~GDOO~f991~@ISUB~f992~W1~f993~W2~f994~SUB OF:W2~")}));
}

} // namespace
