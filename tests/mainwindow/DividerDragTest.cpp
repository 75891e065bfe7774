/*
 * Checks that moving the divider before a press returns the width unchanged, that a drag never
 * leaves the panel at 100 or less, and that release clamps only to 1 and ends the drag.
 */
#include "mainwindow/DividerDrag.h"

#include <gtest/gtest.h>

TEST(DividerDragTest, PanelNeverNarrowerThan100TwipsDuringTheDragAndAtLeast1After)
{
    DividerDrag d;
    EXPECT_EQ(d.move(50, 3000), 3000); // no drag yet
    d.press(1000);
    EXPECT_EQ(d.move(700, 400), 400); // would be exactly 100
    EXPECT_EQ(d.move(1200, 400), 900);
    EXPECT_EQ(d.move(300, 400), 400); // would be -500
    EXPECT_EQ(d.release(0, 400), 100);
    d.press(0);
    EXPECT_EQ(d.release(-1000, 400), 1);
    EXPECT_FALSE(d.dragging());
}
