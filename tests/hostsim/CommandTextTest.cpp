/*
 * Checks CommandText::parse. The first character is the delimiter, whether character 129 or '|',
 * and a leading ZFHFORM ZFHHTML pair marks a submit. The value of f990 is the upper-cased action.
 * Names are matched regardless of case, a value may hold the other delimiter, and empty input or a
 * lone delimiter yields no names.
 */
#include "CommandText.h"

#include <gtest/gtest.h>

using hostsim::CommandText;

TEST(CommandText, ReadsSubmitsAndCommandsWithAnyDelimiter)
{
    const QString s = QStringLiteral("\u0081");
    const CommandText submit = CommandText::parse(s + "ZFHFORM" + s + "ZFHHTML" + s + "f990" + s + "save" +
                                                  s + "CUST" + s + "A|B" + s);
    EXPECT_TRUE(submit.submit);
    EXPECT_EQ(submit.action(), "SAVE");
    EXPECT_EQ(submit.value("cust"), "A|B");

    const CommandText command = CommandText::parse("|f990|GMET|f991||f992|x");
    EXPECT_FALSE(command.submit);
    EXPECT_EQ(command.action(), "GMET");
    EXPECT_TRUE(command.has("f991"));
    EXPECT_EQ(command.value("f991"), "");
    EXPECT_EQ(command.value("f992"), "x");

    const CommandText signOn = CommandText::parse("|ZFHFORM|ZFHHTML|@OPER-ID|demo|@PASSWORD|pw|");
    EXPECT_EQ(signOn.action(), "");
    EXPECT_EQ(signOn.value("@PASSWORD"), "pw");
    EXPECT_TRUE(CommandText::parse("").names.isEmpty());
    EXPECT_TRUE(CommandText::parse("|").names.isEmpty());
}
