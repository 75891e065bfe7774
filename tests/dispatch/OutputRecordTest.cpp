/*
 * Tests how OutputRecord::parse turns one host output line into its kind, object, session id and
 * data. The first character of the text is the delimiter for the whole line, and the rest is read
 * as name/value pairs in that delimiter. Only the names OBJECTTYPE, APPLETID, SESSIONID and
 * APPLETDATA fill a field. Names are matched case-sensitively, and only the first ten pairs count.
 */
#include "dispatch/OutputRecord.h"

#include <gtest/gtest.h>

namespace {

// Cases: '~' as the opening character lets '|' sit inside a value ("a|b"); a repeated APPLETDATA
// keeps the last value; a lone delimiter, empty text, a name with no value, and empty values all
// leave every field empty.
TEST(OutputRecordTest, SplitsPairsByTheirOwnDelimiter)
{
    struct Case
    {
        QString text;
        QString kind, object, session, data;
    } cases[] = {
        {QStringLiteral("|OBJECTTYPE|ZFHSTATUS|APPLETDATA|Working"),
         QStringLiteral("ZFHSTATUS"),
         {},
         {},
         QStringLiteral("Working")},
        {QStringLiteral("~OBJECTTYPE~ZFHFORM~APPLETID~ZFHHTML~SESSIONID~S12345~APPLETDATA~a|b~"),
         QStringLiteral("ZFHFORM"), QStringLiteral("ZFHHTML"), QStringLiteral("S12345"),
         QStringLiteral("a|b")},
        {QStringLiteral("|APPLETDATA|first|OTHER|x|APPLETDATA|last|"), {}, {}, {}, QStringLiteral("last")},
        {QStringLiteral("|objecttype|ZFHSTATUS|"), {}, {}, {}, {}}, // names are case-sensitive
        {QStringLiteral("|"), {}, {}, {}, {}},
        {QString(), {}, {}, {}, {}},
        {QStringLiteral("|OBJECTTYPE"), {}, {}, {}, {}},
        {QStringLiteral("|OBJECTTYPE||APPLETDATA||"), {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const OutputRecord r = OutputRecord::parse(c.text);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.object, c.object);
        EXPECT_EQ(r.sessionId, c.session);
        EXPECT_EQ(r.data, c.data);
    }
}

// Nine filler pairs then APPLETDATA: as the tenth pair its value is read, but with one more filler
// (X9) it becomes the eleventh pair and the data stays empty.
TEST(OutputRecordTest, PairsPastTheTenthAreIgnored)
{
    QString text = QStringLiteral("|");
    for (int i = 0; i < 9; ++i)
        text += QStringLiteral("X%1|v|").arg(i);
    const QString tenth = text + QStringLiteral("APPLETDATA|tenth|");
    EXPECT_EQ(OutputRecord::parse(tenth).data, QStringLiteral("tenth"));
    const QString eleventh = text + QStringLiteral("X9|v|APPLETDATA|eleventh|");
    EXPECT_EQ(OutputRecord::parse(eleventh).data, QString());
}

TEST(OutputRecordTest, LargeValuesStayWhole)
{
    // A 1 MiB value with no closing delimiter must come back at its full length, with nothing cut
    // off.
    const QString big(1024 * 1024, u'x');
    EXPECT_EQ(OutputRecord::parse(QStringLiteral("|APPLETDATA|") + big).data.size(), big.size());
}

} // namespace
