/*
 * Tests the rule handler of the simulated host: requests built by ruleRequest go to
 * DemoRules::answer, which works on a DemoRuleStore. Answer gathers the data file, the form record
 * naming it, any status records and the page record from the returned actions. Data files are
 * tagged text that DemoRuleStore::parseTagged reads back, so value() can look up one field of an
 * answer by its udd. The review, update, add and delete cases run in order against one store, each
 * seeing what earlier cases changed, and the file names count up across the answers.
 */
#include "DemoRules.h"
#include "protocol/OutputRecord.h"

#include <gtest/gtest.h>

using namespace hostsim;
using qcproto::MessageType;
using qcproto::OutputRecord;

namespace {

const QString kTask = QStringLiteral("QX7");
// Separator of the rule request form.
const QChar S(0x7f);

// What one answer carried: the tagged data file, the record that names it,
// and the statuses, with the task each record was for.
struct Answer
{
    QString fileName;
    QByteArray file;
    OutputRecord form;
    QStringList statuses;
    QStringList tasks;
    QByteArray ruleRecord;

    // A File message gives the file name and raw bytes, and a RuleRecord gives the page text. Each
    // output record adds its task; a ZFHSTATUS record also adds a status, and any other becomes
    // form.
    explicit Answer(const HostActions &actions)
    {
        for (const HostAction &a : actions) {
            if (a.message.type == MessageType::File) {
                fileName = a.message.text(0);
                file = a.message.fields[1];
            } else if (a.message.type == MessageType::RuleRecord) {
                ruleRecord = a.message.fields[0];
            } else if (a.message.type == MessageType::OutputRecord) {
                tasks.append(a.message.text(1));
                const OutputRecord r = OutputRecord::parse(a.message.text(0));
                if (r.kind == QLatin1StringView("ZFHSTATUS"))
                    statuses.append(r.data);
                else
                    form = r;
            }
        }
    }
    QString value(const QString &udd) const
    {
        const auto fields = DemoRuleStore::parseTagged(file).value_or(DemoRuleStore::Record());
        for (const DemoRuleStore::Field &f : fields) {
            if (f.udd == udd)
                return f.value;
        }
        return QStringLiteral("<none>");
    }
};

// Builds a GMET request whose @GMETPRM1 value is RULE;action;type;key. data is glued straight
// after the key, so it either continues the separated list with more udd and value items or forms
// a ^-separated list inside the same value.
QString ruleRequest(const QString &action, const QString &type, const QString &key, const QString &data = {})
{
    return S + QStringLiteral("f990") + S + QStringLiteral("GMET") + S + QStringLiteral("f991") + S + S +
           QStringLiteral("f992") + S + QStringLiteral("@INPUT") + S + QStringLiteral("f993") + S + S +
           QStringLiteral("@GMETPRM1") + S + QStringLiteral("RULE;%1;%2;%3").arg(action, type, key) + data +
           S;
}

class DemoRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // W1 starts with two fields, each with an empty attribute.
        store.put(QStringLiteral("ACTIVITY"), QStringLiteral("W1"),
                  {{QStringLiteral("WORK-TITLE"), QString(), QStringLiteral("Old title")},
                   {QStringLiteral("NOTES-TEXT(1)"), QString(), QStringLiteral("first")}});
    }
    // A text the rules do not take gives an empty Answer after the failed expectation, so the
    // later checks fail too instead of crashing.
    Answer ask(const QString &text)
    {
        const std::optional<HostActions> actions = rules.answer(text, kTask);
        EXPECT_TRUE(actions.has_value()) << qPrintable(text);
        return Answer(actions.value_or(HostActions()));
    }

    DemoRuleStore store;
    // Declared after store, so store already exists when rules is built with it; QS1 prefixes the
    // data file names.
    DemoRules rules{store, QStringLiteral("QS1")};
};

TEST_F(DemoRulesTest, RuleRequestsReviewChangeAddAndDeleteRecords)
{
    const struct
    {
        const char *name;
        QString request;
        const char *message;
        const char *title; // WORK-TITLE in the answer
    } cases[] = {
        {"review", ruleRequest("REVIEW", "ACTIVITY", "W1"), "REVIEW COMPLETE", "Old title"},
        {"review, type and key in other case", ruleRequest("REVIEW", "activity", "w1"), "REVIEW COMPLETE",
         "Old title"},
        {"missing", ruleRequest("REVIEW", "ACTIVITY", "NONE"), "REQUESTED RECORD WAS NOT FOUND.", "<none>"},
        {"update by pairs of the request",
         ruleRequest("UPDATE", "ACTIVITY", "W1",
                     S + QStringLiteral("WORK-TITLE") + S + QStringLiteral("New")),
         "UPDATE COMPLETE.", "New"},
        {"update by a list glued to the key",
         ruleRequest("UPDATE", "ACTIVITY", "W1", QStringLiteral("^work-title^Newer^NOTES-TEXT(2)^second")),
         "UPDATE COMPLETE.", "Newer"},
        {"add over an existing record", ruleRequest("ADD", "ACTIVITY", "W1"), "RECORD ALREADY EXISTS.",
         "Newer"},
        {"add",
         ruleRequest("ADD", "ACTIVITY", "W2", S + QStringLiteral("WORK-TITLE") + S + QStringLiteral("Two")),
         "ADD COMPLETE.", "Two"},
        {"delete", ruleRequest("DELETE", "ACTIVITY", "W2"), "DELETE COMPLETE.", "Two"},
        {"deleted", ruleRequest("REVIEW", "ACTIVITY", "W2"), "REQUESTED RECORD WAS NOT FOUND.", "<none>"},
        {"a key that is no plain name", ruleRequest("REVIEW", "ACTIVITY", "../W1"),
         "REQUESTED RECORD WAS NOT FOUND.", "<none>"},
    };
    // Counts answers, so each file name must carry the next number, starting at 1.
    int answers = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = ask(c.request);
        EXPECT_EQ(a.fileName, QStringLiteral("QS1_rule%1.txt").arg(++answers));
        EXPECT_EQ(a.form.kind, QStringLiteral("ZFHFORM"));
        EXPECT_EQ(a.form.data + QStringLiteral(".txt"), a.fileName);
        EXPECT_EQ(a.tasks, QStringList({kTask}));
        EXPECT_EQ(a.value(QStringLiteral("@ERRLINES(1)")), QString::fromUtf8(c.message));
        // The answer's WORK-TITLE follows the store through the cases: an add over W1 shows W1's
        // current title, and a delete shows the record it removed.
        EXPECT_EQ(a.value(QStringLiteral("WORK-TITLE")), QString::fromUtf8(c.title));
    }
    const auto w1 = store.record(QStringLiteral("ACTIVITY"), QStringLiteral("W1"));
    ASSERT_TRUE(w1.has_value());
    // The ^ list matched work-title to WORK-TITLE regardless of case and only added NOTES-TEXT(2),
    // so W1 ends with three fields.
    ASSERT_EQ(w1->size(), 3);
    EXPECT_EQ(w1->at(2).udd, QStringLiteral("NOTES-TEXT(2)")); // a new field goes last
    const Answer review = ask(ruleRequest("REVIEW", "ACTIVITY", "W1"));
    // A review also carries the type and key it was asked for.
    EXPECT_EQ(review.value(QStringLiteral("@PRM2")), QStringLiteral("ACTIVITY"));
    EXPECT_EQ(review.value(QStringLiteral("@PRM3")), QStringLiteral("W1"));
}

TEST_F(DemoRulesTest, TaggedTextKeepsValuesWhateverTheyHold)
{
    // The values hold the list's own marks, a non-ASCII letter, and nothing at all, and all must
    // come back unchanged.
    const DemoRuleStore::Record record{{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("a^b~c`d")},
                                       {QStringLiteral("B"), QString(), QStringLiteral("Caf\u00e9")},
                                       {QStringLiteral("C"), QString(), QString()}};
    const QByteArray text = DemoRuleStore::taggedText(record);
    EXPECT_TRUE(text.startsWith("^udd^attribute^value^\r\n"));
    const auto back = DemoRuleStore::parseTagged(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 3);
    EXPECT_EQ(back->at(0).value, QStringLiteral("a^b~c`d"));
    EXPECT_EQ(back->at(0).attribute, QStringLiteral("x"));
    EXPECT_EQ(back->at(1).value, QStringLiteral("Caf\u00e9"));
    // A header without the attribute column is refused.
    EXPECT_FALSE(DemoRuleStore::parseTagged("^udd^value^\r\n^A^^1^\r\n").has_value());
}

TEST_F(DemoRulesTest, TheEditorHandsOutThePageAndTakesItBack)
{
    store.setPage(QStringLiteral("MENU1"), QStringLiteral("<html>stored</html>"));
    // The part after <ACE>/ is the edit key, and a stored page is handed back as it is.
    Answer editor = ask(QStringLiteral("OFFSTACK:ZOAE|E|GMENU|MENU1|<ACE>/EK1|"));
    EXPECT_EQ(editor.ruleRecord, QByteArray("<html>stored</html>"));
    EXPECT_EQ(editor.statuses, QStringList({"Control returns"}));
    EXPECT_EQ(editor.tasks, QStringList({kTask}));

    // A menu without a page gets an empty one that carries its edit key.
    editor = ask(QStringLiteral("OFFSTACK:ZOAE|E|GMENU|MENU2|<ACE>/EK2|"));
    EXPECT_TRUE(editor.ruleRecord.contains("<!--QUOROAKEY EK2 -->"));

    const Answer saved(
        rules.pageReturned(kTask, QStringLiteral("GMENU"), QStringLiteral("MENU2"), "<html>new</html>"));
    EXPECT_EQ(saved.statuses, QStringList({"updated text saved"}));
    // The lower-case lookup finds the page that was saved as MENU2.
    EXPECT_EQ(store.page(QStringLiteral("menu2")), QStringLiteral("<html>new</html>"));
    // A name that is not a plain name is refused with an error status.
    const Answer refused(rules.pageReturned(kTask, QStringLiteral("GMENU"), QStringLiteral("../x"), "x"));
    EXPECT_EQ(refused.statuses, QStringList({"ERROR: page not taken."}));

    // Other texts are not rule requests.
    for (const char *text : {"OFFSTACK:GQUA|WORKQUEUE|", "|f990|GDOO|f991|X|", "RULE;REVIEW;A;B"})
        EXPECT_FALSE(rules.answer(QString::fromUtf8(text), kTask).has_value()) << text;
}

} // namespace
