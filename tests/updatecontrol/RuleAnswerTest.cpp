/*
 * Checks that RuleAnswer flattens an answer into a keyed record and decides what each update mode
 * writes. It also checks how message lines decide the status and the reviewed flag. Expected
 * record texts write character 127 as "~" through withS, so they stay readable.
 */
#include "RuleAnswer.h"

#include <gtest/gtest.h>

using namespace qc;

namespace {

// Replaces every "~" with character 127, the separator record texts use.
QString withS(QString text)
{
    return text.replace(u'~', QChar(0x7f));
}

// A work item: two scalars and a table of two columns and three lines.
RuleAnswer workItem()
{
    RuleAnswer a;
    a.messages = {"REVIEW COMPLETE"};
    a.scalars = {{"TITLE", "Invoice"}, {"OWNER", ""}};
    // Column names end in "()", which gets the line number: NOTES-TEXT() becomes NOTES-TEXT(1) to
    // NOTES-TEXT(3).
    a.tables = {{"NOTES", {"NOTES-TEXT()", "NOTES-DATE()"}, {{"a", "d1"}, {"b", "d2"}, {"c", "d3"}}}};
    // The value holds a separator that the record drops: "long~text" reads back as "longtext".
    a.wordWraps = {{"MEMO", "long~text"}};
    return a;
}

TEST(RuleAnswerTest, RecordCollectionInTheAnswersOrder)
{
    const RuleAnswer a = workItem();
    const KeyedCollection<QString> record = a.record();
    // Scalars come first, then the table line by line with both columns of a line together, then
    // word wraps.
    EXPECT_EQ(record.keys(), QStringList({"TITLE", "OWNER", "NOTES-TEXT(1)", "NOTES-DATE(1)", "NOTES-TEXT(2)",
                                          "NOTES-DATE(2)", "NOTES-TEXT(3)", "NOTES-DATE(3)", "MEMO"}));
    // Looking up "memo" finds MEMO, so record lookups ignore case.
    EXPECT_EQ(record.value("memo"), "longtext");
    // The text starts with a separator and alternates key and value; the empty OWNER shows as two
    // separators in a row.
    EXPECT_TRUE(a.recordText().startsWith(withS("~TITLE~Invoice~OWNER~~NOTES-TEXT(1)~a")));
}

TEST(RuleAnswerTest, WriteDecisions)
{
    RuleAnswer emptyTable = workItem();
    emptyTable.tables[0].lines.clear();
    const struct
    {
        const char *name;
        const char *mode;
        const char *list;
        RuleAnswer answer;
        const char *written; // "~" stands for character 127; nullptr: nothing written
    } cases[] = {
        {"only if empty: the empty field only", "ONLYIFEMPTY", "^TITLE^New^OWNER^me", workItem(),
         "~OWNER~me"},
        {"an empty mode is only-if-empty", "", "^OWNER^me", workItem(), "~OWNER~me"},
        {"only if empty: nothing empty", "ONLYIFEMPTY", "^TITLE^New", workItem(), nullptr},
        {"only if empty: a field the record lacks", "ONLYIFEMPTY", "^OWNER^me^NOPE^x", workItem(), nullptr},
        {"only if empty looks at the one cell", "ONLYIFEMPTY", "^NOTES-TEXT(2)^x", workItem(), nullptr},
        {"only if empty: a cell past the last line is empty", "ONLYIFEMPTY", "^NOTES-TEXT(9)^x", workItem(),
         "~NOTES-TEXT(9)~x"},
        {"if not found: in no line of the column", "IFNOTFOUND", "^NOTES-TEXT(1)^z", workItem(),
         "~NOTES-TEXT(1)~z"},
        {"if not found: found in another line", "IFNOTFOUND", "^NOTES-TEXT(1)^B", workItem(), nullptr},
        {"if not found: a scalar", "IFNOTFOUND", "title|INVOICE|OWNER|x", workItem(), "~OWNER~x"},
        {"insert row: lines move down", "INSERTROW", "^NOTES-TEXT(2)^new", workItem(),
         "~NOTES-TEXT(2)~new~NOTES-DATE(2)~ "
         "~NOTES-TEXT(3)~b~NOTES-DATE(3)~d2~NOTES-TEXT(4)~c~NOTES-DATE(4)~d3"},
        {"insert row: two lines", "INSERTROW", "^NOTES-TEXT(2)^x^NOTES-DATE(3)^y", workItem(), nullptr},
        {"insert row: not a column", "INSERTROW", "^NOTES-TEXT(2)^x^TITLE(2)^y", workItem(), nullptr},
        {"insert row: an empty UDD ends the list", "INSERTROW", "^NOTES-DATE(4)^x^^^TITLE^y", workItem(),
         "~NOTES-DATE(4)~x~NOTES-TEXT(4)~ "},
        {"append row", "APPENDROW", "^NOTES-TEXT^e^NOTES-DATE(7)^d9", workItem(),
         "~NOTES-TEXT(4)~e~NOTES-DATE(4)~d9"},
        {"append row: no lines yet", "APPENDROW", "^NOTES-TEXT^e", emptyTable, "~NOTES-TEXT(1)~e"},
        {"append row: not one table", "APPENDROW", "^NOTES-TEXT^e^TITLE^x", workItem(), nullptr},
        {"review writes nothing", "REVIEW", "^OWNER^me", workItem(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional means nothing is to be written.
        const std::optional<QString> written =
            updateToWrite(QString::fromUtf8(c.mode), c.answer, QString::fromUtf8(c.list));
        if (c.written)
            EXPECT_EQ(written.value_or("<nothing>"), withS(QString::fromUtf8(c.written)));
        else
            EXPECT_FALSE(written.has_value()) << qPrintable(*written);
    }
}

TEST(RuleAnswerTest, MessageLinesDecideTheStatus)
{
    // Per the table, an ONLYIFEMPTY answer containing "REVIEW COMPLETE" counts as reviewed even
    // with a later not-found line. A not-found line makes FORCE fail even after "UPDATE
    // COMPLETE.", and the lower-case update line counts for nothing under FORCE.
    const struct
    {
        const char *mode;
        QStringList messages;
        bool status;
        bool reviewed;
    } cases[] = {
        {"ONLYIFEMPTY", {}, false, false},
        {"REVIEWHTML", {}, true, false},
        {"ONLYIFEMPTY", {"x", "REVIEW COMPLETE", "REQUESTED RECORD WAS NOT FOUND."}, true, true},
        {"FORCE", {"REVIEW COMPLETE", "REQUESTED RECORD WAS NOT FOUND."}, false, false},
        {"REVIEWONLY", {"REVIEW COMPLETE", "something else"}, true, false},
        {"XTDGETX", {"OPEN-SHOW COMPLETE"}, true, false},
        {"FORCE", {"UPDATE COMPLETE.", "REQUESTED RECORD WAS NOT FOUND."}, false, false},
        {"ADD", {"REQUESTED RECORD WAS NOT FOUND.", "ADD COMPLETE.", "unrelated"}, true, false},
        {"DELETE", {"Enter an action or command"}, true, false},
        {"FORCE", {"update complete."}, false, false},
    };
    for (const auto &c : cases) {
        // The trace names the mode and the messages joined by "/".
        SCOPED_TRACE(qPrintable(c.mode + QStringLiteral(": ") + c.messages.join(u'/')));
        const AnswerStatus s = answerStatus(c.messages, QString::fromUtf8(c.mode));
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.reviewed, c.reviewed);
    }
}

} // namespace
