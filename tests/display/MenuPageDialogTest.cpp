/*
 * Tests the dialog that lists menu pages and reports which one the operator chose to edit or
 * review. Each page is shown by its name, and a page whose file starts with a GMENU marker comment
 * also shows the menu named there. The choice reads Cancelled with page -1 until a button accepts
 * it.
 */
#include "display/MenuPageDialog.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MenuPageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the MENU page gets a file; the SESSION page's s.htm is never written, yet the page
        // is still listed by its name alone.
        const QString menu = dir.filePath(QStringLiteral("m.htm"));
        QFile f(menu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The marker comment on the file's first line is where the expected "MENU - MAIN.MENU"
        // item text gets its menu name.
        f.write("<!-- QUORUDIT GMENU: MAIN.MENU modified -->\n");
        pages = {{QStringLiteral("SESSION"), dir.filePath(QStringLiteral("s.htm"))},
                 {QStringLiteral("MENU"), menu}};
    }

    QTemporaryDir dir;
    QList<MenuPage> pages;
};

TEST_F(MenuPageDialogTest, ListsThePagesWithTheirRules)
{
    MenuPageDialog dialog(pages);
    ASSERT_EQ(dialog.pageList()->count(), 2);
    EXPECT_EQ(dialog.pageList()->item(0)->text(), QStringLiteral("SESSION"));
    EXPECT_EQ(dialog.pageList()->item(1)->text(), QStringLiteral("MENU - MAIN.MENU"));
    // Nothing pressed yet, so the choice is still Cancelled.
    EXPECT_EQ(dialog.choice().kind, MenuPageChoice::Kind::Cancelled);
}

TEST_F(MenuPageDialogTest, AnswersWhatTheOperatorChose)
{
    using Kind = MenuPageChoice::Kind;
    // Edit and review accept the dialog with the selected row as the page index; reject leaves
    // Cancelled with page -1 and a Rejected result.
    const struct
    {
        const char *name;
        int row;
        const char *button; // "edit", "review", "cancel"
        Kind kind;
        qsizetype page;
    } cases[] = {
        {"edit the first page", 0, "edit", Kind::Edit, 0},
        {"review the menu page", 1, "review", Kind::Review, 1},
        {"cancel", 1, "cancel", Kind::Cancelled, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MenuPageDialog dialog(pages);
        // The selected row is the page the choice reports, e.g. row 1 with review gives Review on
        // page 1.
        dialog.pageList()->setCurrentRow(c.row);
        if (QByteArray(c.button) == "edit")
            dialog.editButton()->click();
        else if (QByteArray(c.button) == "review")
            dialog.reviewButton()->click();
        else
            dialog.reject();
        EXPECT_EQ(dialog.choice().kind, c.kind);
        EXPECT_EQ(dialog.choice().page, c.page);
        EXPECT_EQ(dialog.result(), c.kind == Kind::Cancelled ? QDialog::Rejected : QDialog::Accepted);
    }
}

// With no pages both buttons are disabled, so the click below changes nothing and the choice stays
// Cancelled.
TEST_F(MenuPageDialogTest, NothingToChooseWithoutPages)
{
    MenuPageDialog dialog({});
    EXPECT_FALSE(dialog.editButton()->isEnabled());
    EXPECT_FALSE(dialog.reviewButton()->isEnabled());
    dialog.editButton()->click();
    EXPECT_EQ(dialog.choice().kind, MenuPageChoice::Kind::Cancelled);
}

} // namespace
