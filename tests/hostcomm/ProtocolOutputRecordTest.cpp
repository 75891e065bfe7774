/*
 * Checks OutputRecord in both directions. parse takes the first character as the delimiter and
 * reads alternating names and values into kind, object, session id and data. toText must pick a
 * delimiter that no value contains, so that its text parses back to the same record, and it gives
 * up with empty text when no such delimiter is left.
 */
#include "protocol/OutputRecord.h"

#include <gtest/gtest.h>

using qcproto::OutputRecord;

// Each case traces parse. In the first case '|' splits the text into OBJECTTYPE=ZFHSTATUS and
// APPLETDATA=Working, and the last value counts without a trailing '|'. The '~' case shows that
// another delimiter leaves '|' inside a value intact. Fields the text never names come back empty.
TEST(OutputRecord, ParsesTheWorkstationsWay)
{
    const struct
    {
        QString text;
        QString kind, object, session, data;
    } cases[] = {
        // no final delimiter: one is supplied
        {"|OBJECTTYPE|ZFHSTATUS|APPLETDATA|Working", "ZFHSTATUS", "", "", "Working"},
        {"~OBJECTTYPE~ZFHFORM~APPLETID~ZFHHTML~SESSIONID~QS1234~APPLETDATA~a|b~", "ZFHFORM", "ZFHHTML",
         "QS1234", "a|b"},
        // a name given twice takes its last value; unknown and lower-case names are dropped
        {"|OBJECTTYPE|A|objecttype|B|OTHER|x|OBJECTTYPE|C|", "C", "", "", ""},
        // pairs beyond the tenth are ignored
        {"|a|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|j|10|OBJECTTYPE|LATE|", "", "", "", ""},
        {"", "", "", "", ""},
        {"|", "", "", "", ""},
    };
    for (const auto &c : cases) {
        const OutputRecord r = OutputRecord::parse(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(r.object, c.object) << c.text.toStdString();
        EXPECT_EQ(r.sessionId, c.session) << c.text.toStdString();
        EXPECT_EQ(r.data, c.data) << c.text.toStdString();
    }
}

TEST(OutputRecord, BuildsWithADelimiterNoValueContains)
{
    OutputRecord r{"ZFHFORM", "ZFHHTML", "QS1", QStringLiteral("page\u0081|SESSION|~x")};
    const QString text = r.toText();
    EXPECT_EQ(text.front(), u'^');
    const OutputRecord back = OutputRecord::parse(text);
    EXPECT_EQ(back.kind, r.kind);
    EXPECT_EQ(back.object, r.object);
    EXPECT_EQ(back.sessionId, r.sessionId);
    EXPECT_EQ(back.data, r.data);

    // Between them, these values contain every delimiter toText could use, so it must return empty
    // text.
    OutputRecord impossible{"|~^`", QStringLiteral("\u007F\u0080"), "", ""};
    EXPECT_TRUE(impossible.toText().isEmpty());
}
