// Tagged form data: what a file becomes, what is refused, byte-for-byte
// writing and changes by UDD and line.
#include "formdata/FormData.h"
#include "formdata/RuleOpen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using qc::FormData;

namespace {

// Resolves a fixture name against the folder the build passes in as QC_TEST_DATA_DIR, so the tests
// do not depend on the working directory.
QString fixture(const char *name)
{
    return QDir(QStringLiteral(QC_TEST_DATA_DIR)).filePath(QString::fromUtf8(name));
}

// A missing or unreadable file gives an empty array, so a failed save compared with a fixture
// shows up as a mismatch instead of stopping the test.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString cell(const qc::InfoTbl &table, int line, const QString &column)
{
    return table.Lines().at(line - 1).objCells().value(column).value();
}

// Every valid text must start with this record, CRLF included; most cases build their input by
// appending records to it.
const QString Header = QStringLiteral("^udd^attribute^value^\r\n");

TEST(FormData, ReadsScalarsTablesFramesBlocksAndMessages)
{
    FormData form;
    QString msg;
    ASSERT_TRUE(form.Load(fixture("activity.tag"), msg)) << msg.toStdString();
    EXPECT_EQ(form.InputFileIs(), fixture("activity.tag"));
    EXPECT_EQ(form.formType(), "WordWrap");

    // Lookups here go through the same map whose records the later write-back test shows, so these
    // values are what the fixture's records hold after loading.
    EXPECT_EQ(form.UDDs().value("@OPER-ID").value(), "DEMO");
    // The fixture writes this record as RULE-NAME, so the lookup by "rule-name" shows that UDD
    // keys match without regard to case.
    EXPECT_EQ(form.UDDs().value("rule-name").attribute, "K");
    EXPECT_EQ(form.UDDs().value("NOTE").value(), "first part\r\nsecond part");
    // On disk this value is "memo line one", a CRLF, then " and its end"; a single line end inside
    // a value is dropped when the record is read.
    EXPECT_EQ(form.UDDs().value("$M-REMARK(1)").value(), "memo line one and its end");
    EXPECT_EQ(form.UDDs().value("AFTER-HELP").value(), "kept as a field");
    // STRAY and the HELP-n records are kept in the text but not as fields: STRAY sits in a table
    // form, and the HELP records feed the word wrap checked below.
    EXPECT_FALSE(form.UDDs().contains("STRAY"));
    EXPECT_FALSE(form.UDDs().contains("HELP-1"));

    ASSERT_EQ(form.tables().size(), 2); // EMPTY held one empty row only
    const qc::InfoTbl *acts = form.table("ACTLINES");
    ASSERT_NE(acts, nullptr);
    EXPECT_EQ(acts->kind(), "REPEAT");
    ASSERT_EQ(acts->lineCount(), 2);
    EXPECT_EQ(acts->LineTag(1), "ACTLINES-1");
    EXPECT_EQ(acts->LineAttr(1), "A");
    EXPECT_EQ(acts->LineData(2), "|A02|Second step|");
    // Asking for a line past lineCount() gives an empty string rather than failing.
    EXPECT_EQ(acts->LineData(3), "");
    EXPECT_EQ(cell(*acts, 1, "CODE"), "A01");
    EXPECT_EQ(cell(*acts, 2, "DESC"), "Second step");
    EXPECT_EQ(acts->Lines().at(1).Position(), 2);

    // The table was made from indexed fields such as ORDERS-QTY(1), so its kind is CLIP-TABLE and
    // its columns are named with empty parentheses.
    const qc::InfoTbl *orders = form.table("orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->kind(), "CLIP-TABLE");
    ASSERT_EQ(orders->columns().size(), 2);
    EXPECT_EQ(orders->columns().at(0).udd, "ORDERS-QTY()");
    EXPECT_EQ(orders->columns().at(1).udd, "ORDERS-ITEM()");
    ASSERT_EQ(orders->lineCount(), 2);
    EXPECT_EQ(cell(*orders, 1, "ORDERS-QTY()"), "3");
    EXPECT_EQ(cell(*orders, 1, "ORDERS-ITEM()"), QStringLiteral("Bandage \u00e9"));
    EXPECT_EQ(cell(*orders, 2, "ORDERS-QTY()"), "5");
    EXPECT_EQ(cell(*orders, 2, "ORDERS-ITEM()"), "");

    ASSERT_EQ(form.messages().size(), 2);
    EXPECT_EQ(form.messages().at(0).text, "first message");
    EXPECT_EQ(form.messages().at(1).text, "second message");

    const qc::InfoWW help = form.wordWraps().value("HELP");
    EXPECT_EQ(help.width, 40);
    EXPECT_EQ(help.heading, "Help text");
    // The text joins HELP-1 ("Press~F1 for ") and HELP-2 ("more help.") in order.
    EXPECT_EQ(help.text(), "Press~F1 for more help.");
    // The four frames are ACTLINES, EMPTY, MAIN and HELP, one per ZCXFRAME record in the fixture.
    EXPECT_EQ(form.frames().size(), 4);
    EXPECT_EQ(form.frames().value("ACTLINES").items, QStringList({"CODE", "DESC"}));
}

TEST(FormData, FixturesWriteBackByteForByte)
{
    QTemporaryDir dir;
    // Each output goes into the temporary folder under its fixture's name and must match the
    // fixture exactly, line ends and delimiters included.
    for (const char *name : {"activity.tag", "clip.tag"}) {
        SCOPED_TRACE(name);
        FormData form;
        QString msg;
        ASSERT_TRUE(form.Load(fixture(name), msg)) << msg.toStdString();
        const QString out = dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(form.save(out));
        EXPECT_EQ(bytesOf(out), bytesOf(fixture(name)));
    }
    // A byte-order mark stays too.
    QFile bom(dir.filePath("bom.tag"));
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    // Three byte-order-mark bytes, then the header and one record; the saved copy must start with
    // the same three bytes.
    bom.write("\xEF\xBB\xBF^udd^attribute^value^\r\n|A||1|\r\n");
    bom.close();
    FormData form;
    QString msg;
    ASSERT_TRUE(form.Load(bom.fileName(), msg));
    EXPECT_EQ(form.UDDs().value("A").value(), "1");
    ASSERT_TRUE(form.save(dir.filePath("bom-out.tag")));
    EXPECT_EQ(bytesOf(dir.filePath("bom-out.tag")), bytesOf(bom.fileName()));
}

TEST(FormData, LoadsOrRefusesAsTheFormatSays)
{
    // A single character that can take the place of | as the delimiter, as the separator-led case
    // uses it.
    const QString s = QStringLiteral("\u0081");
    const struct
    {
        const char *name;
        QString text;
        bool ok;
        QString message;
        // Runs after the load whether it passed or failed; nullptr means the case needs no check
        // beyond the result and the message.
        std::function<void(const FormData &)> check;
    } cases[] = {
        {"header only",
         Header,
         true,
         {},
         [](const FormData &f) {
             EXPECT_EQ(f.formType(), "Scalar");
             EXPECT_TRUE(f.UDDs().isEmpty());
             EXPECT_TRUE(f.tables().isEmpty());
         }},
        {"header without line end", "^udd^attribute^value^", true, {}, nullptr},
        {"another first line", "^udd^attr^\r\n|A||1|\r\n", false,
         "Invalid record. Record No = 1\r\n Data = [^udd^attr^]\r\n", nullptr},
        {"empty text", "", false, "Invalid record. Record No = 1\r\n Data = []\r\n", nullptr},
        {"same UDD twice: the second wins",
         Header + "|A||1|\r\n^a^x^2^\r\n",
         true,
         {},
         [](const FormData &f) {
             EXPECT_EQ(f.UDDs().size(), 1);
             EXPECT_EQ(f.UDDs().value("A").value(), "2");
             EXPECT_EQ(f.UDDs().value("A").attribute, "x");
         }},
        {"four fields", Header + "|A||1|\r\n|B||2|3|\r\n", false,
         "Invalid record. Record No = 3\r\n Data = [|B||2|3|]\r\n", nullptr},
        {"one field", Header + "|B|\r\n", false, "Invalid record. Record No = 2\r\n Data = [|B|]\r\n",
         nullptr},
        {"three lines with an empty one",
         Header + "|T||one\r\n\r\ntwo|\r\n",
         true,
         {},
         [](const FormData &f) { EXPECT_EQ(f.UDDs().value("T").value(), "one\r\ntwo"); }},
        {"empty lines: every other one breaks",
         Header + "|T||one\r\n\r\n\r\n\r\ntwo\r\nthree|\r\n",
         true,
         {},
         [](const FormData &f) { EXPECT_EQ(f.UDDs().value("T").value(), "one\r\n\r\ntwothree"); }},
        {"unbalanced: a record that never ends", Header + "|A||1|\r\n|T||open\r\nstill open\r\n", false,
         "Invalid record. Record No = 3\r\n Data = [|T||openstill open]\r\n", nullptr},
        {"frame without a name", Header + "^ZCXFRAME^^^\r\n", false,
         "Invalid record. Record No = 2\r\n Data = [^ZCXFRAME^^^]\r\n", nullptr},
        {"unknown frame kind is a scalar form",
         Header + "^ZCXFRAME^^|X|BOGUS|^\r\n|A||1|\r\n",
         true,
         {},
         [](const FormData &f) {
             EXPECT_EQ(f.formType(), "Scalar");
             EXPECT_EQ(f.UDDs().value("A").value(), "1");
             EXPECT_EQ(f.frames().value("X").kind, "BOGUS");
         }},
        {"indexed field of an undeclared table",
         Header + "|T-C(2)||v|\r\n",
         true,
         {},
         [](const FormData &f) {
             ASSERT_NE(f.table("T"), nullptr);
             EXPECT_EQ(f.table("T")->kind(), "CLIP-TABLE");
             EXPECT_EQ(f.table("T")->lineCount(), 2);
             EXPECT_EQ(cell(*f.table("T"), 2, "T-C()"), "v");
         }},
        {"lines out of order",
         Header + "|T-C(3)||c|\r\n|T-C(1)||a|\r\n|T-D(2)||d|\r\n",
         true,
         {},
         [](const FormData &f) {
             const qc::InfoTbl *t = f.table("T");
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->lineCount(), 3);
             EXPECT_EQ(cell(*t, 1, "T-C()"), "a");
             EXPECT_EQ(cell(*t, 3, "T-C()"), "c");
             EXPECT_EQ(cell(*t, 2, "T-D()"), "d");
             EXPECT_EQ(t->LineData(2), "||d|");
         }},
        {"short UDD, empty or odd index: scalars",
         Header + "|A-(1)||1|\r\n|AB-C()||2|\r\n|AB-C(x)||3|\r\n|ABC(1)||4|\r\n",
         true,
         {},
         [](const FormData &f) {
             EXPECT_TRUE(f.tables().isEmpty());
             EXPECT_EQ(f.UDDs().size(), 4);
         }},
        {"line number over the bound", Header + "|T-C(10001)||v|\r\n", false,
         "Invalid record. Record No = 2\r\n Data = [|T-C(10001)||v|]\r\n", nullptr},
        {"huge line number", Header + "|T-C(99999999999999)||v|\r\n", false,
         "Invalid record. Record No = 2\r\n Data = [|T-C(99999999999999)||v|]\r\n", nullptr},
        {"a line's worth of cells in every column passes the form's bound",
         Header + "|T-A(10000)||v|\r\n|T-B(1)||v|\r\n|T-C(1)||v|\r\n" +
             [] {
                 QString more;
                 for (int i = 0; i < 20; ++i)
                     more += QStringLiteral("|T-X%1(1)||v|\r\n").arg(i);
                 return more;
             }(),
         false, QStringLiteral("Invalid record. Record No = 12\r\n Data = [|T-X7(1)||v|]\r\n"), nullptr},
        {"line zero", Header + "|T-C(0)||v|\r\n", false,
         "Invalid record. Record No = 2\r\n Data = [|T-C(0)||v|]\r\n", nullptr},
        {"table lines keep their order of arrival",
         Header + "^ZCXFRAME^^|T|REPEAT|A|^\r\n|T-2||^x^|\r\n|T-1||^y^|\r\n|OTHER||dropped|\r\n",
         true,
         {},
         [](const FormData &f) {
             const qc::InfoTbl *t = f.table("T");
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->LineTag(1), "T-2");
             EXPECT_EQ(cell(*t, 2, "A"), "y");
             EXPECT_TRUE(f.UDDs().isEmpty());
         }},
        {"error lines past ten are not read",
         Header + "|@ERRLINES(11)||x|\r\n|@ERRLINES(10)||ten|\r\n|@ERRLINES(0)||y|\r\n",
         true,
         {},
         [](const FormData &f) {
             ASSERT_EQ(f.messages().size(), 1);
             EXPECT_EQ(f.messages().front().number, 10);
         }},
        {"separator-led records",
         Header + s + "A" + s + s + "x|y" + s + "\r\n",
         true,
         {},
         [](const FormData &f) { EXPECT_EQ(f.UDDs().value("A").value(), "x|y"); }},
        {"blank line between records",
         Header + "|A||1|\r\n\r\n|B||2|\r\n",
         true,
         {},
         [](const FormData &f) { EXPECT_EQ(f.UDDs().size(), 2); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormData form;
        // The message starts as "untouched", so a case that fails with the wrong text shows up in
        // the failure output.
        QString msg = "untouched";
        EXPECT_EQ(form.LoadFromString(c.text, msg), c.ok);
        if (!c.ok) {
            EXPECT_EQ(msg, c.message);
        } else {
            // Every text that loads must write back exactly as given.
            EXPECT_EQ(form.toText(), c.text);
        }
        if (c.check)
            c.check(form);
    }
}

// A form that already holds fields refuses a second load from a string or a file, and it leaves
// both the message and its fields as they were.
TEST(FormData, LoadRefusesAFormThatHoldsFieldsAndMissingFiles)
{
    FormData form;
    QString msg;
    ASSERT_TRUE(form.LoadFromString(Header + "|A||1|\r\n", msg));
    msg = "unchanged";
    EXPECT_FALSE(form.LoadFromString(Header + "|B||2|\r\n", msg));
    EXPECT_FALSE(form.Load(fixture("activity.tag"), msg));
    EXPECT_EQ(msg, "unchanged");
    EXPECT_EQ(form.UDDs().value("A").value(), "1");

    FormData empty;
    EXPECT_FALSE(empty.Load(fixture("no-such.tag"), msg));
    // A missing file still records the path it was asked for.
    EXPECT_EQ(empty.InputFileIs(), fixture("no-such.tag"));
}

TEST(FormData, ChangesByUddAndLineRewriteOnlyTheirRecords)
{
    FormData form;
    QString msg;
    ASSERT_TRUE(form.Load(fixture("activity.tag"), msg));
    // Changes name the UDD in any case, and rewrite the record in place with its attribute K kept.
    ASSERT_TRUE(form.setValue("rule-name", "Changed"));
    ASSERT_TRUE(form.setValue("NEWFIELD", "new"));
    // ORDERS-QTY(3) is a new line. As the expected text shows, new indexed records follow the
    // table's last existing record, in the order they were set.
    ASSERT_TRUE(form.setValue("ORDERS-QTY(3)", "7"));
    ASSERT_TRUE(form.setValue("ORDERS-ITEM(2)", "Gauze"));
    ASSERT_TRUE(form.setCell("ACTLINES", 1, "DESC", "Changed step"));
    ASSERT_TRUE(form.setCell("ACTLINES", 3, "ACTLINES-CODE()", "A03"));
    ASSERT_TRUE(form.setValue("NOTE", "one\r\n\r\ntwo"));
    // Each of these is refused: an unknown column, an index over 10000, a value that begins with a
    // break, a lone line feed, and a write to ZCXFRAME.
    EXPECT_FALSE(form.setCell("ACTLINES", 1, "NOPE", "x"));
    EXPECT_FALSE(form.setValue("ORDERS-QTY(10001)", "x"));
    EXPECT_FALSE(form.setValue("NOTE", "\r\nstarts with a break"));
    EXPECT_FALSE(form.setValue("NOTE", "lone\nline feed"));
    EXPECT_FALSE(form.setValue("ZCXFRAME", "|X|REPEAT|"));

    // Records that were not changed keep their bytes, such as ORDERS-QTY(2) with its own
    // delimiter; NOTE's single break between parts is written as two line ends, and NEWFIELD is
    // appended at the end.
    const QString expected = QStringLiteral("^udd^attribute^value^\r\n"
                                            "|@OPER-ID||DEMO|\r\n"
                                            "|RULE-NAME|K|Changed|\r\n"
                                            "^ZCXFRAME^^|ACTLINES|REPEAT|CODE|DESC|^\r\n"
                                            "^ACTLINES-1^A^|A01|Changed step|^\r\n"
                                            "^ACTLINES-2^^|A02|Second step|^\r\n"
                                            "^ACTLINES-3^^|A03||^\r\n"
                                            "|STRAY||dropped in a table form|\r\n"
                                            "^ZCXFRAME^^|EMPTY|REPEAT|X|Y|^\r\n"
                                            "^EMPTY-1^^|||^\r\n"
                                            "^ZCXFRAME^^|MAIN|SCALAR|^\r\n"
                                            "|NOTE||one\r\n\r\n\r\n\r\ntwo|\r\n"
                                            "|$M-REMARK(1)||memo line one\r\n"
                                            " and its end|\r\n"
                                            "\u0081ORDERS-QTY(2)\u0081\u00815\u0081\r\n"
                                            "|ORDERS-ITEM(1)||Bandage \u00e9|\r\n"
                                            "|ORDERS-QTY(1)||3|\r\n"
                                            "|ORDERS-QTY(3)||7|\r\n"
                                            "|ORDERS-ITEM(2)||Gauze|\r\n"
                                            "|@ERRLINES(2)||second message|\r\n"
                                            "|@ERRLINES(1)||first message|\r\n"
                                            "^ZCXFRAME^^|HELP|WORDWRAP|40|Help text|^\r\n"
                                            "|HELP-1||Press~F1 for |\r\n"
                                            "|HELP-2||more help.|\r\n"
                                            "|AFTER-HELP||kept as a field|\r\n"
                                            "|NEWFIELD||new|\r\n");
    EXPECT_EQ(form.toText(), expected);

    // What was written reads back as what was set.
    FormData again;
    ASSERT_TRUE(again.LoadFromString(form.toText(), msg)) << msg.toStdString();
    EXPECT_EQ(again.UDDs().value("RULE-NAME").value(), "Changed");
    EXPECT_EQ(again.UDDs().value("NOTE").value(), "one\r\n\r\ntwo");
    EXPECT_EQ(again.UDDs().value("NEWFIELD").value(), "new");
    EXPECT_EQ(cell(*again.table("ORDERS"), 3, "ORDERS-QTY()"), "7");
    EXPECT_EQ(cell(*again.table("ORDERS"), 2, "ORDERS-ITEM()"), "Gauze");
    EXPECT_EQ(again.table("ACTLINES")->lineCount(), 3);
    EXPECT_EQ(cell(*again.table("ACTLINES"), 3, "CODE"), "A03");
    EXPECT_EQ(again.table("ACTLINES")->LineData(1), "|A01|Changed step|");
}

TEST(FormData, NewLinesKeepTheirNumbersWhereIndexedFieldsMadeLines)
{
    const QString text = Header + "^ZCXFRAME^^|T|REPEAT|A|B|^\r\n^T-1^^|a1|b1|^\r\n"
                                  "^ZCXFRAME^^|S|SCALAR|^\r\n|T-A(3)||a3|\r\n|X||x|\r\n";
    FormData form;
    QString msg;
    ASSERT_TRUE(form.LoadFromString(text, msg)) << msg.toStdString();
    ASSERT_EQ(form.table("T")->lineCount(), 3);
    ASSERT_TRUE(form.setCell("T", 3, "B", "b3"));
    ASSERT_TRUE(form.setCell("T", 4, "T-A()", "a4"));
    ASSERT_TRUE(form.setCell("T", 1, "A", "A1"));
    EXPECT_EQ(form.toText(), Header + "^ZCXFRAME^^|T|REPEAT|A|B|^\r\n^T-1^^|A1|b1|^\r\n"
                                      "^ZCXFRAME^^|S|SCALAR|^\r\n|T-A(3)||a3|\r\n|T-B(3)||b3|\r\n"
                                      "|T-A(4)||a4|\r\n|X||x|\r\n");
    FormData again;
    ASSERT_TRUE(again.LoadFromString(form.toText(), msg)) << msg.toStdString();
    const qc::InfoTbl *t = again.table("T");
    ASSERT_EQ(t->lineCount(), 4);
    EXPECT_EQ(cell(*t, 1, "A"), "A1");
    EXPECT_EQ(cell(*t, 3, "B"), "b3");
    EXPECT_EQ(cell(*t, 4, "A"), "a4");
}

TEST(FormData, ValuesHoldingTheDelimiterGetAnotherOne)
{
    FormData form;
    QString msg;
    ASSERT_TRUE(form.LoadFromString(Header + "|A||1|\r\n", msg));
    ASSERT_TRUE(form.setValue("A", "a|b^c"));
    ASSERT_TRUE(form.setValue("T-C(1)", "x|y"));
    // A value holding | is written with ^; one holding both | and ^ is written with ~, and both
    // read back whole.
    EXPECT_EQ(form.toText(), Header + "~A~~a|b^c~\r\n^T-C(1)^^x|y^\r\n");
    FormData again;
    ASSERT_TRUE(again.LoadFromString(form.toText(), msg));
    EXPECT_EQ(again.UDDs().value("A").value(), "a|b^c");
    EXPECT_EQ(cell(*again.table("T"), 1, "T-C()"), "x|y");
}

TEST(FormData, RecordsAddedAfterALastLineWithoutLineEndStartTheirOwnLine)
{
    FormData form;
    QString msg;
    ASSERT_TRUE(form.Load(fixture("clip.tag"), msg)) << msg.toStdString();
    // The fixture uses bare LF line ends and ends its last record with none, so the new record is
    // put after one LF and ends with one.
    EXPECT_EQ(form.table("LINES")->LineData(2), "|a line|");
    ASSERT_TRUE(form.setCell("LINES", 3, "TEXT", "c line"));
    EXPECT_TRUE(form.toText().endsWith("~LINES-A~~|a line|~\n^LINES-3^^|c line|^\n"));
}

TEST(RuleOpen, BuildsTheOpenCommandForKnownTypesAndActions)
{
    const struct
    {
        const char *type, *action;
        int status;
        const char *object, *method;
    } cases[] = {
        {"EDITTAG", "ADD", 1, "@RULE.@EDIT", "NEW"},
        {"gquery", "ne", 1, "@RULE.@GQUERY", "NEW"},
        {" IPRIGEN", "Revie", 1, "@RULE.@IPRIGEN", "OPEN"},
        {"hl7msg ", "O", 1, "@RULE.@HL7MSG", "OPEN"},
        {"EDITTAG", "update", 1, "@RULE.@EDIT", "OPEN"},
        {"EDITTAG", " OPEN", -1, nullptr, nullptr},
        {"EDITTAG", "DELETE", -1, nullptr, nullptr},
        {"EDITTAG", "", -1, nullptr, nullptr},
        {"OTHER", "ADD", 0, nullptr, nullptr},
        {"", "ADD", 0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.action);
        QString command = "before";
        // As the cases show, the type is matched after trimming and without case, and the action
        // can be a shortened form in any case; a leading space in the action, DELETE or an empty
        // action gives -1, and an unknown type gives 0.
        EXPECT_EQ(qc::RuleOpenCommand(c.type, c.action, "P1", "P2", command), c.status);
        // Any status other than 1 leaves the command string as it was.
        if (c.status != 1) {
            EXPECT_EQ(command, "before");
            continue;
        }
        // On success the command is this fixed field list, with only the object, the method and
        // the two parameters filled in.
        EXPECT_EQ(command, QStringLiteral("|f990|YMET|f991||f992||f993||f994||f995||@YMET-OBJECT|") +
                               c.object + "|@YMET-METHOD|" + c.method +
                               "|@OBJECT-PRM1|P1|@OBJECT-PRM2|P2|@YMET-RESP-SUCCESS||@YMET-RESP-ERROR|||");
    }
}

} // namespace
