#include "SecretMask.h"

#include <gtest/gtest.h>

using qccomm::maskSecrets;

TEST(SecretMask, HidesPasswordValuesInEveryTextForm)
{
    const QString s = QStringLiteral("\u0081");
    const struct
    {
        QString in, out;
    } cases[] = {
        {"|ZFHFORM|ZFHHTML|@OPER-ID|demo|@PASSWORD|s3cret|",
         "|ZFHFORM|ZFHHTML|@OPER-ID|demo|@PASSWORD|*****|"},
        {s + "@password" + s + "pw" + s + "NEXT" + s + "v",
         s + "@password" + s + "*****" + s + "NEXT" + s + "v"},
        {"|f5p1|demo|F6P1|old|", "|f5p1|demo|F6P1|*****|"},
        {"@PASSWORD=abc&x=1", "@PASSWORD=*****&x=1"},
        // a value that runs to the end, and two secrets in one text
        {"|@PASSWORD|a|@PASSWORD|bcd", "|@PASSWORD|*****|@PASSWORD|*****"},
        // not a field of that name: left alone
        {"|@PASSWORDHINT|pet|xf6p1|y|", "|@PASSWORDHINT|pet|xf6p1|y|"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in.toStdString();
}

TEST(SecretMask, MasksByFieldNeverByANameInsideOtherText)
{
    const QString s = QStringLiteral("\u0081");
    const QStringList none;
    // A secret the workstation named: a password put into a command parameter.
    const QStringList known{QStringLiteral("Hunter2")};
    const struct
    {
        QString in, out;
        QStringList known;
    } cases[] = {
        // Bracketed names of a command list are no fields.
        {"GQUA|[f6p1]|[CUST]", "GQUA|[f6p1]|[CUST]", none},
        {"|GQUA|[@PASSWORD]|x|", "|GQUA|[@PASSWORD]|x|", none},
        {"note: f6p1 (old) is gone", "note: f6p1 (old) is gone", none},
        // A list led by a word separates with "|"; its items still count.
        {"GQUA|f6p1|pw|CUST|7", "GQUA|f6p1|*****|CUST|7", none},
        // Character 129 separates wherever it stands.
        {"GQUA" + s + "@PASSWORD" + s + "pw" + s, "GQUA" + s + "@PASSWORD" + s + "*****" + s, none},
        {s + "NOTES" + s + "a|@PASSWORD|b" + s, s + "NOTES" + s + "a|@PASSWORD|b" + s, none},
        // A value that is itself the name is only the value.
        {"|@PASSWORD|@PASSWORD|x|", "|@PASSWORD|*****|x|", none},
        {"|@PASSWORD||x|", "|@PASSWORD|*****|x|", none},
        // Post bodies: the name begins a pair, the value runs to the next "&".
        {"A=1&%40PASSWORD=p%26w&B=2", "A=1&%40PASSWORD=*****&B=2", none},
        {"A=f6p1&B=pw", "A=f6p1&B=pw", none},
        // Known secrets: the field that holds one, wherever it stands.
        {s + "f990" + s + "GQUA" + s + "f991" + s + "Hunter2" + s + "f992" + s + "77" + s,
         s + "f990" + s + "GQUA" + s + "f991" + s + "*****" + s + "f992" + s + "77" + s, known},
        {s + "f991" + s + "xHunter2y" + s, s + "f991" + s + "*****" + s, known},
        {"GQUA|Hunter2|77", "GQUA|*****|77", known},
        {"A=Hunter2&B=2", "A=*****&B=2", known},
        {"typed Hunter2 here", "typed ***** here", known},
        {"GQUA|Hunter|77", "GQUA|Hunter|77", known},
        {"a|b", "a|b", {QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(maskSecrets(c.in, c.known), c.out);
    }
}
