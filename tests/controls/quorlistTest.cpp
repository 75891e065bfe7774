/*
 * Drives the quorlist report list with in-memory doubles for its report source, width store,
 * container, menu owner and wait hook, and checks what it shows and what it sends. Reports built
 * by MakeReport enter through SetData, or through events emitted on the source after Refresh. Rows
 * are read back through the model's shown values, GetItemData, tags and preferences such as
 * TAGORDER. GetItemData and TAGORDER address rows by load position, with 0 meaning the selected
 * row, while the model and view index shown rows from 0. The tests cover widths, text and typed
 * sorting, selection, double-click, Submit retries, copy and drag, file and line data, printing,
 * refresh, caching, menus, find, filter and restart.
 */
#include "quorlist.h"

#include "../support/EventLoopWait.h"
#include "CacheRefreshChoice.h"
#include "ListContainer.h"
#include "ListDialogs.h"
#include "ListFixtures.h"
#include "ListPrint.h"
#include "ListReportSource.h"
#include "ListWidthStore.h"
#include "ReportListModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qc;
using qc::test::ColumnSpec;
using qc::test::MakeReport;

namespace {

// A report source that records what the list asks and answers from its fields.
class FakeSource : public ListReportSource
{
public:
    // Records the call and always reports a connection.
    bool EstablishConnection(QString &name) override
    {
        calls << "EstablishConnection|" + name;
        return true;
    }
    // Records every argument bar-joined, with bools as 0 or 1, so a test compares a whole call as
    // one string. For example, RunReport|GQUA|SALES/PEOPLE|Y2026| |P4||1|250|1|1 is the command
    // GQUA|SALES/PEOPLE|Y2026| |P4|, then override 1, 250 records, caching 1 and frequency 1. The
    // call answers with runResult.
    qint16 RunReport(const QString &theCommand, bool Override, qint32 records, bool Caching,
                     const QString &CacheFrequency) override
    {
        calls << QStringLiteral("RunReport|%1|%2|%3|%4|%5")
                     .arg(theCommand)
                     .arg(int(Override))
                     .arg(records)
                     .arg(int(Caching))
                     .arg(CacheFrequency);
        return runResult;
    }
    void GetMoreData() override { calls << "GetMoreData"; }
    // Counts calls so a test can check that the list asks about more data only when a fetch is
    // due.
    bool IsMoreData() override
    {
        ++isMoreCalls;
        return moreData;
    }
    ReportCollectionPtr GetReportCollection() const override { return collection; }
    void CheckForReport() override { ++checks; }
    void CancelMore() override { calls << "CancelMore"; }
    // Records each command and answers from gextResults in order, giving 0 once the list runs out.
    // The Submit tests treat 0 as a refusal that makes the list wait and retry, and 1 as accepted.
    qint16 GEXT(const QString &command) override
    {
        sent << command;
        return gextResults.isEmpty() ? 0 : gextResults.takeFirst();
    }
    QString GetCorvaHome() override { return home; }
    QString tempDir() const override { return temp; }
    QString sessionDir() const override { return session; }
    Component dataServer() const override { return {}; }

    QStringList calls;
    QStringList sent;
    QList<qint16> gextResults;
    // 1 leaves the list waiting for GQUALIST events; the cache test sets 2, and the list then
    // shows the collection without calling CheckForReport.
    qint16 runResult = 1;
    bool moreData = false;
    int isMoreCalls = 0;
    int checks = 0;
    // Returned by GetReportCollection; tests set it before emitting GQUALIST or GquaEvent so the
    // list finds the rows there.
    ReportCollectionPtr collection;
    QString home, temp, session;
};

// Keeps width records in the test's hash, so a test can seed them before SetData and read what
// ClearList saved.
class MemoryWidthStore : public ListWidthStore
{
public:
    explicit MemoryWidthStore(QHash<QString, QString> &records) : m_records(records) {}
    QString read(const QString &key) override { return m_records.value(key); }
    void write(const QString &key, const QString &widths) override { m_records.insert(key, widths); }

private:
    // The fixture declares widths before list, and members are destroyed in reverse order, so the
    // hash outlives the store the list owns.
    QHash<QString, QString> &m_records;
};

// controlText answers [name] lookups in templates from controls. fillFields records the field and
// value pairs bound on selection. clickElement records the DefaultAction control pressed on a
// double-click.
class FakeContainer : public ListContainer
{
public:
    QString controlText(const QString &name) override { return controls.value(name); }
    void fillFields(const QList<QPair<QString, QString>> &uddValues) override { filled = uddValues; }
    void clickElement(const QString &name) override { clicked << name; }

    QHash<QString, QString> controls;
    QList<QPair<QString, QString>> filled;
    QStringList clicked;
};

// Id is hidden, so the model shows three columns with Name first. The widths are percents of the
// list's width: 40, 30 and 30 of 1000 px give 400, 300 and 300. Phone's R makes it right-aligned.
const QList<ColumnSpec> kPeople = {
    {"Id", "@KEY", "<HIDE>", "10"},
    {"Name", "@NAME", "", "40"},
    {"Town", "@TOWN", "", "30"},
    {"Phone", "@PHONE", "", "30", "R"},
};

// Load order is smith, Adams, brown; the mixed case shows that text sorts ignore case (Adams,
// brown, smith).
ReportCollectionPtr people()
{
    return MakeReport(
        kPeople,
        {{"7", "smith", "Leeds", "0113"}, {"3", "Adams", "York", "0190"}, {"9", "brown", "Hull", "0148"}},
        "People");
}

class quorlistTest : public ::testing::Test
{
protected:
    // The view SALES and report PEOPLE name the width keys and the GQUA command. messages and
    // waits capture the texts the list would show and the pauses it would take.
    quorlistTest()
    {
        list.resize(1000, 300);
        list.setWidthStore(std::make_unique<MemoryWidthStore>(widths));
        list.setContainer(&container);
        list.setMessageSink([this](const QString &text) { messages << text; });
        list.setWait([this](int ms) { waits << ms; });
        list.setProperty("QuorBrowse_UserView", "SALES");
        list.setProperty("QuorBrowse_Report", "PEOPLE");
    }

    // The list takes ownership of the source; the raw pointer stays usable while the fixture's
    // list lives.
    FakeSource *attachSource()
    {
        auto source = std::make_unique<FakeSource>();
        FakeSource *raw = source.get();
        list.setReportSource(std::move(source));
        return raw;
    }

    // Returns the shown text of column c in display order, top to bottom.
    QStringList column(int c) const
    {
        QStringList values;
        for (int r = 0; r < list.model()->rowCount(); ++r)
            values << list.model()->shownValue(r, c);
        return values;
    }

    // Gives the centre of the row's first cell in viewport coordinates, where mouse events are
    // sent.
    QPoint cellCentre(int row) const { return list.view()->visualRect(list.model()->index(row, 0)).center(); }

    QHash<QString, QString> widths;
    FakeContainer container;
    QStringList messages;
    QList<int> waits;
    // Declared last, so it is destroyed first, before the container and width hash it refers to.
    quorlist list;
};

} // namespace

// SetData builds the model from the report's shown columns: the hidden Id drops out, Name becomes
// column 0, and Phone's R gives right alignment in column 2.
TEST_F(quorlistTest, SetDataShowsTheShownColumnsWithTheFirstShownOneAsItemText)
{
    list.SetData(people());
    ASSERT_EQ(list.model()->columnCount(), 3);
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(list.GetListCount(), 3);
    EXPECT_EQ(column(0), QStringList({"smith", "Adams", "brown"}));
    EXPECT_EQ(list.model()->data(list.model()->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // A second chunk of the same report appends after the rows shown.
    ReportCollectionPtr more = people();
    // NUMBEROFROWS is raised to 4 with the new row, and only that fourth row is added after the
    // three already shown.
    more->appendRow(JoinRow({"1", "Cole", "Ely", "0135"}));
    more->set("NUMBEROFROWS", "4");
    list.SetData(more);
    EXPECT_EQ(column(0), QStringList({"smith", "Adams", "brown", "Cole"}));
}

// WidthKey joins PL, the store name, the view and the report, with a dot in place of an empty
// report. Saved widths are used only while the stored default record still equals the report's own
// defaults; otherwise the report's percents apply. A COLUMNWIDTHS preference beats both: ^5^5^5
// gives 50 px each.
TEST_F(quorlistTest, WidthsComeFromTheStoreWhileTheReportsDefaultsAreUnchanged)
{
    const QString lastKey = WidthKey("quorlist", "SALES", "PEOPLE");
    const QString defKey = WidthKey("quorlistdefwidths", "SALES", "PEOPLE");
    EXPECT_EQ(lastKey, "PLquorlistSALESPEOPLE");
    EXPECT_EQ(WidthKey("quorlist", "SALES", ""), "PLquorlistSALES.");
    const auto sections = [this] {
        QList<int> w;
        for (int i = 0; i < 3; ++i)
            w << list.view()->horizontalHeader()->sectionSize(i);
        return w;
    };

    struct Case
    {
        const char *name;
        QString storedDefaults;
        QString storedLast;
        QString preference;
        QList<int> expected;
    } cases[] = {
        {"nothing stored: the report's defaults in percent", "", "", "", {400, 300, 300}},
        {"defaults unchanged: the operator's widths", "^10^40^30^30", "^20^50^10", "", {200, 500, 100}},
        {"defaults changed: the report's defaults", "^10^40^30^99", "^20^50^10", "", {400, 300, 300}},
        {"the preference wins", "^10^40^30^30", "^20^50^10", "^5^5^5", {50, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.ClearList();
        // ClearList itself saves widths, so the hash is emptied after it, and each case starts
        // with only what it seeds.
        widths.clear();
        if (!c.storedDefaults.isEmpty())
            widths.insert(defKey, c.storedDefaults);
        if (!c.storedLast.isEmpty())
            widths.insert(lastKey, c.storedLast);
        list.SetQuorPreference("COLUMNWIDTHS", c.preference);
        list.SetData(people());
        EXPECT_EQ(sections(), c.expected);
    }
}

// ClearList saves the header as percents of the 1000 px width: 250 px becomes 25, giving
// ^25^30^30. The report's defaults go under the defwidths key. With an empty report name nothing
// is saved, even across two clears.
TEST_F(quorlistTest, WidthsAreSavedOnceWhenTheListIsClearedAndNotWithoutAReport)
{
    list.SetData(people());
    list.view()->horizontalHeader()->resizeSection(0, 250);
    list.ClearList();
    EXPECT_EQ(widths.value("PLquorlistSALESPEOPLE"), "^25^30^30");
    EXPECT_EQ(widths.value("PLquorlistdefwidthsSALESPEOPLE"), "^10^40^30^30");
    QString current;
    list.SetData(people());
    // The next SetData restores the saved widths, and COLUMNWIDTHS then reads them back.
    ASSERT_TRUE(list.GetQuorPreference("COLUMNWIDTHS", current));
    EXPECT_EQ(current, "^25^30^30");

    widths.clear();
    list.setProperty("QuorBrowse_Report", "");
    list.ClearList();
    list.SetData(people());
    list.ClearList();
    EXPECT_TRUE(widths.isEmpty());
}

// With Sorted set on column 0 ascending, rows show as Adams, brown, smith, and the first shown row
// is selected, reported as 1. GetItemData(0) reads that selected row, while 1 and 4 are load
// positions; 4 is past the three rows and gives an empty map.
TEST_F(quorlistTest, SortedListsSortByTextWhileItemDataAndTagOrderFollowTheLoadOrder)
{
    list.setProperty("SortKey", 0);
    list.setProperty("sortOrder", 0);
    list.setProperty("Sorted", true);
    list.SetData(people());
    EXPECT_EQ(column(0), QStringList({"Adams", "brown", "smith"}));
    EXPECT_EQ(list.selectedItem(), 1);
    EXPECT_EQ(list.GetItemData(0).value("Name").toString(), "Adams");
    EXPECT_EQ(list.GetItemData(1).value("Name").toString(), "smith"); // loaded first
    EXPECT_EQ(list.GetItemData(1).value("Town").toString(), "Leeds");
    EXPECT_TRUE(list.GetItemData(4).isEmpty());
    // TAGORDER takes a load position in the value and writes back its shown position: smith,
    // loaded first, shows third.
    QString tag = "1";
    ASSERT_TRUE(list.GetQuorPreference("TAGORDER", tag));
    EXPECT_EQ(tag, "3");

    // Column clicks flip the direction of that column.
    list.view()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(1), QStringList({"Hull", "Leeds", "York"}));
    list.view()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(1), QStringList({"York", "Leeds", "Hull"}));
    // After two clicks Town is descending, so Adams (load 2, York) shows first.
    tag = "2";
    list.GetQuorPreference("TAGORDER", tag);
    EXPECT_EQ(tag, "1");

    // With nothing selected, GetItemData(0) has no row to read.
    list.DeSelectAll();
    EXPECT_TRUE(list.GetItemData(0).isEmpty());
}

// With BindControls on, selecting shown row 2 raises onNodeChange once. Its map holds each column
// by header plus KEY as the position, and the container gets every field with its value, the
// hidden Id included.
TEST_F(quorlistTest, SelectionRaisesOnNodeChangeAndFillsTheContainersFields)
{
    list.setProperty("BindControls", true);
    list.SetData(people());
    QSignalSpy changes(&list, &quorlist::onNodeChange);
    list.SelectItem(2);
    ASSERT_EQ(changes.size(), 1);
    const QVariantMap node = changes.first().first().toMap();
    EXPECT_EQ(node.value("KEY").toInt(), 2);
    EXPECT_EQ(node.value("Name").toString(), "Adams");
    EXPECT_EQ(node.value("Phone").toString(), "0190");
    const QList<QPair<QString, QString>> expected = {
        {"@KEY", "3"}, {"@NAME", "Adams"}, {"@TOWN", "York"}, {"@PHONE", "0190"}};
    EXPECT_EQ(container.filled, expected);
    list.SelectItem(2);
    EXPECT_EQ(changes.size(), 1); // the same row again is no change
}

// A double-click counts only if it lands within three units of the click before it on both axes:
// (3,-3) counts, and a move of 4 on either axis does not. Each counted double-click also presses
// the DefaultAction control, which is why the two counting cases leave cmdOpen twice.
TEST_F(quorlistTest, ADoubleClickCountsOnlyWhenThePointerStayedWithinThreeUnits)
{
    list.setProperty("DefaultAction", "cmdOpen");
    list.show();
    list.SetData(people());
    QSignalSpy clicks(&list, &quorlist::DblClick);
    QWidget *viewport = list.view()->viewport();

    struct Case
    {
        const char *name;
        QPoint offset;
        bool counts;
    } cases[] = {
        {"no move", {0, 0}, true},
        {"three units", {3, -3}, true},
        {"four units across", {4, 0}, false},
        {"four units down", {0, 4}, false},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A click that selects another row, then a double-click on it.
        const QPoint select = cellCentre(row);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, select);
        clicks.clear();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, select + c.offset);
        EXPECT_EQ(clicks.size(), c.counts ? 1 : 0);
        // Switching between rows 0 and 2 makes each case's first click select a different row.
        row = row == 0 ? 2 : 0;
    }
    EXPECT_EQ(container.clicked, QStringList({"cmdOpen", "cmdOpen"}));

    // Return and Space on the focused view count as double-clicks while a row is current; with no
    // selection and no current index, Return raises nothing.
    clicks.clear();
    list.view()->setFocus();
    QTest::keyClick(list.view(), Qt::Key_Return);
    QTest::keyClick(list.view(), Qt::Key_Space);
    EXPECT_EQ(clicks.size(), 2);
    list.DeSelectAll();
    list.view()->selectionModel()->clearCurrentIndex();
    QTest::keyClick(list.view(), Qt::Key_Return);
    EXPECT_EQ(clicks.size(), 2); // nothing selected
}

// Submit expands the template for each selected row and sends it through GEXT with an OFFSTACK:
// prefix, waiting 1000 ms after a refusal before trying again. Row 1 is accepted on its third try,
// after two waits. Row 3 is refused on all five tries, with a wait between tries but none after
// the last, which makes six waits in all. A sent row is deselected, and a refused one stays
// selected.
TEST_F(quorlistTest, SubmitExpandsEachSelectedRowAndRetriesUpToFiveTimes)
{
    FakeSource *source = attachSource();
    list.setProperty("MultiSelect", true);
    list.SetData(people());
    list.SelectItem(1);
    list.SelectItem(3);
    source->gextResults = {0, 0, 1, 0, 0, 0, 0, 0};
    QSignalSpy done(&list, &quorlist::SubmitDone);
    // @TOWN resolves by field name and Phone by header; $KEY gives the hidden key 7 and $ME the
    // row text smith. The expected strings also fix what [nothing] and the unclosed [rest give: 7
    // each.
    list.Submit("ITEM|[$KEY]|[@TOWN]|[Phone]|[nothing]|[$ME]|[rest");
    EXPECT_EQ(source->sent,
              QStringList({"OFFSTACK:ITEM|7|Leeds|0113|7|smith|7", "OFFSTACK:ITEM|7|Leeds|0113|7|smith|7",
                           "OFFSTACK:ITEM|7|Leeds|0113|7|smith|7", "OFFSTACK:ITEM|9|Hull|0148|9|brown|9",
                           "OFFSTACK:ITEM|9|Hull|0148|9|brown|9", "OFFSTACK:ITEM|9|Hull|0148|9|brown|9",
                           "OFFSTACK:ITEM|9|Hull|0148|9|brown|9", "OFFSTACK:ITEM|9|Hull|0148|9|brown|9"}));
    EXPECT_EQ(waits, QList<int>({1000, 1000, 1000, 1000, 1000, 1000}));
    EXPECT_FALSE(list.IsSelected(1)); // sent
    EXPECT_TRUE(list.IsSelected(3));  // refused five times
    EXPECT_EQ(done.size(), 1);
}

// A GDOO template is sent once, as a parameter record joined by kFieldSeparator. Its first five
// parts fill f990 to f994, and the bar inside the value a|b becomes a space so it cannot split a
// field. The parts after that follow as name and value pairs, so z gets an empty value and
// F1=[@TOWN] gives F1 and Leeds.
TEST_F(quorlistTest, SubmitValuesCannotAddFieldsAndGdooSendsAParameterRecord)
{
    FakeSource *source = attachSource();
    ReportCollectionPtr report = MakeReport(kPeople, {{"7", "a|b", "Leeds", "0113"}});
    list.SetData(report);
    list.SelectItem(1);
    source->gextResults = {1, 1};
    list.Submit("GDOO|RULE|[@NAME]|x|y|z|F1=[@TOWN]");
    const QChar s = kFieldSeparator;
    const QString expected = QString(s) + "f990" + s + "GDOO" + s + "f991" + s + "RULE" + s + "f992" + s +
                             "a b" + s + "f993" + s + "x" + s + "f994" + s + "y" + s + "z" + s + s + "F1" +
                             s + "Leeds" + s;
    // The first answer is 1, so the row goes out once with no retry.
    ASSERT_EQ(source->sent.size(), 1);
    EXPECT_EQ(source->sent.first(), expected);

    // Nothing selected: only SubmitDone.
    QSignalSpy done(&list, &quorlist::SubmitDone);
    source->sent.clear();
    list.Submit("X");
    EXPECT_TRUE(source->sent.isEmpty());
    EXPECT_EQ(done.size(), 1);
}

TEST_F(quorlistTest, CancelSubmitStopsBeforeTheNextRow)
{
    FakeSource *source = attachSource();
    list.setProperty("MultiSelect", true);
    list.SetData(people());
    list.SelectAll();
    source->gextResults = {0, 1, 1, 1};
    // The wait hook cancels, so after smith's first refusal no row is tried again, even though
    // answers of 1 are queued.
    list.setWait([this](int) { list.CancelSubmit(); });
    list.Submit("[$ME]");
    EXPECT_EQ(source->sent, QStringList({"OFFSTACK:smith"}));
}

// Ctrl+C copies the row's key from the hidden @GFLM-KEY column (K7), or the COPYSTRING template
// once one is set. A drag carries QUOR:RULE|REVIEW|SALES|K7, built from the view and the key, or
// the DRAGSTRING template, as plain text and inside an RTF wrapper.
TEST_F(quorlistTest, CopyAndDragOfferTheKeyTheTemplateOrTheActionAsTextAndRichText)
{
    list.SetData(MakeReport({{"Name", "@NAME", "", "50"}, {"key", "@GFLM-KEY", "<HIDE>", "0"}},
                            {{"Smith {x}", "K7"}}));
    list.show();
    list.SelectItem(1);
    list.view()->setFocus();
    QTest::keyClick(list.view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "K7");
    list.SetQuorPreference("COPYSTRING", "[$ME]/[$KEY]");
    QTest::keyClick(list.view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Smith {x}/K7");

    // dragMimeData hands the caller a new object, so the test owns and frees it.
    std::unique_ptr<QMimeData> mime(list.dragMimeData(0));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), "QUOR:RULE|REVIEW|SALES|K7");
    const QString rtf = QString::fromUtf8(mime->data("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"));
    EXPECT_TRUE(rtf.endsWith("\\deflang1033\\pard\\plain\\f2\\fs20 \r\nQUOR:RULE|REVIEW|SALES|K7}"));

    list.SetQuorPreference("DRAGSTRING", "[$ME]");
    mime.reset(list.dragMimeData(0));
    EXPECT_EQ(mime->text(), "Smith {x}");
    EXPECT_TRUE(QString::fromUtf8(mime->data("text/rtf")).endsWith("Smith \\{x\\}}")); // never RTF markup
}

// A file: command reads the list from the named file. Lines starting with # are skipped, and the
// first line left is the header. <HIDE> hides Code, and KEY and DBLCLICK are not shown; they go
// into the row's tag instead, joined by kFieldSeparator. Only Name and Town show, taking 500 px
// each.
TEST_F(quorlistTest, FileModeReadsTheHeaderSkipsCommentsAndTagsRowsWithTheirKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("list.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# a comment\n|Name|KEY|<HIDE>Code|Town|DBLCLICK\n|Smith|K1|c1|Leeds|IDIS~K1\n# another\n"
               "|Adams|K2|c2|York|\n");
    file.close();
    list.setProperty("QuorBrowse_Command", QString("file:" + file.fileName()));
    list.setProperty("Sorted", true);
    list.Refresh();
    ASSERT_EQ(list.model()->columnCount(), 2);
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Town");
    EXPECT_EQ(column(0), QStringList({"Adams", "Smith"}));
    // tag takes a load index: row 0 is Smith, loaded first, even though the sort shows Adams
    // first.
    EXPECT_EQ(list.model()->tag(0), QStringLiteral("KEY:K1") + kFieldSeparator + "DBLCLICK:IDIS~K1");
    EXPECT_EQ(list.view()->horizontalHeader()->sectionSize(0), 500);

    // Without a report, template names are the shown columns.
    list.SelectItem(1);
    FakeSource *source = attachSource();
    source->gextResults = {1};
    // Shown row 1 is Adams. Here [$KEY] gives the row text, Town gives York, and the hidden Code
    // column gives nothing.
    list.Submit("[$KEY]/[Town]/[Code]");
    EXPECT_EQ(source->sent, QStringList({"OFFSTACK:Adams/York/"}));

    // CAPTION deletes by shown text, and TAG deletes the row whose tag matches exactly; after
    // both, no row is left.
    list.Delete("CAPTION", "Adams");
    EXPECT_EQ(column(0), QStringList({"Smith"}));
    list.Delete("TAG", QStringLiteral("KEY:K1") + kFieldSeparator + "DBLCLICK:IDIS~K1");
    EXPECT_EQ(list.GetListCount(), 0);

    // A file that cannot be opened leaves the list as it was.
    list.setProperty("QuorBrowse_Command", QString("file:" + dir.filePath("missing.txt")));
    list.Refresh();
    EXPECT_EQ(list.model()->columnCount(), 2);
}

// COLUMNS names three columns, but Icon is not shown; it feeds each row's icon key. In LINEDATA,
// the number before ^ is the count of cells per row, and the cells follow split by ;. So
// 3^Smith;Leeds;MAIL;Adams;York;; makes two rows, the second with no icon.
TEST_F(quorlistTest, LineDataAddsRowsUnderTheColumnsSet)
{
    list.SetQuorPreference("COLUMNS", "Name|Town|Icon");
    list.SetQuorPreference("LINEDATA", "3^Smith;Leeds;MAIL;Adams;York;;");
    EXPECT_EQ(list.model()->columnCount(), 2);
    EXPECT_EQ(column(1), QStringList({"Leeds", "York"}));
    EXPECT_EQ(list.model()->iconKey(0), "MAIL");
    QString count;
    list.GetQuorPreference("LISTCOUNT", count);
    EXPECT_EQ(count, "2");
    // The expected result puts NOTE06 on the second row.
    list.SetQuorPreference("SETICON", "9|NOTE06");
    EXPECT_EQ(list.model()->iconKey(1), "NOTE06");
    // INDEX counts from 1, so "1" removes Smith, the first row.
    list.Delete("INDEX", "1");
    EXPECT_EQ(column(0), QStringList({"Adams"}));
}

// PrintList writes plist1.htm into the source's temp folder, with the report title and each cell
// escaped as HTML, then prints the page through the PdfListPrinter to out.pdf. When the temp
// folder does not exist, the message sink gets exactly one message.
TEST_F(quorlistTest, PrintListWritesAnEscapedPageAndPrintsItToPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeSource *source = attachSource();
    source->temp = dir.path();
    const QString pdf = dir.filePath("out.pdf");
    list.setPrinter(std::make_unique<PdfListPrinter>(pdf));
    list.SetData(MakeReport(kPeople, {{"1", "<img src=x onerror=alert(1)>", "Leeds", "1"}}, "People & more"));
    list.PrintList();
    QFile page(dir.filePath("plist1.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("<TITLE>People &amp; more</TITLE>"));
    EXPECT_TRUE(html.contains("&lt;img src=x onerror=alert(1)&gt;"));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.read(5), QByteArray("%PDF-"));
    EXPECT_TRUE(messages.isEmpty());

    source->temp = dir.filePath("gone");
    list.PrintList();
    EXPECT_EQ(messages, QStringList({"Could not print - sorry!"}));
}

// Refresh fills [name] from the container (txtYear gives y2026) and an unknown name with a space,
// then upper-cases the parts. It calls RunReport once with override 1, RecordCount 250 and caching
// on. While the report runs, the picture is Busy and the timer is active. A GQUALIST with false
// only updates the notice; one with true shows the rows; ZFHSTATUS ends the run and raises
// DataLoaded with the command.
TEST_F(quorlistTest, RefreshRunsTheExpandedCommandAndTheEventsFillTheList)
{
    container.controls.insert("txtYear", "y2026");
    list.setProperty("QuorParam2", "[txtYear]");
    list.setProperty("QuorBrowse_Report", "people|[txtYear]|[missing]|p4");
    list.setProperty("RecordCount", 250);
    FakeSource *source = attachSource();
    source->session =
        QDir::tempPath() + "/quorlistTest-" + QString::number(QCoreApplication::applicationPid());
    // A per-process session folder is emptied first, so a trail file left by an earlier run cannot
    // pass the check.
    QDir(source->session).removeRecursively();
    list.SetQuorPreference("DLLNAME", "trail");
    QSignalSpy loaded(&list, &quorlist::DataLoaded);
    QSignalSpy aborted(&list, &quorlist::ReportAborted);

    list.Refresh();
    ASSERT_EQ(source->calls.size(), 1);
    EXPECT_EQ(source->calls.first(), "RunReport|GQUA|SALES/PEOPLE|Y2026| |P4||1|250|1|1");
    EXPECT_EQ(list.picture(), quorlist::Picture::Busy);
    EXPECT_TRUE(list.timerActive());

    Q_EMIT source->GQUALIST(100, false);
    EXPECT_EQ(list.notice(), "100 records received.  Double click hourglass to cancel.");
    source->collection = people();
    Q_EMIT source->GQUALIST(3, true);
    EXPECT_EQ(list.notice(), "");
    EXPECT_EQ(list.GetListCount(), 3);
    Q_EMIT source->ZFHSTATUS("done", true);
    EXPECT_EQ(list.picture(), quorlist::Picture::Hidden);
    EXPECT_FALSE(list.timerActive());
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.first().first().toString(), "GQUA|SALES/PEOPLE|Y2026| |P4|");
    EXPECT_TRUE(aborted.isEmpty());
    // The DLLNAME preference makes the list write a caret line to dllreports/trail.txt in the
    // session folder: the title, view, report and the three parameters, with the missing one left
    // empty.
    QFile trail(source->session + "/dllreports/trail.txt");
    ASSERT_TRUE(trail.open(QIODevice::ReadOnly));
    EXPECT_EQ(trail.readAll(), "^People^SALES^PEOPLE^Y2026^^P4^\n");
    QDir(source->session).removeRecursively();

    // "no errors" is not taken as a failure, while "HOST ERROR 12" raises ReportAborted once and
    // shows the Error picture.
    Q_EMIT source->ZFHSTATUS("no errors", true);
    EXPECT_TRUE(aborted.isEmpty());
    Q_EMIT source->ZFHSTATUS("HOST ERROR 12", true);
    EXPECT_EQ(aborted.size(), 1);
    EXPECT_EQ(list.picture(), quorlist::Picture::Error);

    // The menu's Refresh always fetches; caching off and not cachable asks for no cache.
    list.setProperty("QuorCachingEnabled", false);
    source->calls.clear();
    list.runMenuWord("refresh", -1);
    EXPECT_EQ(source->calls, QStringList({"RunReport|GQUA|SALES/PEOPLE|Y2026| |P4||1|250|0|0"}));
}

// A RunReport result of 2 makes the list show the collection on a later event-loop turn, without
// ever calling CheckForReport.
TEST_F(quorlistTest, AReportFromTheCacheIsShownOnTheNextTick)
{
    FakeSource *source = attachSource();
    source->runResult = 2;
    source->collection = people();
    QSignalSpy loaded(&list, &quorlist::DataLoaded);
    list.Refresh();
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_EQ(list.GetListCount(), 3);
    EXPECT_EQ(source->checks, 0);
}

// With SETTOBUFFER, the finished report is handed out through CollectionLoaded as the same
// collection pointer, and the list itself stays empty.
TEST_F(quorlistTest, BufferModeCollectsTheReportWithoutShowingIt)
{
    FakeSource *source = attachSource();
    list.SetQuorPreference("SETTOBUFFER", "True");
    QSignalSpy collected(&list, &quorlist::CollectionLoaded);
    list.Refresh();
    source->collection = people();
    Q_EMIT source->GQUALIST(3, true);
    Q_EMIT source->ZFHSTATUS("", true);
    EXPECT_EQ(list.GetListCount(), 0);
    ASSERT_EQ(collected.size(), 1);
    EXPECT_EQ(collected.first().first().value<ReportCollectionPtr>(), source->collection);
}

// GquaEvent reads metadat1.txt and rows1.txt from the temp folder. Display Y or N decides which
// columns show, here Title and Town, and the key column becomes the row tag. A name containing ../
// is refused, so no rows are added.
TEST_F(quorlistTest, TheGquaFileEventReadsMetadataAndRowsOnlyFromTheTempFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeSource *source = attachSource();
    source->temp = dir.path();
    const auto write = [&dir](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("metadat1.txt", "|Name|Width|Icon|Display\n|Title|10||Y\n|key|5||N\n|Note|10||N\n|Town|10||Y\n");
    write("rows1.txt", "|First|K1|n1|Leeds\n|Second|K2|n2|York\n");
    Q_EMIT source->GquaEvent("rows1", "A1");
    ASSERT_EQ(list.model()->columnCount(), 2);
    EXPECT_EQ(column(1), QStringList({"Leeds", "York"}));
    EXPECT_EQ(list.model()->tag(1), "KEY:K2");

    Q_EMIT source->GquaEvent("../rows1", "A1");
    EXPECT_EQ(list.GetListCount(), 2); // refused: nothing added
}

// With IsMoreData true, a quarter of the way down asks for nothing. Reaching the end calls
// GetMoreData once, even though the bar then moves back by one, and IsMoreData is asked only at
// that point. After a longer collection arrives, reaching the new end asks again.
TEST_F(quorlistTest, MoreRowsAreFetchedWhenTheOperatorScrollsNearTheEnd)
{
    FakeSource *source = attachSource();
    source->moreData = true;
    QList<QStringList> rows;
    // Two hundred rows are enough to make the 300 px view scroll.
    for (int i = 0; i < 200; ++i)
        rows << QStringList{QString::number(i), "n" + QString::number(i), "t", "p"};
    list.show();
    list.SetData(MakeReport(kPeople, rows));
    QApplication::processEvents();
    QScrollBar *bar = list.view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 4);
    EXPECT_FALSE(source->calls.contains("GetMoreData"));
    bar->setValue(bar->maximum());
    bar->setValue(bar->maximum() - 1);
    EXPECT_EQ(source->calls.count("GetMoreData"), 1);
    EXPECT_EQ(source->isMoreCalls, 1);

    // The chunk arrives; scrolling to the new end asks again.
    ReportCollectionPtr longer = MakeReport(kPeople, rows + rows);
    list.SetData(longer);
    QApplication::processEvents();
    bar->setValue(bar->maximum());
    EXPECT_EQ(source->calls.count("GetMoreData"), 2);
}

// MORE is off while IsMoreData is false, and GRAPH appears only with SupportGraph. SETMENU
// replaces the menu with bar-separated words, with - as a separator, and More is on because more
// data is waiting.
TEST_F(quorlistTest, MenusAnswerWordsAndOtherWordsBecomeActions)
{
    FakeSource *source = attachSource();
    list.SetData(people());
    list.setProperty("SupportGraph", true);
    QStringList words;
    for (const quorlist::MenuEntry &e : list.menuEntries())
        words << e.word + (e.enabled ? "" : "-off");
    EXPECT_EQ(words, QStringList({"MORE-off", "RESTART", "REFRESH", "PRINT", "FIND", "PICK", "GRAPH"}));

    source->moreData = true;
    list.SetQuorPreference("SETMENU", "Open|-|More|Print");
    words.clear();
    for (const quorlist::MenuEntry &e : list.menuEntries())
        words << e.word + (e.separator ? "-sep" : "") + (e.enabled ? "" : "-off");
    EXPECT_EQ(words, QStringList({"Open", "--sep", "More", "Print"}));

    QSignalSpy actions(&list, &quorlist::doAction);
    list.SelectItem(2);
    // A word the list does not know raises doAction with the selected row, the column (2 for a
    // menu over column 1) and the word. Over no column (-1) it raises nothing. The word "more" is
    // matched in any case.
    list.runMenuWord("Open", 1);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().at(0).toInt(), 2);
    EXPECT_EQ(actions.first().at(1).toInt(), 2);
    EXPECT_EQ(actions.first().at(2).toString(), "Open");
    list.runMenuWord("Open", -1);
    EXPECT_EQ(actions.size(), 1); // not over a column
    list.runMenuWord("more", 0);
    EXPECT_TRUE(source->calls.contains("GetMoreData"));
}

// PICK marks Town and Phone. GRAPH, raised on a later event-loop turn, reports the row count, the
// row texts in load order although the list is sorted, the picked headers, and their values column
// by column. Each list is caret-wrapped, with ^^ between columns.
TEST_F(quorlistTest, GraphTakesPickedColumnsInLoadOrder)
{
    list.setProperty("Sorted", true);
    list.SetData(people());
    QSignalSpy graphs(&list, &quorlist::doGraph);
    list.runMenuWord("PICK", 1);
    list.runMenuWord("PICK", 2);
    list.runMenuWord("GRAPH", 0);
    ASSERT_TRUE(graphs.wait(2000));
    const QList<QVariant> args = graphs.first();
    EXPECT_EQ(args.at(0).toInt(), 3);
    EXPECT_EQ(args.at(1).toString(), "^smith^Adams^brown^");
    EXPECT_EQ(args.at(2).toString(), "^Town^Phone^");
    EXPECT_EQ(args.at(3).toString(), "^Leeds^York^Hull^^0113^0190^0148^");
}

// A bar in QuorBrowse_Report splits it into the report name and parameters 2 to 4; a shorter value
// clears the parameters it does not give. AllZero is true when every caret field is 0 or blank.
TEST_F(quorlistTest, ReportValueWithBarsSetsTheParameters)
{
    list.setProperty("QuorBrowse_Report", "R1|a|b|c");
    EXPECT_EQ(list.property("QuorParam2").toString(), "a");
    EXPECT_EQ(list.property("QuorParam4").toString(), "c");
    list.setProperty("QuorBrowse_Report", "R2|x");
    EXPECT_EQ(list.property("QuorBrowse_Report").toString(), "R2");
    EXPECT_EQ(list.property("QuorParam2").toString(), "x");
    EXPECT_EQ(list.property("QuorParam3").toString(), "");
    EXPECT_EQ(list.property("QuorParam4").toString(), "");
    EXPECT_TRUE(list.AllZero("^0^ ^"));
    EXPECT_FALSE(list.AllZero("^0^3"));
}

// LoadIcons reads images from the source's home folder, and with HACKICONS set, rows take icons by
// their Type values. A file that is not an image, or a name with no file, leaves the row without
// decoration, and painting still works.
TEST_F(quorlistTest, IconsComeFromTheFolderAndAMissingOrBrokenOneIsNoIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(dir.filePath("mail.bmp")));
    QFile broken(dir.filePath("note06.ico"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an icon");
    broken.close();
    FakeSource *source = attachSource();
    source->home = dir.path();
    list.LoadIcons(".");
    list.SetQuorPreference("HACKICONS", "2");
    list.SetData(MakeReport({{"Name", "", "", "50"}, {"Type", "", "", "50"}},
                            {{"a", "EATT"}, {"b", "IATT"}, {"c", "???"}}));
    const auto decorated = [this](int row) {
        return list.model()->data(list.model()->index(row, 0), Qt::DecorationRole).isValid();
    };
    EXPECT_TRUE(decorated(0));  // MAIL
    EXPECT_FALSE(decorated(1)); // NOTE06 could not be read
    EXPECT_FALSE(decorated(2)); // QUORSYS is not in the folder
    list.show();
    list.grab(); // painting rows without their icons is fine
}

// With Autorefresh, attaching a source runs the report on the first timer tick. Changing
// QuorBrowse_Command runs it again, with the new word in place of GQUA.
TEST_F(quorlistTest, AutorefreshRunsTheReportOnTheFirstTickAndWhenTheCommandChanges)
{
    list.setProperty("Autorefresh", true);
    FakeSource *source = attachSource();
    ASSERT_TRUE(qctest::waitUntil([source] { return source->calls.size() == 1; }, 2000));
    EXPECT_TRUE(source->calls.first().startsWith("RunReport|GQUA|SALES/PEOPLE|"));
    list.setProperty("QuorBrowse_Command", "LIST");
    ASSERT_TRUE(qctest::waitUntil([source] { return source->calls.size() == 2; }, 2000));
    EXPECT_TRUE(source->calls.last().startsWith("RunReport|LIST|SALES/PEOPLE|"));
}

// An idle list without Autorefresh starts its timer when a source is attached, and stops it again
// within two seconds.
TEST_F(quorlistTest, WithoutAutorefreshAnIdleListStopsItsTimer)
{
    attachSource();
    EXPECT_TRUE(list.timerActive());
    EXPECT_TRUE(qctest::waitUntil([this] { return !list.timerActive(); }, 2000));
}

// GetMoreData keeps the timer running until the chunk arrives, then selects the first new row:
// position 4, Cole.
TEST_F(quorlistTest, GetMoreDataSelectsTheFirstNewRowWhenTheChunkArrives)
{
    FakeSource *source = attachSource();
    list.SetData(people());
    list.SelectItem(1);
    list.GetMoreData();
    EXPECT_EQ(source->calls.count("GetMoreData"), 1);
    EXPECT_TRUE(list.timerActive());
    ReportCollectionPtr more = people();
    more->appendRow(JoinRow({"1", "Cole", "Ely", "0135"}));
    more->set("NUMBEROFROWS", "4");
    source->collection = more;
    Q_EMIT source->GQUALIST(4, true);
    EXPECT_EQ(list.selectedItem(), 4);
    EXPECT_EQ(list.GetItemData(0).value("Name").toString(), "Cole");

    // SETICONS gives every row the same icon key.
    list.SetQuorPreference("SETICONS", "MAIL");
    for (qsizetype pos = 0; pos < 4; ++pos)
        EXPECT_EQ(list.model()->iconKey(pos), "MAIL");
}

// ---------------------------------------------------------------- typed sorting, find, filter, restart,
// caching

namespace {

// Mixed values as a host sends them: dates in several forms, numbers with
// grouping, amounts with currencies, empty and unreadable values.
const QList<ColumnSpec> kTyped = {
    {"Name", "@NAME", "", "25"},
    {"Due", "@DUE", "", "25"},
    {"Qty", "@QTY", "", "25", "R"},
    {"Amount", "@AMT", "", "25", "R"},
};
// There is one format per kTyped column, in the same order: text, date, number and amount. They
// make Due, Qty and Amount sort by value rather than by text.
const QStringList kTypedFormats = {"X", "DATE", "NUM9", "AMNT"};

// The load order of rows a to g spells abcdefg, so any sort result can be read as a string.
ReportCollectionPtr typedReport()
{
    return MakeReport(kTyped,
                      {
                          {"a", "04-Jan-2027", "10", "12.50/USD"},
                          {"b", "01/03/2027", "9", "3/GBP"},
                          {"c", "", "", ""},
                          {"d", "03JAN2027 3:30 P.M.", "1,200", "1,000.00/EUR"},
                          {"e", "not a date", "ten", "abc/USD"},
                          {"f", "2027-01-03", "-5", "(2.00)/USD"},
                          {"g", "31/02/2027", "nan", "7"},
                      },
                      QString(), kTypedFormats);
}

// A menu owner that records what it was asked to show and answers a word.
class FakeMenuOwner : public ListMenuOwner
{
public:
    // Records the menu name and each caption, and answers with the word set in answer as if it had
    // been chosen.
    QString popup(const QString &menuName, const QList<ListMenuEntry> &entries, QWidget *,
                  const QPoint &) override
    {
        names << menuName;
        for (const ListMenuEntry &e : entries)
            captions << e.caption;
        return answer;
    }
    QStringList names;
    QStringList captions;
    QString answer;
};

// Runs `act` on the modal dialog the next call opens, once it is up.
template <typename Dialog>
void onModal(std::function<void(Dialog *)> act)
{
    // A zero timer queues the action, so it runs inside the modal dialog's event loop after the
    // next call has opened the dialog. With no modal dialog up, it records a test failure.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        act(dialog);
    });
}

} // namespace

TEST_F(quorlistTest, TypedSortsOrderDatesNumbersAndAmountsAndTheTagOrderFollows)
{
    struct Case
    {
        const char *name;
        int column;
        bool descending;
        QString names; // expected display order by load names a..g
    };
    // These orders imply the following readings: 01/03/2027 is 3 January, equal to 2027-01-03, and
    // d's afternoon time puts it after both. 1,200 is 1200 and (2.00) is -2, while "ten", "nan",
    // "abc/USD" and 31/02/2027 are unreadable. Descending reverses only the readable values;
    // unreadable ones follow them in load order, and the empty one moves to the end.
    const Case cases[] = {
        // Empty first ascending, unreadable after the valid ones; equal dates (b, f) in load order.
        {"dates ascending", 1, false, "cbfdaeg"},   {"dates descending", 1, true, "adbfegc"},
        {"numbers ascending", 2, false, "cfbadeg"}, {"numbers descending", 2, true, "dabfegc"},
        {"amounts ascending", 3, false, "cfbgade"}, {"amounts descending", 3, true, "dagbfec"},
        {"text ascending", 0, false, "abcdefg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.ClearList();
        list.setProperty("SortKey", c.column);
        list.setProperty("sortOrder", c.descending ? 1 : 0);
        list.setProperty("Sorted", true);
        list.SetData(typedReport());
        EXPECT_EQ(column(0).join(QString()), c.names);
        // GetItemData and TAGORDER still address rows by load position.
        for (int pos = 1; pos <= 7; ++pos) {
            const QString name(QChar(u'a' + pos - 1));
            EXPECT_EQ(list.GetItemData(pos).value("Name").toString(), name);
            QString tag = QString::number(pos);
            ASSERT_TRUE(list.GetQuorPreference("TAGORDER", tag));
            // In dates ascending, a (load 1) shows fifth in cbfdaeg, so TAGORDER gives 5.
            EXPECT_EQ(tag.toInt(), c.names.indexOf(name) + 1);
        }
    }

    // Clicking a column twice reverses it.
    list.setProperty("Sorted", false);
    list.ClearList();
    list.SetData(typedReport());
    // Unsorted, the first click on Qty sorts it ascending and the second click descending.
    list.view()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(0).join(QString()), "cfbadeg");
    list.view()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(0).join(QString()), "dabfegc");
}

// Lowering the threshold to 3 sends these seven rows to a background sort. While it runs, the
// progress bar shows and nothing is selected; when it ends, the bar hides and the first shown row
// is selected.
TEST_F(quorlistTest, ALongSortShowsItsProgressAndSelectsTheFirstRowWhenDone)
{
    list.model()->setBackgroundSortThreshold(3);
    list.setProperty("SortKey", 1);
    list.setProperty("Sorted", true);
    list.SetData(typedReport());
    EXPECT_TRUE(list.sorting());
    EXPECT_FALSE(list.sortProgressBar()->isHidden());
    EXPECT_EQ(list.selectedItem(), 0);
    ASSERT_TRUE(qctest::waitUntil([&] { return !list.sorting(); }, 10000));
    EXPECT_TRUE(list.sortProgressBar()->isHidden());
    EXPECT_EQ(column(0).join(QString()), "cbfdaeg");
    EXPECT_EQ(list.selectedItem(), 1);
}

// FindItem searches from the row after the selection, selects the match and returns its position.
// After the last match it returns 0 with nothing selected. An empty name, or one that is no
// header, searches the row text, and "All Columns" searches every shown column.
TEST_F(quorlistTest, FindItemSearchesTheNamedColumnFromTheRowAfterTheSelection)
{
    list.SetData(typedReport());
    struct Case
    {
        const char *name;
        QString text;
        QString column;
        bool wholeWord;
        bool matchCase;
        QList<int> finds; // successive FindItem results from no selection
    };
    // "/USD" in Amount hits a, e and f, which are 1, 5 and 6; "2027" in all columns skips only c
    // and e, which hold no 2027.
    const Case cases[] = {
        {"row text", "d", "", false, false, {4, 0}},
        {"a column by header", "/USD", "Amount", false, false, {1, 5, 6, 0}},
        {"all columns", "2027", "All Columns", false, false, {1, 2, 4, 6, 7, 0}},
        {"whole word", "date", "Due", true, false, {5, 0}},
        {"whole word refuses a part", "dat", "Due", true, false, {0}},
        {"match case", "JAN", "Due", false, true, {4, 0}},
        {"any case", "JAN", "Due", false, false, {1, 4, 0}},
        {"a name that is no header searches the row text", "e", "Nothing", false, false, {5, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.DeSelectAll();
        list.view()->selectionModel()->clearCurrentIndex();
        list.setProperty("SearchWholeWord", c.wholeWord);
        list.setProperty("SearchMatchCase", c.matchCase);
        QList<int> finds;
        for (int i = 0; i < c.finds.size(); ++i)
            finds << list.FindItem(c.text, c.column);
        EXPECT_EQ(finds, c.finds);
        // After the last match nothing is selected (no wrap).
        EXPECT_EQ(list.NumSelectedRows(), 0);
    }
}

TEST_F(quorlistTest, FilterKeepsMatchingRowsAlsoOfLaterChunksAndRestoreBringsBackTheReport)
{
    list.setProperty("SortKey", 2);
    list.setProperty("Sorted", true);
    list.SetData(typedReport());
    // The rows are sorted by Qty, so the USD rows show as f (-5), a (10) and e (unreadable), while
    // the collection still holds all seven rows.
    list.FilterList("USD", "Amount");
    EXPECT_EQ(column(0).join(QString()), "fae");
    EXPECT_EQ(list.GetItemData(1).value("Name").toString(), "a"); // load positions of what is left
    EXPECT_EQ(list.collection()->rowCount(), 7);

    // A further chunk: its rows are filtered too.
    ReportCollectionPtr longer = typedReport();
    longer->appendRow(JoinRow({"h", "2027-02-01", "1", "1/USD"}));
    longer->appendRow(JoinRow({"i", "2027-02-01", "2", "1/EUR"}));
    longer->set("NUMBEROFROWS", "9");
    list.SetData(longer);
    EXPECT_EQ(column(0).join(QString()), "fhae");

    // Restore shows all nine rows in Qty order. i (load 9, Qty 2) shows fourth, which is what
    // TAGORDER returns for 9.
    list.RestoreList();
    EXPECT_EQ(column(0).join(QString()), "cfhibadeg");
    QString tag = "9";
    list.GetQuorPreference("TAGORDER", tag);
    EXPECT_EQ(tag, "4");
}

TEST_F(quorlistTest, FilterAndRestoreOnAListFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("list.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("|Name|Town\n|smith|Leeds\n|Adams|York\n|brown|Leeds\n");
    file.close();
    list.setProperty("QuorBrowse_Command", QString("file:" + file.fileName()));
    list.Refresh();
    list.FilterList("leeds", "Town");
    EXPECT_EQ(column(0), QStringList({"smith", "brown"}));
    // jones is in York, so the filter keeps it hidden; the filter still applies to lines added
    // while it is on.
    list.SetQuorPreference("LINEDATA", "2^jones;York;");
    EXPECT_EQ(column(0), QStringList({"smith", "brown"}));
    list.RestoreList();
    EXPECT_EQ(column(0), QStringList({"smith", "Adams", "brown", "jones"}));
}

// STARTLABELS names two boxes, but three are made, and the STARTPARMS values are trimmed.
// Accepting runs the report with the box values upper-cased, bars turned into spaces (WEST|X
// becomes WEST X) and 40 z cut to 36. QuorParam2 on keep the values without upper-casing.
TEST_F(quorlistTest, RestartShowsTheStartValuesAndRunsTheReportWithTheNewOnes)
{
    FakeSource *source = attachSource();
    ReportCollectionPtr report = people();
    report->set("STARTLABELS", "Region|Year");
    report->set("STARTPARMS", "|EAST |2026 | |");
    list.SetData(report);
    list.runMenuWord("Restart", -1);
    ListRestartDialog *dialog = list.restartDialog();
    ASSERT_TRUE(dialog);
    // By default the dialog is modeless and stays on top.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    // Two labels, three boxes: the parser always gives three start values.
    ASSERT_EQ(dialog->boxes().size(), 3);
    EXPECT_EQ(dialog->values(), QStringList({"EAST", "2026", ""}));
    dialog->boxes().at(0)->setText("WEST|X");
    dialog->boxes().at(2)->setText(QString(40, u'z'));
    dialog->accept();
    ASSERT_FALSE(source->calls.filter("RunReport").isEmpty());
    EXPECT_EQ(source->calls.filter("RunReport").last(),
              "RunReport|GQUA|SALES/PEOPLE|WEST X|2026|" + QString(36, u'Z') + "||1|1|1|1");
    EXPECT_EQ(list.property("QuorParam2").toString(), "WEST X");

    // Without start values the dialog shows the list's parameters; PARENTMODAL makes it modal.
    list.ClearList();
    list.SetData(people());
    list.setProperty("QuorParam3", "P3");
    list.SetQuorPreference("PARENTMODAL", "true");
    QStringList shown;
    onModal<ListRestartDialog>([&](ListRestartDialog *d) {
        shown = d->values();
        d->reject();
    });
    // The values shown are parameters 2 to 4: the WEST X and the 36 z kept from the first restart,
    // and P3 set just before.
    list.restart();
    EXPECT_EQ(shown, QStringList({"WEST X", "P3", QString(36, u'z')}));
}

// The context menu goes through the menu owner as ListPopup. Without SupportGraph it offers five
// captions, and the owner's answer FIND opens the Find dialog.
TEST_F(quorlistTest, MenusGoThroughTheMenuOwnerAndCtrlFOpensFind)
{
    attachSource();
    FakeMenuOwner owner;
    list.setMenuOwner(&owner);
    list.SetData(people());
    list.show();
    owner.answer = "FIND";
    Q_EMIT list.view()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(owner.names, QStringList{"ListPopup"});
    EXPECT_EQ(owner.captions, QStringList({"More...", "Restart", "Refresh", "Print", "Find..."}));
    ASSERT_TRUE(list.findDialog());
    EXPECT_EQ(list.findDialog()->windowTitle(), "Find");

    // The dialog's buttons act on the list with its options.
    list.findDialog()->setSearchText("york");
    // Searching Town for "york" ignores case, so Find next selects Adams at position 2, and filter
    // leaves only Adams.
    list.findDialog()->setColumn("Town");
    Q_EMIT list.findDialog()->findNext();
    EXPECT_EQ(list.selectedItem(), 2);
    Q_EMIT list.findDialog()->filter();
    EXPECT_EQ(column(0), QStringList{"Adams"});
    Q_EMIT list.findDialog()->restore();
    EXPECT_EQ(list.GetListCount(), 3);

    // Hiding the list closes its dialogs.
    list.hide();
    // The dialogs are closed by deferred deletion, so posted deletes must run before findDialog
    // reports none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list.findDialog());

    list.show();
    // Ctrl+F on the view opens Find again.
    QTest::keyClick(list.view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(list.findDialog());
}

// fromValue reads a refresh value regardless of case. Digits give a day count and any other text
// gives 0 days, and value() writes the choice back upper-cased.
TEST_F(quorlistTest, TheCacheWordOpensTheCachingOptions)
{
    struct Case
    {
        const char *refresh;
        CacheRefreshChoice::Option option;
        const char *days;
        const char *back;
    };
    const Case cases[] = {
        {"WEEKLY", CacheRefreshChoice::Weekly, "", "WEEKLY"},
        {"monthly", CacheRefreshChoice::Monthly, "", "MONTHLY"},
        {"SessionAsk", CacheRefreshChoice::SessionAsk, "", "SESSIONASK"},
        {"14", CacheRefreshChoice::Days, "14", "14"},
        {"abc", CacheRefreshChoice::Days, "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refresh);
        const CacheRefreshChoice choice = CacheRefreshChoice::fromValue(c.refresh);
        EXPECT_EQ(choice.option, c.option);
        EXPECT_EQ(choice.days, c.days);
        EXPECT_EQ(choice.value(), c.back);
    }

    list.setProperty("QuorCachingEnabled", true);
    list.setProperty("QuorCacheRefresh", "7");
    QString opened;
    // The dialog opens with the current refresh value 7. Choosing Always stores ALWAYS and leaves
    // caching on.
    onModal<CachingOptionsDialog>([&](CachingOptionsDialog *d) {
        opened = d->refreshValue();
        d->setChoice({CacheRefreshChoice::Always, {}});
        d->accept();
    });
    // Cache only works as a menu word once SETMENU has put it on the menu.
    list.SetQuorPreference("SETMENU", "Cache");
    list.runMenuWord("Cache", -1);
    EXPECT_EQ(opened, "7");
    EXPECT_EQ(list.property("QuorCacheRefresh").toString(), "ALWAYS");
    EXPECT_TRUE(list.property("QuorCachingEnabled").toBool());
}
