/*
 * Drives the demo host conversation with the demo flow folder and its rules. It covers sign-on,
 * the main menu, form submits, frameset screens, cue cards, drag-and-drop moves, reports for
 * external tasks and saving a rule page. Each conversation call returns HostActions. Sent stamps
 * them with a session id and sorts them into parsed records, files, values and sign-on requests,
 * so tests can check by kind and name. The fixture reads the flow afresh for each test, with one
 * user, demo, who signs on with password demo. DemoFlowReader is also tested directly against
 * flows it must refuse.
 */
#include "DemoConversation.h"
#include "DemoFlowReader.h"
#include "protocol/OutputRecord.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hostsim;
using qcproto::MessageType;

namespace {

// What a list of actions amounts to: record texts parsed, files by name, values.
struct Sent
{
    QList<qcproto::OutputRecord> records;
    QMap<QString, QByteArray> files;
    QMap<QString, QString> values;
    int signOnRequests = 0;

    // Each message first gets the session id filled in. A File message keeps its second field as
    // raw bytes, a later file or value of the same name replaces the earlier one, and messages of
    // any other type are ignored.
    explicit Sent(const HostActions &actions, const QString &session = "QS0000TEST")
    {
        for (const HostAction &a : actions) {
            const qcproto::Message m = withSessionId(a.message, session);
            if (m.type == MessageType::OutputRecord)
                records.append(qcproto::OutputRecord::parse(m.text(0)));
            else if (m.type == MessageType::File)
                files.insert(m.text(0), m.fields[1]);
            else if (m.type == MessageType::Value)
                values.insert(m.text(0), m.text(1));
            else if (m.type == MessageType::SignOnRequest)
                ++signOnRequests;
        }
    }
    // Returns the data of each ZFHSTATUS record, in the order the records were sent.
    QStringList statuses() const
    {
        QStringList out;
        for (const auto &r : records) {
            if (r.kind == "ZFHSTATUS")
                out.append(r.data);
        }
        return out;
    }
};

class DemoConversationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        auto read = DemoFlowReader::readFolder(QStringLiteral(QC_HOSTSIM_DEMO_DIR), &error);
        ASSERT_TRUE(read) << error.toStdString();
        flow = *read;
        users = UserStore::fromText(UserStore::makeLine("demo", "demo", 100));
        rules.load(flow.folder);
    }
    DemoFlow flow;
    UserStore users;
    DemoRuleStore rules;
};

// Builds a submit the way the workstation sends one. For example, {"f990","WORK"} becomes
// character 129, ZFHFORM, 129, ZFHHTML, 129, f990, 129, WORK, 129.
QString submit(const QStringList &items)
{
    const QString s = QStringLiteral("\u0081");
    return s + "ZFHFORM" + s + "ZFHHTML" + s + items.join(s) + s;
}

} // namespace

TEST_F(DemoConversationTest, WalksFromSignOnThroughTheFormToStop)
{
    DemoConversation c(flow, users, rules, "QS0000TEST");
    // start sends the version and operator values and the sign-on form, and the stylesheet travels
    // with that first screen.
    const Sent start(c.start());
    EXPECT_EQ(start.values.value("ZCXMAJOR"), "1");
    EXPECT_TRUE(start.values.contains("ZCXOPER"));
    ASSERT_EQ(start.records.size(), 2);
    EXPECT_EQ(start.records[0].kind, "ZFHFORM");
    EXPECT_EQ(start.records[0].sessionId, "QS0000TEST");
    EXPECT_EQ(start.records[0].data, "QS0000TEST_signon");
    EXPECT_TRUE(start.files.value("QS0000TEST_signon.htm").contains("Signon Screen"));
    EXPECT_TRUE(start.files.value("demo.css").contains("h2 {"))
        << "the screens' stylesheet comes with the first";

    // A wrong password produces only the failure status and leaves no operator signed on.
    const Sent failed(c.onCommand(submit({"@OPER-ID", "demo", "@PASSWORD", "nope"})));
    EXPECT_EQ(failed.statuses(), QStringList{flow.signOnFailedStatus});
    EXPECT_TRUE(c.operatorId().isEmpty());

    // A sign-on in '|' form is accepted as well as one delimited by character 129.
    const Sent menu(c.onCommand("|ZFHFORM|ZFHHTML|@OPER-ID|demo|@PASSWORD|demo|"));
    EXPECT_EQ(menu.values.value("ZCXOPER"), "demo");
    // The host's menu file and toolbar set come before the first screen.
    ASSERT_EQ(menu.records.size(), 4);
    EXPECT_EQ(menu.records[0].kind, "GACEDATA");
    EXPECT_EQ(menu.records[0].data, "MENUFILE:QS0000TEST_menu.ptp");
    EXPECT_TRUE(menu.files.value("QS0000TEST_menu.ptp").startsWith("|Caption|Name|Parent|DblClick|Checked"));
    EXPECT_EQ(menu.records[1].kind, "GACEDATA");
    EXPECT_EQ(menu.records[1].data, "CHANGE");
    EXPECT_EQ(menu.values.value("TOOLBARNAME"), "TOOLBDEMO");
    EXPECT_TRUE(menu.values.value("TOOLBAR").contains("^TOOLPIC^IFND^Work queue^QUEU"));
    EXPECT_EQ(menu.values.value("BUTTONS"), "QS0000TEST_buttons");
    EXPECT_TRUE(menu.files.value("QS0000TEST_buttons.txt").contains("|BUTRIGHT|Work queue|"));
    EXPECT_EQ(menu.records[2].data, "QS0000TEST_mainmenu");
    EXPECT_TRUE(menu.files.value("QS0000TEST_mainmenu.htm").contains("Operator demo, session QS0000TEST"));

    const Sent form(c.onCommand(submit({"f990", "WORK"})));
    const QByteArray html = form.files.value("QS0000TEST_workitem.htm");
    // Item values are HTML-escaped when they are filled into the form: & becomes &amp;.
    EXPECT_TRUE(html.contains("value=\"Smith &amp; Co\"")); // filled and escaped
    EXPECT_EQ(form.statuses(), QStringList{"Work item 4711 opened."});

    const Sent saved(c.onCommand(submit({"f990", "SAVE", "NOTES", "<b>call back</b>"})));
    EXPECT_TRUE(saved.files.value("QS0000TEST_workitem-saved.htm").contains("&lt;b&gt;call back&lt;/b&gt;"));
    EXPECT_EQ(saved.statuses(), QStringList{"Work item 4711 saved."});

    const Sent unknown(c.onCommand(submit({"f990", "ZZZZ"})));
    EXPECT_EQ(unknown.statuses(), QStringList{"Action ZZZZ is not available on this screen."});

    const Sent stop(c.onCommand("|ZFHFORM|ZFHHTML|f990|SOFF|"));
    EXPECT_EQ(stop.statuses(), QStringList{"STOP"});
    EXPECT_EQ(stop.values.value("ZCXOPER"), "");
    EXPECT_TRUE(c.stopped());
    // Once the conversation has stopped, every command yields no actions at all.
    EXPECT_TRUE(c.onCommand(submit({"f990", "WORK"})).isEmpty());
}

TEST_F(DemoConversationTest, AnItemDroppedOnAnotherBecomesItsSubItem)
{
    DemoConversation c(flow, users, rules, "QS0000TEST");
    c.onSignOn("demo", "demo");
    struct Case
    {
        const char *name;
        QStringList command;
        const char *status;
    } cases[] = {
        {"a move",
         {"f990", "GDOO", "f991", "@ISUB", "f992", "W-1010", "f993", "W-2001"},
         "Work item W-1010 is now a sub-item of W-2001."},
        {"onto itself",
         {"f990", "GDOO", "f991", "@ISUB", "f992", "W-1", "f993", "W-1"},
         "Work item W-1 cannot go under W-1."},
        {"a loop of moves",
         {"f990", "GDOO", "f991", "@ISUB", "f992", "W-2001", "f993", "W-1010"},
         "Work item W-2001 cannot go under W-1010."},
        {"another workflow",
         {"f990", "GDOO", "f991", "@ITRA", "f992", "W-1", "f993", "OP1"},
         "Workflow @ITRA is not available in the demo."},
    };
    // All cases share one conversation, so the first move, W-1010 under W-2001, is what turns the
    // third move, W-2001 under W-1010, into a loop.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Sent(c.onCommand(submit(k.command))).statuses(),
                  QStringList{QString::fromLatin1(k.status)});
    }
    // The item's new place is what the host's hierarchy shows.
    const QString s = QStringLiteral("\u0081");
    // A hierarchy request from an external task for W-2001 now mentions W-1010.
    const Sent level(c.onExternalCommand("QX1", s + "f990" + s + "GDOO" + s + "f991" + s + "@GUTLINT" + s +
                                                    "f992" + s + "W-2001" + s));
    ASSERT_FALSE(level.records.isEmpty());
    EXPECT_TRUE(level.records[0].data.contains("\"W-1010\""));
}

TEST_F(DemoConversationTest, AFramesetScreenCarriesItsDirectiveAndFramePages)
{
    DemoConversation c(flow, users, rules, "QS0000TEST");
    c.onSignOn("demo", "demo");
    const Sent list(c.onCommand(submit({"f990", "FRAM"})));
    // The three records are the frameset, one frame page (INFO) and the status.
    ASSERT_EQ(list.records.size(), 3);
    const QString s = QStringLiteral("\u0081");
    // The frameset record splits on character 129 into page name, SESSION, the FRAMESET:WORKLIST
    // directive and the frameset HTML. A frame page carries its frame name INFO in place of
    // SESSION and ends with empty fields.
    const QStringList first = list.records[0].data.split(s);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first[0], "QS0000TEST_worklist");
    EXPECT_EQ(first[1], "SESSION");
    EXPECT_EQ(first[2], "FRAMESET:WORKLIST");
    EXPECT_TRUE(first[3].contains("<frameset"));
    EXPECT_EQ(list.records[1].data,
              "QS0000TEST_worklist_INFO" + s + "INFO" + s + "FRAMESET:WORKLIST" + s + s + s);
    EXPECT_TRUE(list.files.contains("QS0000TEST_worklist_INFO.htm"));
    EXPECT_EQ(list.statuses(), QStringList{"Work list with 3 items."});
}

TEST_F(DemoConversationTest, SignOnByRequestAsksAgainAfterAFailure)
{
    // With sign-on by request, start asks the workstation for a sign-on request. Each failed
    // sign-on sends one more request along with the failure status.
    flow.signOnByRequest = true;
    DemoConversation c(flow, users, rules, "QS0000TEST");
    EXPECT_EQ(Sent(c.start()).signOnRequests, 1);
    const Sent again(c.onSignOn("demo", "bad"));
    EXPECT_EQ(again.signOnRequests, 1);
    EXPECT_EQ(again.statuses(), QStringList{flow.signOnFailedStatus});
    EXPECT_EQ(Sent(c.onSignOn("demo", "demo")).values.value("ZCXOPER"), "demo");
}

TEST_F(DemoConversationTest, TheWorkItemComesWithItsFixedCueCardAndAMenuItemShowsAFloatingOne)
{
    DemoConversation c(flow, users, rules, "QS0000TEST");
    c.start();
    c.onSignOn("demo", "demo");
    const auto cueRecords = [](const Sent &sent) {
        QStringList out;
        for (const auto &r : sent.records) {
            if (r.kind == "CUECARD")
                out << r.object + '|' + r.data;
        }
        return out;
    };

    const Sent item(c.onCommand(submit({"f990", "WORK"})));
    // Entering the work item shows its fixed cue card, together with position values and text
    // taken from the item.
    EXPECT_EQ(cueRecords(item), QStringList{"WORKHINT|SHOW"});
    EXPECT_EQ(item.values.value("WORKHINT.FIXED"), "Y");
    EXPECT_EQ(item.values.value("WORKHINT.RIGHT"), "22");
    EXPECT_TRUE(item.values.value("WORKHINT.TEXT").contains("Work item 4711"));

    // A saved item keeps its card; another screen closes it, once.
    EXPECT_EQ(cueRecords(Sent(c.onCommand(submit({"f990", "SAVE"})))), QStringList{"WORKHINT|SHOW"});
    EXPECT_EQ(cueRecords(Sent(c.onCommand(submit({"f990", "CANC"})))), QStringList{"WORKHINT|CLOSE"});
    // The card is closed only once: the queue screen after the cancel sends no cue record.
    EXPECT_TRUE(cueRecords(Sent(c.onCommand(submit({"f990", "QUEU"})))).isEmpty());

    // The menu item's card alone: the screen stays.
    const Sent hints(c.onCommand("|f990|HINT|"));
    EXPECT_EQ(cueRecords(hints), QStringList{"KEYHINTS|SHOW"});
    EXPECT_TRUE(hints.files.isEmpty());
    EXPECT_EQ(hints.values.value("KEYHINTS.LEFT"), "62");
    EXPECT_EQ(hints.values.value("KEYHINTS.BOTTOM"), "52");
    EXPECT_FALSE(hints.values.contains("KEYHINTS.FIXED"));
    EXPECT_EQ(hints.statuses(), QStringList{"The key hints are shown beside the screen."});
    EXPECT_EQ(c.currentScreen(), "workqueue");
}

TEST(DemoFlowReader, RefusesFlowsThatLeadNowhere)
{
    const struct
    {
        const char *json;
        const char *why;
    } cases[] = {
        {"not json", "flow.json"},
        {R"({"signOn":{"screen":"a","next":"a"},"screens":{"a":{"file":"a.htm","actions":{"GO":"b"}}}})",
         "unknown screen \"b\""},
        {R"({"signOn":{"screen":"a","next":"x"},"screens":{"a":{"file":"a.htm"}}})", "after sign-on"},
        {R"({"signOn":{"screen":"a","next":"a"},"screens":{"a":{}}})", "has no file"},
        {R"({"signOn":{"screen":"a","next":"a"},"screens":{"a":{"file":"a.htm","cueCard":"C"}}})",
         "unknown cue card \"C\""},
        {R"({"signOn":{"screen":"a","next":"a"},"screens":{"a":{"file":"a.htm","actions":{"H":{"cueCard":"C"}}}}})",
         "unknown cue card \"C\""},
    };
    // Each flow must be refused with an error naming its cause. Text that is not JSON names
    // flow.json. Action and sign-on targets must be known screens, every screen needs a file, and
    // a cue card named by a screen or an action must exist.
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(DemoFlowReader::read(c.json, ".", &error)) << c.json;
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
    }
}

TEST_F(DemoConversationTest, AnswersReportRequestsOfExternalTasksOnlyOnceSignedOn)
{
    DemoConversation c(flow, users, rules, "QS0000TEST");
    c.start();
    const QString request = "OFFSTACK:GQUA|DEMO/TEAMLIST| | ||";
    // Before sign-on an external request gets a single action: an error status addressed to that
    // task.
    const HostActions early = c.onExternalCommand("QX1", request);
    ASSERT_EQ(early.size(), 1);
    EXPECT_EQ(early[0].message.text(1), "QX1");
    EXPECT_EQ(Sent(early).statuses(), QStringList{"ERROR: sign on first."});

    c.onSignOn("demo", "demo");
    // After sign-on the report yields a GQUALIST record under the session's own id plus a status,
    // and every action is addressed to QX1.
    const HostActions answer = c.onExternalCommand("QX1", request);
    const Sent sent(answer);
    ASSERT_EQ(sent.records.size(), 2);
    EXPECT_EQ(sent.records[0].kind, "GQUALIST");
    EXPECT_EQ(sent.records[0].sessionId, "QS0000TEST");
    EXPECT_EQ(sent.statuses(), QStringList{"Report complete: 20 rows."});
    for (const HostAction &a : answer)
        EXPECT_EQ(a.message.text(1), "QX1");
    EXPECT_EQ(c.currentScreen(), "mainmenu"); // the session's own conversation is untouched
}

TEST_F(DemoConversationTest, TheDemoRulesAnswerExternalTasksAndAPageGoesBackToTheTaskThatAsked)
{
    DemoConversation c(flow, users, rules, "QS0000TEST");
    c.start();
    const QChar d(0x7f);
    // Character 127 is the delimiter here. The GMET parameter RULE;REVIEW;WORKITEM;WORK1 has the
    // demo rules run a review, which answers with one ZFHFORM record whose data names a .txt file.
    const QString review = d + "f990" + d + "GMET" + d + "f991" + d + d + "f992" + d + "@INPUT" + d + "f993" +
                           d + d + "@GMETPRM1" + d + "RULE;REVIEW;WORKITEM;WORK1" + d;
    EXPECT_EQ(Sent(c.onExternalCommand("QX2", review)).statuses(), QStringList{"ERROR: sign on first."});
    c.onSignOn("demo", "demo");
    const Sent answer(c.onExternalCommand("QX2", review));
    ASSERT_EQ(answer.records.size(), 1);
    EXPECT_EQ(answer.records[0].kind, "ZFHFORM");
    const QByteArray file = answer.files.value(answer.records[0].data + ".txt");
    EXPECT_TRUE(file.contains("^NOTES-TEXT(2)^^Sent a reminder^")) << file.constData();
    EXPECT_TRUE(file.contains("REVIEW COMPLETE"));

    // Opening MAINMENU in the editor from QX2 ties that page to QX2. A later save that names no
    // task therefore sends its answer to QX2.
    c.onExternalCommand("QX2", "OFFSTACK:ZOAE|E|GMENU|MAINMENU|<ACE>/MAINMENU01|");
    // The page named for the session itself: the answer goes to the task of the editor.
    const HostActions saved = c.onRuleFromFile(QString(), "GMENU", "MAINMENU", "<html>changed</html>");
    EXPECT_EQ(Sent(saved).statuses(), QStringList{"updated text saved"});
    EXPECT_EQ(saved[0].message.text(1), "QX2");
    // The saved text replaces the page in the rule store.
    EXPECT_EQ(rules.page("MAINMENU"), "<html>changed</html>");
}
