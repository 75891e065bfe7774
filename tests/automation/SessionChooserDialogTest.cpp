// The session chooser window: its texts, the Connect button and both ways to choose.
#include "ui/SessionChooserDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds SessionChooserDialog with two session names and drives it through its widgets, found by
// the object names lstSessions and cmdConnect. The first test checks the title, the single label,
// the list size, and that Connect stays disabled until a row is current; clicking it then emits
// chosen once with that row's name and hides the dialog. The second test chooses by double-click,
// without the button.
TEST(SessionChooserDialogTest, ShowsTheSessionsAndConnectsOnceOneIsSelected)
{
    SessionChooserDialog dialog({QStringLiteral("PROD"), QStringLiteral("TEST")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose A Session"));
    const auto labels = dialog.findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.at(0)->text(),
              QStringLiteral("Pick a session for Workbench to connect to from the following list:"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstSessions"));
    auto *connect = dialog.findChild<QPushButton *>(QStringLiteral("cmdConnect"));
    ASSERT_TRUE(list && connect);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(connect->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(connect->isEnabled());

    QSignalSpy chosen(&dialog, &SessionChooserDialog::chosen);
    // The dialog is shown first so that isVisible() being false afterwards proves the click hid
    // it.
    dialog.show();
    // Row 1 is "TEST"; making a row current is what enables Connect.
    list->setCurrentRow(1);
    EXPECT_TRUE(connect->isEnabled());
    connect->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("TEST"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(SessionChooserDialogTest, DoubleClickChooses)
{
    SessionChooserDialog dialog({QStringLiteral("PROD"), QStringLiteral("TEST")});
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstSessions"));
    QSignalSpy chosen(&dialog, &SessionChooserDialog::chosen);
    dialog.show();
    list->setCurrentRow(0);
    // Emitting the list's signal directly avoids faking a mouse double-click at item coordinates.
    Q_EMIT list->itemDoubleClicked(list->item(0));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("PROD"));
}

} // namespace
