/*
 * Checks how ItemCommand maps menu tags, toolbar keys and side-tab tags to a SessionCall of
 * operation, applet id and data. It also checks when a menu item counts as checked after its
 * command has answered.
 */
#include "menus/ItemCommand.h"

#include <ostream>

#include <gtest/gtest.h>

// Lets gtest print SessionCall values in failure messages. gtest finds it by argument-dependent
// lookup, so it sits outside the anonymous namespace, beside the type.
void PrintTo(const SessionCall &c, std::ostream *os)
{
    *os << c.operation.toStdString() << "(" << c.appletId.toStdString() << ", " << c.data.toStdString()
        << ")";
}

namespace {

TEST(ItemCommandTest, MenuItemsSubmitOrSendMenuCommands)
{
    struct Case
    {
        const char *tag;
        bool checked;
        SessionCall call;
    };
    // A tag starting with SUBMIT (in any case) submits the text after its first colon, with ENTR
    // when that text is empty. A well-formed "(id)" becomes the applet id, and malformed
    // parentheses leave the id empty. Any other tag becomes MENUCOMMAND with the whole tag as the
    // id and the checked flag as "1" or "0".
    const Case cases[] = {
        {"SUBMIT", false, {"SUBMITCOMMAND", "", "ENTR"}},
        {"SUBMIT:", false, {"SUBMITCOMMAND", "", "ENTR"}},
        {"SUBMIT:APPR", true, {"SUBMITCOMMAND", "", "APPR"}},
        {"submit(QCPLIST.CORVAAPPLET):NEXT", false, {"SUBMITCOMMAND", "QCPLIST.CORVAAPPLET", "NEXT"}},
        {"SUBMIT)(:X", false, {"SUBMITCOMMAND", "", "X"}},
        {"SUBMIT(APP:X", false, {"SUBMITCOMMAND", "", "X"}},
        {"QUEU", true, {"MENUCOMMAND", "QUEU", "1"}},
        {"MENU|FILE|EXIT", false, {"MENUCOMMAND", "MENU|FILE|EXIT", "0"}},
        {"", false, {"MENUCOMMAND", "", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(ItemCommand::menuItem(QString::fromUtf8(c.tag), c.checked), c.call);
    }
}

TEST(ItemCommandTest, MenuItemIsCheckedUnlessItsCommandAnswersZero)
{
    // A menu command's item stays checked unless the answer is exactly "0", even when the answer
    // is empty. A SUBMIT item is never checked, whatever the answer.
    const SessionCall menu = ItemCommand::menuItem(QStringLiteral("QUEU"), false);
    EXPECT_TRUE(ItemCommand::checkedAfter(menu, QStringLiteral("1"), false));
    EXPECT_TRUE(ItemCommand::checkedAfter(menu, QString(), false));
    EXPECT_FALSE(ItemCommand::checkedAfter(menu, QStringLiteral("0"), true));
    const SessionCall submit = ItemCommand::menuItem(QStringLiteral("SUBMIT:APPR"), false);
    EXPECT_FALSE(ItemCommand::checkedAfter(submit, QStringLiteral("1"), false));
}

TEST(ItemCommandTest, ButtonsSubmitTheirKeyAndTabsSendTheirTag)
{
    EXPECT_EQ(ItemCommand::toolbarButton(QStringLiteral("XACE:PRINT")),
              (SessionCall{"SUBMITCOMMAND", "", "XACE:PRINT"}));
    EXPECT_EQ(ItemCommand::sideTab(QStringLiteral("MAIN")), (SessionCall{"NEWCOMMAND", "", "MAIN"}));
}

} // namespace
