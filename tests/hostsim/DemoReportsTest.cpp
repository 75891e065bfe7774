/*
 * Drives the simulated host's report answers end to end: a fixture writes a 250-row report into a
 * temporary folder, and each test sends request texts to DemoReports::answer, then decodes the
 * returned output records with Answer and splitCsvRow. Answer keeps the status record and the
 * report text, whose lines carry a two-character code before their data. Its rows() turns the "01"
 * lines back into values, which the tests compare with the rows the fixture wrote. Further tests
 * check how chunks follow one another through more-rows messages, the hierarchy filter, the error
 * statuses, and which report files DemoReportFile::parse refuses.
 */
#include "DemoReports.h"
#include "DemoReportFile.h"
#include "protocol/OutputRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hostsim;
using qcproto::MessageType;
using qcproto::OutputRecord;

namespace {

const QString kTask = QStringLiteral("QX7");
// Separator between the tag and value items of the parameter-record form of a request.
const QString kSep = QStringLiteral("\u0081");

// A row line's values, read the way report clients read them: a quote
// toggles quoting only at a field boundary, a comma outside quotes separates.
QStringList splitCsvRow(const QString &row)
{
    // Starts with one empty value, so an empty row yields one empty value and each unquoted comma
    // adds one more.
    QStringList values{QString()};
    bool quoted = false;
    const int n = int(row.size());
    // 1-based access that yields a null QChar outside 1..n, so neighbour checks past either end
    // simply compare false.
    const auto at = [&](int k) { return k >= 1 && k <= n ? row[k - 1] : QChar(); };
    for (int i = 1; i <= n; ++i) {
        const QChar c = row[i - 1];
        if (c == u',' && !quoted) {
            values.append(QString());
            continue;
        }
        if (c == u'"') {
            // A quote is a boundary when it ends the row, comes before a comma or line feed, or
            // follows a comma; early in the row only a first character or a quote before a comma
            // counts. Any other quote stays as text, so the "Anchor" in a quoted customer name
            // survives. Trace for the row "a,b",c: the quote at 1 opens, the comma at 3 is kept,
            // the quote at 5 comes before a comma and closes, giving a,b and c.
            const bool boundary = i > 3 ? (i == n || at(i + 1) == u',' || at(i + 1) == u'\n' ||
                                           at(i - 1) == u',' || at(i - 3) == u'\n')
                                        : (i == 1 || at(i + 1) == u',');
            if (boundary) {
                quoted = !quoted;
                continue;
            }
        }
        // Boundary quotes are dropped; everything else, a comma inside quotes included, goes into
        // the current value.
        values.back() += c;
    }
    return values;
}

// What the host answered to one request.
struct Answer
{
    QStringList lines; // of the response
    QString status;
    QStringList taskFields; // each record's task field
    QString kind;           // of the first record

    // Only output-record messages count. A ZFHSTATUS record sets status, and any other record
    // replaces lines with its text split at line feeds, so among several list records the last one
    // wins. kind keeps the first record's kind, which tells a list answer from a lone error
    // status.
    explicit Answer(const HostActions &actions)
    {
        for (const HostAction &a : actions) {
            if (a.kind != HostAction::Kind::Message || a.message.type != MessageType::OutputRecord)
                continue;
            taskFields.append(a.message.text(1));
            const OutputRecord r = OutputRecord::parse(a.message.text(0));
            if (kind.isEmpty())
                kind = r.kind;
            if (r.kind == "ZFHSTATUS")
                status = r.data;
            else
                lines = r.data.split(u'\n');
        }
    }
    // Returns, in order, the data after the two-character code of each line that starts with code;
    // the list is empty when no line matches.
    QStringList linesWith(const QString &code) const
    {
        QStringList out;
        for (qsizetype i = 1; i < lines.size(); ++i) { // the first line is never a record
            if (lines[i].startsWith(code))
                out.append(lines[i].mid(2));
        }
        return out;
    }
    // Each "01" line is one report row, split into values the way a client reads it.
    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (const QString &row : linesWith("01"))
            out.append(splitCsvRow(row));
        return out;
    }
};

// Builds a more-rows message in which startParms brings its own surrounding bars.
// moreRows("TEST/LONG", "| |P3 | |", "K0101") gives GQUAMESSAGE:ZRWR|XX|GQUA|TEST/LONG| |P3 |
// |K0101|TEST/LONG, with the name repeated at the end.
QString moreRows(const QString &name, const QString &startParms, const QString &key)
{
    return "GQUAMESSAGE:ZRWR|XX|GQUA|" + name + startParms + key + "|" + name;
}

class DemoReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own temporary folder, and write puts report files into its reports
        // subfolder.
        ASSERT_TRUE(QDir(folder.path()).mkdir("reports"));
        // The customers hold commas and quotes in every position, and the amounts hold a comma, so
        // the rows exercise the quoting of the response.
        const QStringList customers = {"Smith, Jones", "The \"Anchor\" Inn", "\"Quick\" Couriers",
                                       "ends in \"quotes\"", "plain"};
        QStringList lines = {"title: Long list",
                             "description: 250 rows",
                             "labels: One|Two|Three",
                             "column: K|key|8|L|N|X",
                             "column: C|Customer|20|L|N|X",
                             "column: A|Amount|10|R|N|N2",
                             "rows:"};
        // Row i has key K plus i in four digits, customer i mod 5 and an amount such as 1,001.50
        // for i = 1; expected keeps the same values to compare against the decoded rows.
        for (int i = 1; i <= 250; ++i) {
            QStringList row{QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0')), customers[i % customers.size()],
                            QStringLiteral("%1,%2.50").arg(i).arg(i % 1000, 3, 10, QChar(u'0'))};
            expected.append(row);
            lines.append(row.join(u'\t'));
        }
        // Rows are tab-separated in the file, and the file ends with a line feed.
        write("LONG.txt", lines.join(u'\n').toUtf8() + "\n");
    }

    // ASSERT_TRUE inside this helper leaves only write itself, so a calling test goes on even when
    // the file could not be opened.
    void write(const QString &name, const QByteArray &content)
    {
        QFile f(QDir(folder.path()).filePath("reports/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Builds a new DemoReports with default settings on each call; tests that write more files
    // call it again after writing.
    DemoReports reports() const { return DemoReports(folder.path(), DemoReportSettings{}); }

    QTemporaryDir folder;
    // The 250 rows in file order, each as its three values.
    QList<QStringList> expected;
};

} // namespace

TEST_F(DemoReportsTest, AnswersAReportInChunksAsTheMoreRowsMessagesArrive)
{
    const DemoReports host = reports();
    // A first request names prefix/name and the parameters; the answer holds a list record and a
    // status record, both for the task.
    const Answer first(host.answer("OFFSTACK:GQUA|TEST/LONG| |P3||", kTask));
    EXPECT_EQ(first.kind, "GQUALIST");
    EXPECT_EQ(first.taskFields, (QStringList{kTask, kTask}));
    // The AC line echoes the request's fields, each quoted, including the blank and empty
    // parameters.
    EXPECT_EQ(first.linesWith("AC"), QStringList{R"("GQUA","TEST/LONG"," ","P3","")"});
    EXPECT_EQ(first.linesWith("PR"), QStringList{R"("One","Two","Three")"});
    // The SP line starts with the name after the slash, then the part before it, then the title
    // and the description.
    EXPECT_EQ(splitCsvRow(first.linesWith("SP").value(0)).mid(0, 4),
              (QStringList{"LONG", "TEST", "Long list", "250 rows"}));
    EXPECT_EQ(first.linesWith("FD"),
              QStringList{R"("K|key|8|L|N|X","C|Customer|20|L|N|X","A|Amount|10|R|N|N2")"});
    EXPECT_TRUE(first.lines.back().isEmpty()); // the text ends with a line feed

    // What a client sends: the report name of the echo, the start parameters
    // as it keeps them, the start key of the last chunk.
    const struct
    {
        const char *name;
        const Answer &answer;
        int firstRow; // 0-based
        int rows;
        // Key of the row where the next chunk starts; empty for the last chunk.
        QString nextKey;
        QString status;
    } chunks[] = {
        {"first", first, 0, 100, "K0101", "100 rows sent."},
        {"second", Answer(host.answer(moreRows("TEST/LONG", "| |P3 | |", "K0101"), kTask)), 100, 100, "K0201",
         "100 rows sent."},
        {"last", Answer(host.answer(moreRows("TEST/LONG", "| |P3 | |", "K0201"), kTask)), 200, 50, "",
         "Report complete: 250 rows."},
    };
    // With default settings a chunk holds 100 rows, so the 250 rows go out as 100, 100 and 50. The
    // second and third requests each resume at the key the chunk before them gave.
    for (const auto &c : chunks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer.rows(), expected.mid(c.firstRow, c.rows));
        // An empty key still has its line: without it a client waits for the rest of the block.
        EXPECT_EQ(c.answer.linesWith("SK"), QStringList{'"' + c.nextKey + '"'});
        EXPECT_EQ(c.answer.status, c.status);
        EXPECT_EQ(c.answer.taskFields, (QStringList{kTask, kTask}));
        // Every chunk repeats the echo line, not only the first.
        EXPECT_EQ(c.answer.linesWith("AC").size(), 1);
    }
}

TEST_F(DemoReportsTest, TakesTheParameterRecordFormAndTheChunkSizeOfTheFile)
{
    // chunk: 2 makes this file send two rows per chunk in place of the default.
    QByteArray small = "title: Small\nchunk: 2\ncolumn: K|key|8|L|N|X\nrows:\nAlpha\nBeta\nGamma\n";
    write("SMALL.txt", small);
    const DemoReports host = reports();
    // Parameter-record form, with tags and values alternating between separators. f990 carries the
    // command, f991 the report, and f992 onwards the parameters; the trailing CUST=7 item does not
    // reach the echo.
    const QString record = kSep + "f990" + kSep + "GDOO" + kSep + "f991" + kSep + "TEST/SMALL" + kSep +
                           "f992" + kSep + "x" + kSep + "f993" + kSep + kSep + "f994" + kSep + kSep +
                           "CUST=7" + kSep + kSep;
    const Answer answer(host.answer(record, kTask));
    EXPECT_EQ(answer.linesWith("AC"), QStringList{R"("GDOO","TEST/SMALL","x","","")"});
    EXPECT_EQ(answer.rows(), (QList<QStringList>{{"Alpha"}, {"Beta"}}));
    // The next chunk starts at Gamma, the third row.
    EXPECT_EQ(answer.linesWith("SK"), QStringList{"\"Gamma\""});

    // No "/": the view names the report.
    EXPECT_EQ(Answer(host.answer("OFFSTACK:LIST|small| | ||", kTask)).rows().size(), 2);
}

TEST_F(DemoReportsTest, AHierarchyReportSendsTheLevelBelowTheFirstParameter)
{
    // B and C hang under A, D hangs under B, and A has an empty parent.
    write("LEVELS.txt", "filter: Parent\ncolumn: K|key|8|L|N|X\ncolumn: P|Parent|8|L|N|X\nrows:\n"
                        "A\t\nB\tA\nC\tA\nD\tB\n");
    // Keys of the returned rows, in order.
    const auto keys = [](const Answer &a) {
        QStringList out;
        for (const QStringList &row : a.rows())
            out << row.value(0);
        return out;
    };
    // Asks for the @LEVELS report with the first parameter as the parent to list; each call
    // appends the parameter value and a closing separator.
    const QString gdoo =
        kSep + "f990" + kSep + "GDOO" + kSep + "f991" + kSep + "@LEVELS" + kSep + "f992" + kSep;
    // The parent matches regardless of case, so a lists the children of A.
    EXPECT_EQ(keys(Answer(reports().answer(gdoo + "a" + kSep, kTask))), QStringList({"B", "C"}));
    EXPECT_EQ(keys(Answer(reports().answer(gdoo + "B" + kSep, kTask))), QStringList({"D"}));
    // With a blank parameter, only the top row, the one with an empty parent, comes back.
    EXPECT_EQ(keys(Answer(reports().answer("OFFSTACK:GQUA|X/@LEVELS| ||", kTask))), QStringList({"A"}));
    // A leaf has no rows below it, yet it still gets a completion status.
    const Answer none(reports().answer(gdoo + "D" + kSep, kTask));
    EXPECT_TRUE(none.rows().isEmpty());
    EXPECT_EQ(none.status, "Report complete: 0 rows.");
    // The session's moves count: D now hangs under C.
    EXPECT_EQ(keys(Answer(reports().answer(gdoo + "C" + kSep, kTask, {{"D", "C"}}))), QStringList({"D"}));
    // A filter naming no column is refused.
    write("NOFILTER.txt", "filter: Nope\ncolumn: K|key|8|L|N|X\nrows:\nA\n");
    EXPECT_TRUE(Answer(reports().answer("OFFSTACK:GQUA|X/NOFILTER| ||", kTask)).status.startsWith("ERROR"));
}

TEST_F(DemoReportsTest, AnswersWhatItCannotServeWithAnErrorStatusForTheTask)
{
    // The single row ends in a quote followed by a comma, a spot that splitCsvRow's boundary rule
    // would read as closing a quoted value.
    write("BROKEN.txt", "column: K|key|8|L|N|X\nrows:\nsays \"hi\",\n");
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"unknown report", "OFFSTACK:GQUA|TEST/NOSUCH| | ||"},
        {"a path for a name", "OFFSTACK:GQUA|TEST/../../etc/passwd| | ||"},
        {"unknown command", "OFFSTACK:ZAPP|TEST/LONG| | ||"},
        {"not a request", "MORE"},
        {"unknown start key", moreRows("TEST/LONG", "| | | |", "K9999")},
        {"more-rows message cut short", "GQUAMESSAGE:ZRWR|XX|GQUA|TEST/LONG|K0101"},
        {"a report file with a value it cannot send", "OFFSTACK:GQUA|TEST/BROKEN| | ||"},
    };
    const DemoReports host = reports();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HostActions actions = host.answer(c.text, kTask);
        // Each failure is a single status record and nothing else, still addressed to the asking
        // task.
        ASSERT_EQ(actions.size(), 1);
        const Answer answer(actions);
        EXPECT_EQ(answer.kind, "ZFHSTATUS");
        EXPECT_TRUE(answer.status.contains("ERROR")) << answer.status.toStdString();
        EXPECT_EQ(answer.taskFields, QStringList{kTask});
    }
}

TEST_F(DemoReportsTest, RefusesReportFilesTheResponseCouldNotCarry)
{
    // Two columns, so each row needs a key and one value, separated by a tab.
    const QByteArray head = "column: K|key|8|L|N|X\ncolumn: V|Value|8|L|N|X\nrows:\n";
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"quote before a comma", head + "a\tsays \"no\", then\n"},
        {"comma before a quote", head + "a\tone,\"two\"\n"},
        {"control character", head + "a\tbell\x07\n"},
        {"too few values", head + "a\n"},
        {"a key twice", head + "a\tx\na\ty\n"},
        {"a key with a bar", head + "a|b\tx\n"},
        {"a short column", "column: K|key|8\nrows:\n"},
        {"no columns", "title: none\nrows:\n"},
        {"a quote in a header", "title: the \"best\"\n" + head},
        {"an unknown header", "colour: red\n" + head},
    };
    // Each file must fail to parse and must say why.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(DemoReportFile::parse(c.text, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Quotes away from commas, and a value wholly in quotes, are accepted.
    const auto fine = DemoReportFile::parse(head + "a\tsays \"yes\" twice, quoted\nb\t\"x\"\n", nullptr);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->rows.size(), 2);
}

TEST(DemoReportData, TheDemoReportsLoadAndEveryRowReadsBackAsWritten)
{
    const QString demo = QStringLiteral(QC_HOSTSIM_DEMO_DIR);
    const struct
    {
        const char *name;
        int rows;
    } cases[] = {{"WORKQUEUE", 1000}, {"TEAMLIST", 20}, {"GUTLINT", 14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto report = DemoReportFile::read(demo + "/reports/" + c.name + ".txt", &error);
        ASSERT_TRUE(report) << error.toStdString();
        EXPECT_EQ(report->rows.size(), c.rows);
        EXPECT_GE(report->keyColumn, 0);
        // A request without parameters or start key; responseText gets row 0 and the full row
        // count, so its text holds the whole report.
        DemoReports::Request request{"GQUA", QStringLiteral("DEMO/") + c.name, {}, {}};
        const QString text = DemoReports::responseText(*report, request, 0, c.rows, {});
        QList<QStringList> read;
        // The first line is a header, never a row, as in Answer::linesWith.
        for (const QString &line : text.split(u'\n').mid(1)) {
            if (line.startsWith("01"))
                read.append(splitCsvRow(line.mid(2)));
        }
        // Every value, commas and quotes included, must read back exactly as the file holds it.
        EXPECT_EQ(read, report->rows);
    }
    // The record holding a chunk keeps its text whole.
    const HostActions actions =
        DemoReports(demo, DemoReportSettings{}).answer("OFFSTACK:GQUA|DEMO/WORKQUEUE| | ||", kTask);
    // One chunk record and one status record.
    ASSERT_EQ(actions.size(), 2);
    const OutputRecord chunk = OutputRecord::parse(actions[0].message.text(0));
    EXPECT_EQ(chunk.kind, "GQUALIST");
    EXPECT_EQ(Answer(actions).rows().size(), 100);
    // The next key after 100 rows is the 101st row's key, and the first row's data is in the same
    // record.
    EXPECT_TRUE(chunk.data.contains("\nSK\"WQ-000101\"\n"));
    EXPECT_TRUE(chunk.data.contains("IDIS~WQ-000001~~"));
}
