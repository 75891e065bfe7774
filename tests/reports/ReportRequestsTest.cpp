/*
 * Table-driven checks of the functions that build and read report request strings: the
 * bar-separated report command, the parsed command echo, the more-rows message, the parameter
 * record and the double-click action. Each case feeds literal input and compares the whole result,
 * with SCOPED_TRACE naming the case that fails.
 */
#include "reports/ReportRequests.h"

#include "../support/TextPrinter.h"
#include "ReportTestText.h"

#include <gtest/gtest.h>

using namespace qc;

using test::led;

TEST(ReportRequestsTest, ReportCommand)
{
    struct Case
    {
        QStringList parts; // command, user view, report, p2, p3, p4
        QString expected;
    };
    // An empty report drops the "/REP" part, empty p2 and p3 each become one blank, an empty p4
    // stays empty, and every command ends with a bar.
    const Case cases[] = {
        {{"GQUA", "UV", "REP", "P2", "P3", "P4"}, "GQUA|UV/REP|P2|P3|P4|"},
        {{"GQUA", "UV", "", "", "", ""}, "GQUA|UV| | ||"},
        {{"GDOO", "UV", "R", "", "P3", ""}, "GDOO|UV/R| |P3||"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(BuildReportCommand(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4], c.parts[5]),
                  c.expected);
    }
}

TEST(ReportRequestsTest, CommandEcho)
{
    struct Case
    {
        QString echo;
        QStringList values;
    };
    // A five-value echo splits its second value at the first slash, so "A/B/C" gives "A" and
    // "B/C", and a value with no slash gives an empty report. Two or four values, empty text or
    // text without quotes give an empty list.
    const Case cases[] = {
        {"\"GQUA\",\"SALES/BYREGION\",\"NORTH\",\"2026\",\"Q1\"",
         {"GQUA", "SALES", "BYREGION", "NORTH", "2026", "Q1"}},
        {"\"GQUA\",\"SALES\",\" \",\" \",\"\"", {"GQUA", "SALES", "", " ", " ", ""}},
        {"\"G\",\"A/B/C\",\"1\",\"2\",\"3\"", {"G", "A", "B/C", "1", "2", "3"}},
        {"\"GQUA\",\"X/Y\"", {}},
        {"\"GQUA\",\"X/Y\",\"1\",\"2\"", {}},
        {"", {}},
        {"no quotes at all", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.echo.toStdString());
        EXPECT_EQ(ParseCommandEcho(c.echo), c.values);
    }
}

TEST(ReportRequestsTest, MoreRowsMessage)
{
    // The start parameters follow the report name with no bar between them, then come the key and
    // the report name again.
    EXPECT_EQ(BuildMoreRowsMessage("SALES/BYREGION", "|N |2026 |Q1 |", "K9"),
              QString("GQUAMESSAGE:ZRWR|XX|GQUA|SALES/BYREGION|N |2026 |Q1 |K9|SALES/BYREGION"));
}

TEST(ReportRequestsTest, ParameterRecord)
{
    struct Case
    {
        const char *name;
        QString text;
        int separatorCode;
        QString expected;
    };
    // Items are split at bars. The first five are always named f990 to f994. Later items are
    // name=value pairs split at the first "=", so "z=a=b" gives z and "a=b", "y" gets an empty
    // value, and "=2" is dropped. Code 124 makes the record bar-led; 0 and 0xD800 keep the default
    // separator.
    const Case cases[] = {
        {"five items and pairs", "|A|B|C|D|E|x=1|=2|y|z=a=b", 0,
         led({"f990", "A", "f991", "B", "f992", "C", "f993", "D", "f994", "E", "x", "1", "y", "", "z",
              "a=b"})},
        {"a single item still names f991 to f994", "ONLY", 0,
         led({"f990", "ONLY", "f991", "", "f992", "", "f993", "", "f994", ""})},
        {"another separator", "|A", 124,
         led({"f990", "A", "f991", "", "f992", "", "f993", "", "f994", ""}, u'|')},
        {"no character keeps the field separator", "|A", 0xD800,
         led({"f990", "A", "f991", "", "f992", "", "f993", "", "f994", ""})},
        {"empty text", "", 0, led({"f990", "", "f991", "", "f992", "", "f993", "", "f994", ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildParameterRecord(c.text, c.separatorCode), c.expected);
    }
}

TEST(ReportRequestsTest, DoubleClickAction)
{
    const QString row = led({"K1", "go~this~way"});
    struct Case
    {
        const char *type;
        int dblclick, key;
        QString expected;
    };
    // With dblclick 2 the row's second field is taken and each "~" becomes a bar; a column past
    // the row gives "". With dblclick 0 the type, matched in any case, picks the verb and key
    // column 1 supplies "K1"; key 0 puts in the whole separator-led row.
    const Case cases[] = {
        {"ITEM", 2, 1, "go|this|way"},        {"ITEM", 3, 1, ""},
        {"item", 0, 1, "IDIS|K1||"},          {"Message", 0, 1, "EDIS|K1||"},
        {"YRWFILES", 0, 1, "LIST|K1||"},      {"GRSPECIF", 0, 1, "RULE|REVIEW|GRSPECIF|K1"},
        {"ITEM", 0, 0, "IDIS|" + row + "||"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(BuildDoubleClickAction(row, c.type, c.dblclick, c.key), c.expected);
    }
}
