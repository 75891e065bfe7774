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
