/*
 * Tests the report list model and its helper functions without a view. The helpers cover cutting
 * fields from joined rows, hidden columns, a stable sort whose tag order maps load positions to
 * display rows and back, row icon keys, list file headers, bracket templates, line data, column
 * widths, file names confined to a folder, and the print page and print files. Small local helpers
 * build rows and columns and read shown values. The later tests set a background-sort threshold of
 * 100 so that thousands of rows sort off the interface thread. They then wait on sorting() while
 * sorts are restarted and rows are added, removed or cleared.
 */
#include "ReportListModel.h"
#include "ListColumns.h"
#include "ListPrint.h"
#include "ListSort.h"
#include "ListText.h"
#include "files/FileRoutines.h"

#include "../support/EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

namespace {

QString row(const QStringList &values)
{
    return JoinRow(values);
}

// hidden[i] applies to column i, and only "<HIDE>" hides a column. Other markers such as
// "<COLLAPSE>" are stored but the column stays shown. Columns beyond the hidden list keep what
// ColumnsFromNames gives them.
QList<ListColumn> columns(const QStringList &names, const QStringList &hidden = {})
{
    QList<ListColumn> list = ColumnsFromNames(names);
    for (qsizetype i = 0; i < hidden.size(); ++i) {
        list[i].hidden = hidden.at(i);
        list[i].shown = hidden.at(i) != QLatin1String("<HIDE>");
    }
    return list;
}

// Collects the shown values of one view column, top to bottom in display order.
QStringList displayed(const ReportListModel &model, int column)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values << model.shownValue(r, column);
    return values;
}

} // namespace

// Fields are numbered from 1. Field 0, a field past the end and any field of an empty row all give
// "". The separator is the row's own first character, so in "|x|y" field 2 is "y".
TEST(ReportListModelTest, RowFieldsAreCutAtTheRowsOwnSeparator)
{
    const QString r = row({"a", "", "c"});
    struct Case
    {
        const char *name;
        QString row;
        int field;
        QString expected;
    } cases[] = {
        {"first", r, 1, "a"},
        {"empty middle", r, 2, ""},
        {"last", r, 3, "c"},
        {"beyond the row", r, 4, ""},
        {"field 0", r, 0, ""},
        {"empty row", QString(), 1, ""},
        {"another separator", QStringLiteral("|x|y"), 2, "y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowField(c.row, c.field).toString(), c.expected);
    }
}

TEST(ReportListModelTest, HiddenColumnsAreLeftOutAndTheFirstShownOneIsTheItemText)
{
    ReportListModel model;
    model.setColumns(columns({"Id", "Name", "Town"}, {"<HIDE>", "", "<COLLAPSE>"}));
    model.appendRow(row({"7", "Smith", "Leeds"}));
    // Id is hidden, so only Name and Town remain. The tag still holds the whole row, hidden field
    // included.
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.itemText(0), "Smith");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Leeds");
    EXPECT_EQ(model.tag(0), row({"7", "Smith", "Leeds"}));
}

TEST(ReportListModelTest, TextSortIsStableCaseBlindAndKeepsTheTagOrderAndTheSelection)
{
    ReportListModel model;
    model.setColumns(columns({"Name", "N"}));
    const QList<QStringList> rows = {
        {"beta", "1"}, {"Alpha", "2"}, {"", "3"}, {"alpha", "4"}, {"Gamma", "5"}};
    for (const QStringList &r : rows)
        model.appendRow(row(r));
    QItemSelectionModel selection(&model);
    selection.select(model.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); // Gamma

    // The ascending sort ignores case and is stable. The empty name comes first, and "Alpha" (N=2)
    // precedes "alpha" (N=4) because it was loaded first, giving N values 3, 2, 4, 1, 5.
    model.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(displayed(model, 1), QStringList({"3", "2", "4", "1", "5"}));
    // Tag order: load position -> display row, and back.
    for (qsizetype pos = 0; pos < model.loadCount(); ++pos) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(model.loadPosition(model.displayRow(pos)), pos);
    }
    EXPECT_EQ(model.displayRow(0), 3); // beta
    // The selection follows "Gamma" from display row 4 to its new row after each sort.
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(model.itemText(selection.selectedRows().first().row()), "Gamma");

    model.sortByColumn(0, Qt::DescendingOrder);
    // Descending order is Gamma, beta, Alpha, alpha, empty. Equal names still keep load order, and
    // the empty value moves last.
    EXPECT_EQ(displayed(model, 1), QStringList({"5", "1", "2", "4", "3"}));
    EXPECT_EQ(model.itemText(selection.selectedRows().first().row()), "Gamma");
}

// setRowIcon and iconKey take load positions here. Removing "a" (load position 1) moves "b" from
// load position 2 to 1, and its icon moves with it.
TEST(ReportListModelTest, RemovingARowKeepsOrderTagsAndRowIcons)
{
    ReportListModel model;
    model.setColumns(columns({"Name"}));
    for (const char *name : {"c", "a", "b"})
        model.appendRow(row({QString::fromLatin1(name)}));
    model.sortByColumn(0, Qt::AscendingOrder); // a b c
    model.setRowIcon(2, "NOTE");               // "b", loaded third
    model.removeDisplayRow(0);                 // "a", loaded second
    EXPECT_EQ(displayed(model, 0), QStringList({"b", "c"}));
    EXPECT_EQ(model.loadCount(), 2);
    EXPECT_EQ(model.displayRow(0), 1); // "c" is now load position 0
    EXPECT_EQ(model.iconKey(1), "NOTE");
    EXPECT_EQ(model.iconKey(0), "");
}

TEST(ReportListModelTest, IconKeysFollowTheirOrderOfPrecedenceAndAMissingImageIsNoIcon)
{
    ReportListModel model;
    model.setColumns(columns({"Name", "Icon", "Type"}));
    model.appendRow(row({"a", " mail ", "IATT"}));
    model.appendRow(row({"b", "", "whatever"}));
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    model.setIconProvider(
        [&pixmap](const QString &key) { return key == QLatin1String("MAIL") ? QIcon(pixmap) : QIcon(); });
    model.setDefaultIcon("SHORTCUT");
    // With no icon fields set, every row takes the default icon key.
    EXPECT_EQ(model.iconKey(0), "SHORTCUT");
    // With an icon field, its value is trimmed and uppercased, so " mail " becomes "MAIL". An
    // empty field gives the key "", which shows no icon rather than the default.
    model.setIconFields(2, 0);
    EXPECT_EQ(model.iconKey(0), "MAIL");
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DecorationRole).isValid()); // "" is no icon
    // With a type field as well, the type decides: IATT maps to NOTE06 and an unknown type to
    // QUORSYS. The provider has no image for NOTE06, so no decoration is shown.
    model.setIconFields(2, 3);
    EXPECT_EQ(model.iconKey(0), "NOTE06");
    EXPECT_EQ(model.iconKey(1), "QUORSYS");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid()); // NOTE06 not loaded
    // setAllIcons overrides the field-derived keys, and setRowIcon then overrides a single row.
    model.setAllIcons("MAIL");
    EXPECT_EQ(model.iconKey(1), "MAIL");
    model.setRowIcon(1, "KEY06");
    EXPECT_EQ(model.iconKey(1), "KEY06");
}

// Types are matched without regard to case ("idup"). Any unknown or empty type gives QUORSYS.
TEST(ReportListModelTest, IconByTypeTable)
{
    const QList<QPair<QString, QString>> table = {
        {"MSG", "MAIL12"},  {"IENT", "ITEM"},   {"ITAG", "CLIP06"},   {"IUPD", "OPENFOLD"},
        {"ITRA", "KEY06"},  {"MCHA", "MISC03"}, {"EATT", "MAIL"},     {"ICPY", "ITEM"},
        {"IATT", "NOTE06"}, {"CGEN", "REPORT"}, {"IDUP", "SHORTCUT"}, {"idup", "SHORTCUT"},
        {"XYZ", "QUORSYS"}, {"", "QUORSYS"},
    };
    for (const auto &[type, icon] : table) {
        SCOPED_TRACE(type.toStdString());
        EXPECT_EQ(ReportListModel::IconForType(type), icon);
    }
}

TEST(ReportListModelTest, ListFileColumnsAndTags)
{
    // Field numbers are 1-based positions in the header: "key" is field 2, Icon field 4 and
    // DblClick field 5.
    const FileColumns file = ColumnsFromHeader(QStringLiteral("|Name|key|<HIDE>Secret|Icon|DblClick|Town"));
    EXPECT_EQ(file.keyField, 2);
    EXPECT_EQ(file.iconField, 4);
    EXPECT_EQ(file.dblclickField, 5);
    ReportListModel model;
    model.setColumns(file.columns);
    model.setFileFields(file.keyField, file.dblclickField);
    model.appendRow(row({"Smith", "K1", "s", "MAIL", "IDIS|K1", "Leeds"}));
    // Only Name and Town are shown, so the header's key, icon and double-click columns are not
    // displayed along with "<HIDE>Secret".
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.shownValue(0, 1), "Leeds");
    // With file fields set, the tag is built from the key and double-click fields instead of the
    // whole row.
    EXPECT_EQ(model.tag(0), QStringLiteral("KEY:K1") + kFieldSeparator + QStringLiteral("DBLCLICK:IDIS|K1"));
}

// Each "[name]" is replaced by the callback's value for name. An unclosed "[" runs to the end of
// the text, a lone "]" stays as it is, and a "[" inside brackets is part of the name.
TEST(ReportListModelTest, BracketTemplates)
{
    const auto valueOf = [](const QString &name) { return QString(u'<' + name + u'>'); };
    const QList<QPair<QString, QString>> table = {
        {"plain", "plain"},
        {"[a]", "<a>"},
        {"x[a]y[b]z", "x<a>y<b>z"},
        {"[]", "<>"},
        {"x[rest of it", "x<rest of it>"},
        {"[a]b[", "<a>b<>"},
        {"a]b", "a]b"},
        {"[a[b]c", "<a[b>c"},
    };
    for (const auto &[templ, expected] : table) {
        SCOPED_TRACE(templ.toStdString());
        EXPECT_EQ(ExpandBrackets(templ, valueOf), expected);
    }
}

// The value is split at "|" into the report and up to three pieces; missing pieces are empty.
TEST(ReportListModelTest, ReportValuePieces)
{
    struct Case
    {
        QString value, report, p2, p3, p4;
    } cases[] = {
        {"R1|a|b|c", "R1", "a", "b", "c"},
        {"R1||b|", "R1", "", "b", ""},
        {"R1|a", "R1", "a", "", ""},
        {"R1", "R1", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const ReportPieces p = SplitReportValue(c.value);
        EXPECT_EQ(p.report, c.report);
        EXPECT_EQ(p.p2, c.p2);
        EXPECT_EQ(p.p3, c.p3);
        EXPECT_EQ(p.p4, c.p4);
    }
}

// The number before "^" is the count of values per row, and values end at ";". A short last row is
// kept. A count of 0 or a non-number, no values, or no caret gives no rows.
TEST(ReportListModelTest, LineDataIsCutIntoRowsOfNValues)
{
    EXPECT_EQ(SplitLineData("2^a;b;c;d;"), QStringList({row({"a", "b"}), row({"c", "d"})}));
    EXPECT_EQ(SplitLineData("2^a;b;c;"), QStringList({row({"a", "b"}), row({"c"})}));
    EXPECT_EQ(SplitLineData("1^x|"), QStringList({row({"x"})}));
    EXPECT_TRUE(SplitLineData("0^a;").isEmpty());
    EXPECT_TRUE(SplitLineData("x^a;").isEmpty());
    EXPECT_TRUE(SplitLineData("2^").isEmpty());
    EXPECT_TRUE(SplitLineData("no caret").isEmpty());
}

// Widths are "^"-separated; blanks and zeros count as zero but 0.5 does not. WidthEntries reads a
// blank as 0, and WidthString writes each entry after a "^".
TEST(ReportListModelTest, AllZeroIsTrueOnlyForZerosAndBlanks)
{
    const QList<QPair<QString, bool>> table = {
        {"^0^0^ ^", true}, {"", true},        {"^^", true},   {"0", true},
        {"^0^5", false},   {"^0^0.5", false}, {"^12", false},
    };
    for (const auto &[widths, expected] : table) {
        SCOPED_TRACE(widths.toStdString());
        EXPECT_EQ(AllZero(widths), expected);
    }
    EXPECT_EQ(WidthEntries("^10^^30"), QList<int>({10, 0, 30}));
    EXPECT_EQ(WidthString({10, 0, 30}), "^10^0^30");
}

TEST(ReportListModelTest, AHostFileNameStaysInItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("sub");
    // A symbolic link inside the folder that leads outside it.
    QFile::link("/etc/passwd", dir.filePath("link.txt"));
    const QString base = QDir(dir.path()).canonicalPath();
    // Only a plain name directly inside the folder gives its canonical path, even when no such
    // file exists yet. Parent references, subfolder paths, folder names, the link, a backslash and
    // an empty name all give "".
    const QList<QPair<QString, QString>> table = {
        {"rows1.txt", base + "/rows1.txt"},
        {"../rows1.txt", ""},
        {"sub/rows1.txt", ""},
        {"..", ""},
        {"sub", ""},
        {"link.txt", ""},
        {"a\\b.txt", ""},
        {"", ""},
    };
    for (const auto &[name, expected] : table) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(FileInFolder(dir.path(), name), expected);
    }
}

TEST(ReportListModelTest, ThePrintPageEscapesValuesAndGroupsNewLineColumns)
{
    QList<ListColumn> cols =
        columns({"Name", "Street", "Town", "Secret", "Note"}, {"", "", "", "<HIDE>", "<HIDE>"});
    // Street's newline flag pulls the next column, Town, into its cell, so the header reads
    // "StreetTown" and the value "1 Main StLeeds".
    cols[1].newline = "Y"; // Street pulls Town into its cell
    cols[4].newline = "Y"; // a hidden column with its own flag is printed
    // The title and all values are HTML-escaped, so the script text appears only as entities.
    const QString html =
        ListPrintHtml("A <b>report</b>", cols, {{"<script>x</script>", "1 Main St", "Leeds", "pw", "n&b"}});
    EXPECT_TRUE(html.contains("<TITLE>A &lt;b&gt;report&lt;/b&gt;</TITLE>"));
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("&lt;script&gt;x&lt;/script&gt;"));
    EXPECT_TRUE(html.contains("<td valign=top><b>StreetTown</b></td>"));
    EXPECT_TRUE(html.contains("<td valign=top><font size=2>1 Main StLeeds</font></td>"));
    EXPECT_FALSE(html.contains("pw"));
    EXPECT_TRUE(html.contains("n&amp;b"));
    // Three header cells remain: Name, StreetTown and Note. The hidden Secret is left out, so "pw"
    // never appears.
    EXPECT_EQ(html.count("<td valign=top><b>"), 3);
    // With an empty title, the title is built as "<type> of <report>".
    EXPECT_EQ(ListPrintTitle("", "GQUA", "R1"), "GQUA of R1");
}

TEST(ReportListModelTest, PrintFilesTakeTheFirstFreeNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile taken(dir.filePath("plist1.htm"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // plist1.htm exists, so the first free number is 2. A folder that does not exist gives "".
    EXPECT_EQ(WritePrintFile(dir.path(), "<html></html>"), dir.filePath("plist2.htm"));
    EXPECT_EQ(WritePrintFile(dir.path() + "/missing", "x"), "");
}

namespace {

// A date column of n rows whose dates fall in no order (day i*37 mod n after a start).
QList<QString> shuffledDates(int n, int start = 0)
{
    QList<QString> rows;
    const QDate first(2020, 1, 1);
    // 37 and 1000 share no factor, so the first 1000 positions fall on distinct days. Beyond that,
    // days repeat and create ties; for example, i=1 gives day 37 and i=1037 gives day 37 again.
    for (int i = start; i < start + n; ++i)
        rows.append(JoinRow(
            {first.addDays((i * 37) % 1000).toString(QStringLiteral("dd-MMM-yyyy")), QString::number(i)}));
    return rows;
}

QList<ListColumn> dateColumns()
{
    QList<ListColumn> list = columns({"Due", "Pos"});
    // The "DATE" format makes the model sort the column as dates rather than text.
    list[0].format = QStringLiteral("DATE");
    return list;
}

// True when the Due column is in order (ties in load order, by Pos).
bool inDateOrder(const ReportListModel &model, bool descending)
{
    for (int r = 1; r < model.rowCount(); ++r) {
        // Dereferences without a check, so every shown row must hold a readable date. This is why
        // the "not a date" row is removed before the later check.
        const qint64 a = *ParseListDate(model.shownValue(r - 1, 0));
        const qint64 b = *ParseListDate(model.shownValue(r, 0));
        if (descending ? a < b : a > b)
            return false;
        // Equal dates must keep load order, which confirms the background sort is stable.
        if (a == b && model.loadPosition(r - 1) > model.loadPosition(r))
            return false;
    }
    return true;
}

// n shuffled dates in a model that sorts more than 100 rows in the background.
void loadDates(ReportListModel &model, int n)
{
    // Any sort of more than 100 rows runs in the background.
    model.setBackgroundSortThreshold(100);
    model.setColumns(dateColumns());
    const QList<QString> rows = shuffledDates(n);
    model.appendRows(rows, 0, rows.size());
}

bool waitForSort(ReportListModel &model)
{
    // Polls for up to 20000 ms and returns false if the sort is still running by then.
    return qctest::waitUntil([&] { return !model.sorting(); }, 20000);
}

} // namespace

TEST(ReportListModelTest, ALongSortRunsOffTheInterfaceThreadAndReportsProgress)
{
    ReportListModel model;
    loadDates(model, 5000);
    QList<int> progress;
    int started = 0;
    int finished = 0;
    QObject::connect(&model, &ReportListModel::sortStarted, [&] { ++started; });
    QObject::connect(&model, &ReportListModel::sortProgress, [&](int p) { progress << p; });
    QObject::connect(&model, &ReportListModel::sortFinished, [&] { ++finished; });

    // The call returns at once with sorting() true, and the view keeps load order until the result
    // arrives.
    model.sortByColumn(0, Qt::AscendingOrder);
    // Until the worker is done the view keeps the load order.
    EXPECT_TRUE(model.sorting());
    EXPECT_EQ(model.loadPosition(0), 0);
    ASSERT_TRUE(waitForSort(model));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(inDateOrder(model, false));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    // The tag order follows.
    for (int r = 0; r < model.rowCount(); r += 499)
        EXPECT_EQ(model.displayRow(model.loadPosition(r)), r);
}

TEST(ReportListModelTest, ASortStartedWhileAnotherRunsOrRowsArrivingMeanwhileGiveTheRightOrder)
{
    ReportListModel model;
    loadDates(model, 4000);
    int finished = 0;
    QObject::connect(&model, &ReportListModel::sortFinished, [&] { ++finished; });

    // The second sort supersedes the first: only its order is applied.
    model.sortByColumn(0, Qt::AscendingOrder);
    // Starting a descending sort immediately supersedes the ascending one. Only one sortFinished
    // is emitted, and the result is in descending order.
    model.sortByColumn(0, Qt::DescendingOrder);
    ASSERT_TRUE(waitForSort(model));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(inDateOrder(model, true));

    // Rows arriving while a sort runs are sorted in too.
    model.sortByColumn(0, Qt::AscendingOrder);
    // Positions 4000 to 5499 reuse days from the first set (the day index wraps at 1000), so the
    // new rows tie with old ones across batches.
    const QList<QString> more = shuffledDates(1500, 4000);
    model.appendRows(more, 0, more.size());
    // An unreadable value is a bad value, so it sorts after all valid dates in ascending order.
    model.appendRow(JoinRow({"not a date", "x"}));
    ASSERT_TRUE(waitForSort(model));
    ASSERT_EQ(model.rowCount(), 5501);
    EXPECT_EQ(model.shownValue(5500, 0), "not a date"); // bad values after the valid ones
    // Removed so that inDateOrder can read every remaining row as a date.
    model.removeDisplayRow(5500);
    EXPECT_TRUE(inDateOrder(model, false));
    // All 5500 load positions must be distinct, so the display order is a permutation of the
    // loaded rows.
    QSet<qsizetype> positions;
    for (int r = 0; r < model.rowCount(); ++r)
        positions.insert(model.loadPosition(r));
    EXPECT_EQ(positions.size(), 5500);

    // Rows removed while a sort runs, and a list cleared while one runs.
    model.sortByColumn(0, Qt::DescendingOrder);
    // The predicate receives load positions. Removing the even ones halves 5500 rows to 2750 while
    // the sort runs.
    model.removeRows([](qsizetype pos) { return pos % 2 == 0; });
    ASSERT_TRUE(waitForSort(model));
    EXPECT_EQ(model.rowCount(), 2750);
    EXPECT_TRUE(inDateOrder(model, true));
    model.sortByColumn(0, Qt::AscendingOrder);
    // Resetting the columns during a sort stops it and clears all rows.
    model.setColumns(dateColumns());
    EXPECT_FALSE(model.sorting());
    EXPECT_EQ(model.rowCount(), 0);
}
