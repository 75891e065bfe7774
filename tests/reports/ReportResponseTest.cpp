/*
 * Checks the parsing of a report response into a ReportCollection of header keys and numbered
 * rows, along with the helpers around it: CSV row splitting, ReplaceAll, NextQuotedToken, merging
 * further rows, copying header keys, dropping columns, filtering rows and looking up a column's
 * format. Most tests parse literal text through the parse helper and compare single header values
 * or the row list. Most cases start with a line feed because a record on the first line is not
 * read. One test cuts the sample at every length and also parses random text, checking each time
 * that the row count agrees with the rows held.
 */
#include "reports/ReportResponse.h"

#include "../support/TextPrinter.h"
#include "ReportTestText.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace qc;

namespace {

using test::led;
using test::X;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

const char *const kSample = test::kSampleResponse;

// A fresh collection for each call, so cases share no state.
ReportCollection parse(const QString &text)
{
    ReportCollection collection;
    ParseReportResponse(text, collection);
    return collection;
}

// Rows only, with NUMBEROFROWS matching their count, as input for the merge and filter tests.
ReportCollection withRows(const QStringList &rows)
{
    ReportCollection c;
    c.set(QStringLiteral("NUMBEROFROWS"), QString::number(rows.size()));
    for (const QString &r : rows)
        c.appendRow(r);
    return c;
}

} // namespace

TEST(ReportResponseTest, ParsesEveryRecordOfAWholeResponse)
{
    // Start parameters are the three echo values, each followed by a blank and a bar. BUTTONS is
    // the last SP value without its "BTNS" prefix but keeps its closing quote and LF. Column keys
    // are separator-led lists taken from fields of each FD token, with "<hide>" upper-cased.
    // KEYLOCATION 3 is the 1-based position of the column named "key".
    const ReportCollection c = parse(q(kSample));
    EXPECT_EQ(c.value("COMMANDSTRING"), q("\"GQUA\",\"SALES/BYREGION\",\"NORTH\",\"2026\",\"Q1\""));
    EXPECT_EQ(c.value("STARTPARMS"), q("|NORTH |2026 |Q1 |"));
    EXPECT_EQ(c.value("STARTLABELS"), q("Region|Year|Quarter"));
    EXPECT_EQ(c.value("TITLE"), q("Sales by region"));
    EXPECT_EQ(c.value("DESCRIPTION"), q("All sales"));
    EXPECT_EQ(c.value("BUTTONS"), q("PRINT\"\n"));
    EXPECT_EQ(c.value("REPORTNAME"), q("SALES/BYREGION"));
    EXPECT_EQ(c.value("COLUMNLIST"), led({"Region", "Amount", "key"}));
    EXPECT_EQ(c.value("COLUMNUDD"), led({"U1", "U2", "U3"}));
    EXPECT_EQ(c.value("COLUMNFORMAT"), led({"X(10)", "9(8)", "X"}));
    EXPECT_EQ(c.value("COLUMNHIDDEN"), led({"", "<HIDE>", ""}));
    EXPECT_EQ(c.value("COLUMNJUSTIFICATION"), led({"L", "R", "C"}));
    EXPECT_EQ(c.value("NEWLINE"), led({"0", "0", "1"}));
    EXPECT_EQ(c.value("DEFAULTWIDTHS"), led({"10", "8", "5"}));
    EXPECT_EQ(c.value("KEYLOCATION"), q("3"));
    EXPECT_EQ(c.value("ICONLOCATION"), q("0"));
    EXPECT_EQ(c.value("DBLCLICKLOCATION"), q("0"));
    EXPECT_EQ(c.value("NEXTSTARTKEY"), q("NEXT123"));
    EXPECT_EQ(c.value("NUMBEROFROWS"), q("2"));
    ASSERT_EQ(c.rowCount(), 2);
    // Rows are stored under their 1-based number, and the comma in "1,200" stays inside its quoted
    // field.
    EXPECT_EQ(c.value("1"), led({"North", "1,200", "K1"}));
    EXPECT_EQ(c.value("2"), led({q("S\xC3\xBC"
                                   "d"),
                                 "900", "K2"}));
    // Record codes are found without regard to case.
    EXPECT_EQ(parse(q(kSample).replace(q("\nSK"), q("\nsk"))).value("NEXTSTARTKEY"), q("NEXT123"));
}

TEST(ReportResponseTest, MissingOrOddRecords)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *key;
        QString expected;
    };
    // PV defaults fill start parameters the echo lacks. Echo values are trimmed, and an empty one
    // takes its default, so " A ", "" and "C" give "|A |d2 |C |". Names that repeat in any case
    // get their 1-based position appended ("a3"), and an empty name becomes " ". A two-field token
    // ends the column list. A width that is not a whole number becomes "0" but keeps name and
    // justification. A second "KEY" is renamed, so only the first column counts as the key.
    const Case cases[] = {
        {"AC as the first line is no record", "AC\"GQUA\",\"X/Y\",\"1\",\"2\",\"3\"\n", "COMMANDSTRING", ""},
        {"AC as the first line gives no start parameters", "AC\"GQUA\",\"X/Y\",\"1\",\"2\",\"3\"\n",
         "STARTPARMS", q("| | | |")},
        {"report name from the first line with quote-comma-quote", "AC\"GQUA\",\"X/Y\",\"1\"\n", "REPORTNAME",
         q("X/Y")},
        {"two-value echo takes PV defaults", "\nAC\"GQUA\",\"X/Y\"\nPV\"d1\",\"d2\",\"d3\"\n", "STARTPARMS",
         q("|d1 |d2 |d3  |")},
        {"two-value echo without PV", "\nAC\"GQUA\",\"X/Y\"\n", "STARTPARMS", q("| | | |")},
        {"two-value echo: report name ends with its line",
         "\nAC\"GQUA\",\"X/Y\"\nPR\"a\",\"b\"\nPV\"1\",\"2\"\n", "REPORTNAME", q("X/Y")},
        {"echo values win over PV", "\nAC\"G\",\"X/Y\",\" A \",\"\",\"C\"\nPV\"d1\",\"d2\",\"d3\"\n",
         "STARTPARMS", q("|A |d2 |C |")},
        {"empty PV gives blanks", "\nAC\"G\",\"X/Y\"\nPV\"\"\n", "STARTPARMS", q("|  |  |  |")},
        {"PV without closing quote stays in its line", "\nPV\"d1\",\"d2\nFD\"a|b|1\"\n", "STARTPARMS",
         q("|d1 |d2  |  |")},
        {"labels need PR", "\nPV\"1\"\n", "STARTLABELS", ""},
        {"empty SK key", "\nFD\"u|A|1\"\n01\"a\"\nSK\"\"\n", "NEXTSTARTKEY", ""},
        {"no SK", "\nFD\"u|A|1\"\n01\"a\"\n", "NEXTSTARTKEY", ""},
        {"SK without rows", "\nFD\"u|A|1\"\nSK\"K\"\n", "NEXTSTARTKEY", q("K")},
        {"SK without a final LF", "\nFD\"u|A|1\"\n01\"a\"\nSK\"KEY\"", "NEXTSTARTKEY", q("KEY")},
        {"no rows", "\nFD\"u|A|1\"\n", "NUMBEROFROWS", q("0")},
        {"SP short: title keeps the closing quote and LF", "\nSP\"a\",\"b\",\"T\"\n", "TITLE", q("T\"\n")},
        {"SP short: no buttons", "\nSP\"a\",\"b\",\"T\"\n", "BUTTONS", ""},
        {"columns A, B, A", "\nFD\"u|A|1\",\"u|B|1\",\"u|a|1\"\n", "COLUMNLIST", led({"A", "B", "a3"})},
        {"columns A, A", "\nFD\"u|A|1\",\"u|A|1\"\n", "COLUMNLIST", led({"A", "A2"})},
        {"empty name is a blank", "\nFD\"u||1\",\"u||1\"\n", "COLUMNLIST", led({" ", " 2"})},
        {"lower-case hide marker", "\nFD\"u|A|1|L|0|F|x<hide>y\"\n", "COLUMNHIDDEN", led({"<HIDE>"})},
        {"other marker upper-cased", "\nFD\"u|A|1|L|0|F|<collapse>\"\n", "COLUMNHIDDEN", led({"<COLLAPSE>"})},
        {"format is the rest without a marker", "\nFD\"u|A|1|L|0|F|\"\n", "COLUMNFORMAT", led({"F"})},
        {"short definition", "\nFD\"u|A|7\"\n", "COLUMNJUSTIFICATION", led({""})},
        {"token with one bar ends the columns", "\nFD\"u|A|1\",\"u|B\",\"u|C|1\"\n", "COLUMNLIST",
         led({"A"})},
        {"width not a whole number is 0", "\nFD\"u|N|abc|R|0|F\",\"u|M||R\",\"u|O| 12 |R\"\n",
         "DEFAULTWIDTHS", led({"0", "0", " 12 "})},
        {"width not a whole number keeps the name", "\nFD\"u|N|abc|R|0|F\"\n", "COLUMNLIST", led({"N"})},
        {"width not a whole number keeps justification", "\nFD\"u|N|abc|R|0|F\"\n", "COLUMNJUSTIFICATION",
         led({"R"})},
        {"special columns", "\nFD\"u|x|1\",\"u|ICON|1\",\"u|gflm-key|1\",\"u|DblClick|1\"\n",
         "DBLCLICKLOCATION", q("4")},
        {"gflm-key is the key", "\nFD\"u|x|1\",\"u|ICON|1\",\"u|gflm-key|1\"\n", "KEYLOCATION", q("3")},
        {"renamed key is no key", "\nFD\"u|key|1\",\"u|KEY|1\"\n", "KEYLOCATION", q("1")},
    };
    // Each case parses its text and reads a single header key.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(q(c.text)).value(QString::fromLatin1(c.key)), c.expected);
    }
}

TEST(ReportResponseTest, RowsAsTheyCome)
{
    struct Case
    {
        const char *name;
        const char *rowLines; // after the FD line
        QStringList rows;
    };
    // An "01" line starts a row and an "02" line adds its fields to the row before it, whatever
    // the FD column count. A lone one-character last field keeps its closing quote ("d\""), and
    // rows stop at the SK record even when row lines follow.
    const Case cases[] = {
        {"line with only its code is an empty row", "01\n01\"x\",\"y\"\n", {"", led({"x", "y"})}},
        {"continuation adds fields",
         "01\"a\",\"b\"\n02\"c\"\n01\"d\"\n",
         {led({"a", "b", "c"}), led({"d\""})}},
        {"more fields than columns stay", "01\"1\",\"2\",\"3\",\"4\"\n", {led({"1", "2", "3", "4"})}},
        {"fewer fields than columns stay", "01\"1\"\n", {led({"1\""})}},
        {"no final LF loses the last character", "01\"ab\",cd", {led({"ab", "c"})}},
        {"rows end at SK", "01\"ab\"\nSK\"k\"\n01\"zz\"\n", {led({"ab"})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case shares the two-column FD line, and the row count must equal the rows parsed.
        const ReportCollection r = parse(q("\nFD\"u|A|1\",\"u|B|1\"\n") + q(c.rowLines));
        EXPECT_EQ(r.rows(), c.rows);
        EXPECT_EQ(r.value("NUMBEROFROWS"), QString::number(c.rows.size()));
    }
}

TEST(ReportResponseTest, SplitCsvRowQuoteBoundaries)
{
    struct Case
    {
        const char *row;
        QString expected;
    };
    // Apart from the positions noted inline, a quote before a comma ends a field. A quote before
    // an LF ends it too, and the LF and the next line's two-character code are dropped, so "ZZ"
    // never appears. Quotes inside a field, as in O"Neil, stay. Empty text gives one empty field.
    const Case cases[] = {
        {"", led({""})},
        {"\"ab\"", led({"ab"})},
        {"\"a\"", led({"a\""})}, // a closing quote at position 3 is no boundary
        {"\"x,y\",\"z\"", led({"x,y", "z"})},
        {"\"O\"Neil\",\"b\"", led({"O\"Neil", "b"})},
        {"\"it\"s\",\"b\"", led({"it\"s", "b"})},
        {"a,b,,c", led({"a", "b", "", "c"})},
        {"a\",b", led({"a,b"})}, // position 2 before a comma opens a quote
        {"\"a\",\"b\"\n02\"c\",\"d\"", led({"a", "b", "c", "d"})},
        {"\"ab\"\nZZ\"c,d\"", led({"ab", "c,d"})},
        {"\"a\"\nZZ\"c,d\"", led({"a\"", "c", "d"})}, // and one before an LF does not close
        {"\"\",\"\"", led({"", ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(SplitCsvRow(q(c.row)), c.expected);
    }
}

TEST(ReportResponseTest, ReplaceAllSearchesFromTheStartEachTime)
{
    struct Case
    {
        const char *text, *find, *replacement, *expected;
        int replacements;
    };
    // Matching ignores case, so "X" is replaced too, and a match at the very start leaves a
    // leading blank (" |x"). Each search starts again from the beginning, so "aab" becomes "ab"
    // and then " b", which counts as two replacements. An empty or absent search string changes
    // nothing.
    const Case cases[] = {
        {"a\",\"b\",\"c", "\",\"", "|", "a|b|c", 2},
        {"\",\"x", "\",\"", "|", " |x", 1},
        {"aXbxc", "x", "-", "a-b-c", 2},
        {"aab", "ab", "b", " b", 2},  // a replacement makes a new occurrence at position 1
        {"aabb", "ab", "a", "aa", 2}, // and one behind the replacement
        {"abc", "", "x", "abc", 0},
        {"abc", "z", "x", "abc", 0},
        // Searching from the start would never end: one pass instead.
        {"aa", "a", "aa", " aaaa", 2},
        {" x", " x", "x", " x", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = q(c.text);
        // Starting at 5 shows that ReplaceAll adds to the count rather than resetting it.
        int count = 5;
        ReplaceAll(text, q(c.find), q(c.replacement), count);
        EXPECT_EQ(text, q(c.expected));
        EXPECT_EQ(count, 5 + c.replacements);
    }
}

TEST(ReportResponseTest, NextQuotedTokenConsumesTheLine)
{
    // Each call returns the text of the next quoted token and leaves the line from its closing
    // quote onward without that quote, so the comma remains. The last token empties the line,
    // after which calls return an empty string.
    QString line = q("FD\"a|b|c\",\"d|e|f\"\n");
    EXPECT_EQ(NextQuotedToken(line), q("a|b|c"));
    EXPECT_EQ(line, q(",\"d|e|f\"\n"));
    EXPECT_EQ(NextQuotedToken(line), q("d|e|f"));
    EXPECT_EQ(line, QString());
    EXPECT_EQ(NextQuotedToken(line), QString());

    // A line without any quote is left untouched.
    QString noQuote = q("abc, def");
    EXPECT_EQ(NextQuotedToken(noQuote), QString());
    EXPECT_EQ(noQuote, q("abc, def"));

    // Inner quotes stay in the token, and the rest of the line starts at the comma.
    QString lastQuote = q("\"a\"b\"c, d");
    EXPECT_EQ(NextQuotedToken(lastQuote), q("a\"b"));
    EXPECT_EQ(lastQuote, q(", d"));
}

TEST(ReportResponseTest, EveryCutOfAResponseParses)
{
    const QString whole = q(kSample);
    // Every prefix of the sample, from empty to whole, must give a row count equal to the rows
    // held and must still set STARTPARMS and NEXTSTARTKEY.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        const ReportCollection c = parse(whole.left(n));
        EXPECT_EQ(c.value("NUMBEROFROWS"), QString::number(c.rowCount()));
        EXPECT_TRUE(c.contains("STARTPARMS"));
        EXPECT_TRUE(c.contains("NEXTSTARTKEY"));
    }
    // The fixed seed makes the 2000 random texts the same on each run. The alphabet holds the
    // record codes, quotes, commas, bars, line feeds and the row separator, so cut and jumbled
    // records occur often.
    QRandomGenerator random(7);
    const QString alphabet = q("\n\",|01ACPRVSDFK x") + X;
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int i = 0, n = random.bounded(80); i < n; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        const ReportCollection c = parse(text);
        EXPECT_EQ(c.numberOfRows(), c.rowCount());
    }
}

TEST(ReportResponseTest, MergeMoreRowsAppendsTheChunk)
{
    ReportCollection target = withRows({led({"a"}), led({"b"})});
    target.set("TITLE", "T");
    target.set("STARTPARMS", "|1 | | |");
    target.set("NEXTSTARTKEY", "K2");
    ReportCollection more = withRows({led({"c"}), led({"d"}), led({"e"})});
    more.set("STARTPARMS", "|2 | | |");
    more.set("NEXTSTARTKEY", "");
    // The chunk's rows are appended and numbered on from 3, and NUMBEROFROWS becomes 5. STARTPARMS
    // and NEXTSTARTKEY are taken from the chunk even when empty, while other keys such as TITLE
    // stay.
    MergeMoreRows(target, more);
    EXPECT_EQ(target.value("NUMBEROFROWS"), q("5"));
    EXPECT_EQ(target.value("STARTPARMS"), q("|2 | | |"));
    EXPECT_EQ(target.value("NEXTSTARTKEY"), QString());
    EXPECT_EQ(target.value("TITLE"), q("T"));
    EXPECT_EQ(target.rows(), (QStringList{led({"a"}), led({"b"}), led({"c"}), led({"d"}), led({"e"})}));
    EXPECT_EQ(target.value("4"), led({"d"}));

    // A count that disagrees with the rows held cannot misplace a row.
    ReportCollection odd = withRows({led({"a"})});
    // The counts "x" and "9" are not used. The merged count comes from the rows actually held, and
    // row 2 is stored as a row, not as a header key.
    odd.set("NUMBEROFROWS", "x");
    ReportCollection chunk = withRows({led({"b"})});
    chunk.set("NUMBEROFROWS", "9");
    MergeMoreRows(odd, chunk);
    EXPECT_EQ(odd.value("NUMBEROFROWS"), q("2"));
    EXPECT_EQ(odd.value("2"), led({"b"}));
    EXPECT_FALSE(odd.header().contains("2"));
}

TEST(ReportResponseTest, CopyHeaderKeysCopiesWhatTheSourceHas)
{
    ReportCollection source = parse(q(kSample));
    ReportCollection target;
    CopyHeaderKeys(source, target);
    // Only these keys are copied, and only when the source has them; TITLE, column formats and
    // rows are not.
    EXPECT_EQ(target.header().keys(), (QStringList{"STARTPARMS", "STARTLABELS", "DESCRIPTION", "REPORTNAME",
                                                   "COLUMNLIST", "NEXTSTARTKEY", "NUMBEROFROWS"}));
    EXPECT_EQ(target.value("REPORTNAME"), q("SALES/BYREGION"));
    EXPECT_EQ(target.rowCount(), 0);

    // A response with only an FD line has no DESCRIPTION, so none is copied.
    ReportCollection bare = parse(q("\nFD\"u|A|1\"\n"));
    ReportCollection copy;
    CopyHeaderKeys(bare, copy);
    EXPECT_FALSE(copy.contains("DESCRIPTION"));
    EXPECT_TRUE(copy.contains("COLUMNLIST"));
}

TEST(ReportResponseTest, DropFieldsSkipsListedColumns)
{
    struct Case
    {
        const char *name;
        QString row;
        QList<int> columns;
        QString expected;
    };
    const QString abcd = led({"a", "b", "c", "d"});
    // Column numbers are 1-based and -1 ends the list, so numbers after it are ignored. Without an
    // end mark, {4} still drops the fourth field. Numbers past the row's last field change
    // nothing, and an empty row stays empty.
    const Case cases[] = {
        {"one column", abcd, {2, -1}, led({"a", "c", "d"})},
        {"two columns", abcd, {1, 3, -1}, led({"b", "d"})},
        {"nothing listed", abcd, {-1}, abcd},
        {"no end mark", abcd, {4}, led({"a", "b", "c"})},
        {"rest copied at the end mark", abcd, {2, -1, 3}, led({"a", "c", "d"})},
        {"past the last field", abcd, {9, -1}, abcd},
        {"empty fields", led({"", "b", ""}), {1, -1}, led({"b", ""})},
        {"empty row", QString(), {1, -1}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DropFields(c.row, c.columns), c.expected);
    }
}

TEST(ReportResponseTest, DropColumnsKeepsHeaderKeys)
{
    const ReportCollection source = parse(q(kSample));
    // The second argument is how many rows to take, and {2, -1} removes the Amount field from each
    // row. COLUMNLIST is kept unchanged and COLUMNFORMAT is not carried over.
    const ReportCollection dropped = DropColumns(source, 2, {2, -1});
    EXPECT_EQ(dropped.rows(), (QStringList{led({"North", "K1"}), led({q("S\xC3\xBC"
                                                                        "d"),
                                                                      "K2"})}));
    EXPECT_EQ(dropped.value("NUMBEROFROWS"), q("2"));
    EXPECT_EQ(dropped.value("COLUMNLIST"), source.value("COLUMNLIST"));
    EXPECT_FALSE(dropped.contains("COLUMNFORMAT"));
    // A row count beyond the rows held takes the rows there are.
    EXPECT_EQ(DropColumns(source, 1'000'000'000, {1, -1}).rowCount(), 2);
    // A negative count takes no rows.
    EXPECT_EQ(DropColumns(source, -3, {1, -1}).rowCount(), 0);
}

TEST(ReportResponseTest, FilterRowsKeepsOrDropsMatches)
{
    // The empty last row matches nothing, so only the "others" case keeps it.
    ReportCollection source =
        withRows({led({"North", "100"}), led({"South", "200"}), led({"northeast", "300"}), QString()});
    source.set("REPORTNAME", "R");
    struct Case
    {
        const char *name;
        QList<int> columns;
        QStringList values;
        bool keep, exact;
        QStringList rows;
    };
    // Exact compares whole fields ignoring case; otherwise the value is searched for inside the
    // field, so "NORTH" finds "northeast". A match in any listed column before the end mark
    // counts, and keep false returns the rows that did not match.
    const Case cases[] = {
        {"exact, any case", {1, -1}, {"north"}, true, true, {led({"North", "100"})}},
        {"contains", {1, -1}, {"NORTH"}, true, false, {led({"North", "100"}), led({"northeast", "300"})}},
        {"others", {1, -1}, {"north"}, false, false, {led({"South", "200"}), QString()}},
        {"any listed column", {1, 2, -1}, {"x", "200"}, true, true, {led({"South", "200"})}},
        {"columns after the end mark do not count", {1, -1, 2}, {"x", "200"}, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportCollection r =
            FilterRows(source, source.rowCount(), c.columns, c.values, c.keep, c.exact);
        EXPECT_EQ(r.rows(), c.rows);
        EXPECT_EQ(r.value("NUMBEROFROWS"), QString::number(c.rows.size()));
        EXPECT_EQ(r.value("REPORTNAME"), q("R"));
    }
}

TEST(ReportResponseTest, ColumnFormatOfFirstMatchingName)
{
    ReportCollection c;
    // "a" finds column "A" first, so names match in any case and the first match wins; an unknown
    // name or an empty collection gives an empty string.
    c.set("COLUMNLIST", led({"A", "B", "a"}));
    c.set("COLUMNFORMAT", led({"f1", "f2", "f3"}));
    EXPECT_EQ(ColumnFormatOf(c, "a"), q("f1"));
    EXPECT_EQ(ColumnFormatOf(c, "B"), q("f2"));
    EXPECT_EQ(ColumnFormatOf(c, "C"), QString());
    EXPECT_EQ(ColumnFormatOf(ReportCollection(), "A"), QString());
}
