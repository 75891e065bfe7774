// The update control against the host simulator's rule records, through a
// real workstation session signed on over loopback and the workstation's own
// automation object.
#include "QuorUpdt.h"
#include "automation/CORVA.h"
#include "automation/objCorva.h"
#include "components/Components.h"
#include "core/RecordingPrompter.h"
#include "sessions/MgrMain.h"
#include "startup/Workstation.h"

#include "../support/DemoHost.h"
#include "../support/DemoProgramDir.h"
#include "../support/EventLoopWait.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;
const QChar S(0x7f);

class QuorUpdtEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ws = programDir.startSignedOn(host, prompter, &error);
        ASSERT_TRUE(ws) << error.toStdString();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The factory makes a new CORVA over this workstation's automation object each time it is
        // called. Members are destroyed in reverse order, so the components go before the
        // workstation the lambda reaches through.
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId),
                                 [this] { return new CORVA(*ws->automation()); });
        // The CORVA class is registered before the control is built, so the components handed to
        // the control can already create it.
        newControl();
    }

    // Replaces the control; the old one is destroyed with its connection. outcomes, lastStatus and
    // lastForm are not reset, so they keep counting across controls.
    void newControl()
    {
        control = std::make_unique<QuorUpdt>(components);
        // Records every UpdateDone of this control: one more outcome, plus the status and form it
        // carried.
        QObject::connect(control.get(), &QuorUpdt::UpdateDone, [this](bool status, const QVariant &form) {
            ++outcomes;
            lastStatus = status;
            lastForm = form;
        });
    }

    void TearDown() override
    {
        // The control goes before the workstation unloads; ws is null when SetUp's sign-on
        // assertion failed.
        control.reset();
        if (ws)
            ws->queryUnload();
    }

    // Runs one operation to its UpdateDone; false when none came.
    bool run(const QString &file, const QString &key, const QString &mode, const QString &list = QString())
    {
        // All four properties are set on every run, with the list defaulting to an empty string,
        // so nothing is left over from the run before.
        control->setQuorFileName(file);
        control->setQuorRecordKey(key);
        control->setQuorUpdateMode(mode);
        control->setQuorUpdateList(list);
        // Only signals that come after this point count for this run.
        const int before = outcomes;
        control->Execute();
        // Waits for the first new UpdateDone, then demands exactly one: a second signal already
        // counted also fails the run.
        return qctest::waitUntil([&] { return outcomes > before; }, kWaitMs) && outcomes == before + 1;
    }

    QString recordValue(const QString &udd) const
    {
        // RECORD is a list of maps, each with a key and a value; the first entry whose key equals
        // udd exactly wins.
        const QVariantList record = QuorUpdt::formItem(lastForm, QStringLiteral("RECORD")).toList();
        for (const QVariant &entry : record) {
            if (entry.toMap().value(QStringLiteral("key")).toString() == udd)
                return entry.toMap().value(QStringLiteral("value")).toString();
        }
        // Also the answer when lastForm has no RECORD item.
        return QStringLiteral("<none>");
    }

    // A field of the work item as the host now holds it.
    QString hostValue(const QString &udd)
    {
        // Reads the simulator's rule store directly, without the control, so the checks see what
        // was really written for WORK1.
        const auto record = host.server.rules().record(QStringLiteral("WORKITEM"), QStringLiteral("WORK1"));
        if (record) {
            for (const hostsim::DemoRuleStore::Field &f : *record) {
                if (f.udd == udd)
                    return f.value;
            }
        }
        // Matches the value the step table expects for a field the record never had.
        return QStringLiteral("<none>");
    }

    DemoProgramDir programDir;
    DemoHost host;
    RecordingPrompter prompter;
    std::unique_ptr<Workstation> ws;
    // Paths that don't exist; the one class these tests need is added by hand in SetUp.
    qc::Components components{QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini")};
    std::unique_ptr<QuorUpdt> control;
    // Counts every UpdateDone of the whole test, across all controls newControl builds.
    int outcomes = 0;
    bool lastStatus = false;
    QVariant lastForm;
};

TEST_F(QuorUpdtEndToEndTest, ReviewsAndWritesTheHostsRecord)
{
    ASSERT_TRUE(run("WORKITEM", "WORK1", "REVIEWONLY"));
    EXPECT_TRUE(lastStatus);
    EXPECT_EQ(recordValue("WORK-TITLE"), "Check the invoice of Meyer & Sons");
    EXPECT_EQ(recordValue("NOTES-TEXT(2)"), "Sent a reminder");
    EXPECT_EQ(QuorUpdt::formItem(lastForm, "messages").toStringList(), QStringList({"REVIEW COMPLETE"}));
    EXPECT_EQ(control->pollInterval(), 10000);

    // Each row runs a mode and list against WORK1, then checks one field at the host. A status of
    // false means nothing was written: "DEMO" counts as the owner "demo" already being there, and
    // the empty mode behaves like ONLYIFEMPTY.
    const struct
    {
        const char *name;
        const char *mode;
        const char *list;
        bool status;
        const char *udd; // then its value at the host
        const char *value;
    } steps[] = {
        {"only the empty field is written", "ONLYIFEMPTY", "^WORK-TITLE^Other^NOTES-TEXT(3)^Paid", true,
         "NOTES-TEXT(3)", "Paid"},
        {"a title that is not empty stays", "", "^WORK-TITLE^Other", false, "WORK-TITLE",
         "Check the invoice of Meyer & Sons"},
        {"a field the record lacks writes nothing", "ONLYIFEMPTY", "^NO-SUCH^x", false, "NO-SUCH", "<none>"},
        {"the owner is already there", "IFNOTFOUND", "^WORK-OWNER^DEMO", false, "WORK-OWNER", "demo"},
        {"another owner is not", "IFNOTFOUND", "^WORK-OWNER^anna", true, "WORK-OWNER", "anna"},
        {"a line appended after the last", "APPENDROW", "^NOTES-TEXT^Closed^NOTES-DATE^2026-12-13", true,
         "NOTES-TEXT(4)", "Closed"},
        {"a line inserted first", "INSERTROW", "^NOTES-TEXT(1)^Opened", true, "NOTES-TEXT(2)",
         "Called the customer"},
        {"a mode outside the list", "NONSENSE", "", false, "NOTES-TEXT(1)", "Opened"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        // Runs in table order; SCOPED_TRACE names the failing row.
        ASSERT_TRUE(run("WORKITEM", "WORK1", QString::fromUtf8(s.mode), QString::fromUtf8(s.list)));
        EXPECT_EQ(lastStatus, s.status);
        EXPECT_EQ(hostValue(QString::fromUtf8(s.udd)), QString::fromUtf8(s.value));
    }
    EXPECT_EQ(hostValue("NOTES-DATE(1)"), " ");
    EXPECT_EQ(hostValue("NOTES-TEXT(5)"), "Closed");

    // A key the host has no record for fails, and the form carries the host's not-found message.
    ASSERT_TRUE(run("WORKITEM", "NOWHERE", "REVIEWONLY"));
    EXPECT_FALSE(lastStatus);
    EXPECT_EQ(QuorUpdt::formItem(lastForm, "MESSAGES").toStringList(),
              QStringList({"REQUESTED RECORD WAS NOT FOUND."}));
}

TEST_F(QuorUpdtEndToEndTest, TheRecordCacheServesReviewsWithoutTheHost)
{
    QTemporaryDir dir;
    const QString cache = dir.filePath("rules");
    // Before it is set the preference reads false; the later lower-case lookup shows the name is
    // matched ignoring case.
    EXPECT_FALSE(control->GetQuorPreference("WRITE_TO_DATABASE"));
    ASSERT_TRUE(control->SetQuorPreference("WRITE_TO_DATABASE", cache));
    EXPECT_TRUE(control->GetQuorPreference("write_to_database"));
    EXPECT_FALSE(control->GetQuorPreference("NO_SUCH_PREFERENCE"));

    // Read-only from the cache: a record it lacks fails without asking the host.
    ASSERT_TRUE(control->SetQuorPreference("READONLY_FROM_DATABASE", cache));
    // Commands sent so far. An unchanged count afterwards proves the host was never asked.
    qsizetype sent = host.commandsReceived().size();
    ASSERT_TRUE(run("WORKITEM", "WORK1", "REVIEWONLY"));
    EXPECT_FALSE(lastStatus);
    EXPECT_FALSE(lastForm.isValid());
    EXPECT_EQ(host.commandsReceived().size(), sent);

    // A review from the host is kept, and then served from the file.
    newControl();
    ASSERT_TRUE(control->SetQuorPreference("WRITE_TO_DATABASE", cache));
    // FORCE writes WORK-STATUS at the host, and the answer's record is stored in the cache.
    ASSERT_TRUE(run("WORKITEM", "WORK1", "FORCE", "^WORK-STATUS^CLOSED"));
    ASSERT_TRUE(lastStatus);
    ASSERT_TRUE(control->SetQuorPreference("READ_FROM_DATABASE", cache));
    sent = host.commandsReceived().size();
    ASSERT_TRUE(run("WORKITEM", "WORK1", "REVIEWONLY"));
    EXPECT_TRUE(lastStatus);
    EXPECT_EQ(recordValue("WORK-STATUS"), "CLOSED");
    // The message text differs from the host's "REVIEW COMPLETE", which shows that this review
    // came from the file.
    EXPECT_EQ(QuorUpdt::formItem(lastForm, "MESSAGES").toStringList(), QStringList({"Review Complete."}));
    EXPECT_EQ(host.commandsReceived().size(), sent);
}

TEST_F(QuorUpdtEndToEndTest, MenuPagesGoThroughTheOutlineEditor)
{
    // A link added to the page: fetched, cut, handed back, and the record updated.
    ASSERT_TRUE(run("GMENU", "MAINMENU", "UPDATEHTML", "<a href=\"QUOR:WORK\">Work item</a>"));
    EXPECT_TRUE(lastStatus);
    QString page = host.server.rules().page("MAINMENU");
    EXPECT_TRUE(page.contains("<a href=\"QUOR:WORK\">Work item</a>\n</form>")) << qPrintable(page);

    // A whole page stored under the key form; its marker takes the edit key.
    ASSERT_TRUE(run("GMENU", QStringLiteral("MAINMENU") + S + QStringLiteral("MAINMENU01"), "SETHTML",
                    "<html><!--QUOROAKEY OLD --><form></form></html>"));
    EXPECT_TRUE(lastStatus);
    EXPECT_EQ(host.server.rules().page("MAINMENU"), "<html><!--QUOROAKEY MAINMENU01 --><form></form></html>");

    // The page as the editor hands it out, cut with the update list.
    ASSERT_TRUE(run("GMENU", "MAINMENU", "GETHTML", "<p>added</p>"));
    EXPECT_TRUE(lastStatus);
    // PAGE holds the page as a list of lines; joining them with no separator makes one comparable
    // text.
    EXPECT_EQ(QuorUpdt::formItem(lastForm, "PAGE").toStringList().join(QString()),
              "<html><!--QUOROAKEY MAINMENU01 --><form><p>added</p></form></html>");

    // An edit key that would name a file elsewhere is refused.
    ASSERT_TRUE(run("GMENU", QStringLiteral("MAINMENU") + S + QStringLiteral("../x"), "APPENDHTML", "x"));
    EXPECT_FALSE(lastStatus);
}

TEST_F(QuorUpdtEndToEndTest, AnAnswerThatNeverComesEndsTheOperation)
{
    // A scripted rule for commands matching GMET, the command a review sends, so that request gets
    // no answer.
    host.server.script().addRule(QRegularExpression(QStringLiteral("GMET")), {}, false);
    // 1500 ms is well under kWaitMs, so the timeout's UpdateDone still lands inside run's wait.
    control->setAnswerTime(1500);
    ASSERT_TRUE(run("WORKITEM", "WORK1", "REVIEWONLY"));
    EXPECT_FALSE(lastStatus);
    // After the timeout the control is ready for another operation.
    EXPECT_FALSE(control->isBusy());
}

} // namespace
