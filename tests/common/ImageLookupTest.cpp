/*
 * Checks that FindBitmap returns the value stored under the whole name, matched without regard to
 * case, or else under the longest prefix that ends at a dot. It writes the matched part of the
 * name, in the caller's spelling, to the out argument. With no match it returns 0 and leaves the
 * out argument unchanged.
 */
#include "lists/ImageLookup.h"

#include <gtest/gtest.h>

TEST(ImageLookupTest, ExactKeyThenLongestDottedPrefix)
{
    qc::KeyedCollection<int> images;
    images.add(QStringLiteral("CUST"), 3);
    images.add(QStringLiteral("CUST.ORDER"), 5);
    images.add(QStringLiteral("CUST.ORDER.LINE.X"), 9);

    QString parsed = QStringLiteral("unchanged");
    EXPECT_EQ(qc::FindBitmap(images, QStringLiteral("cust.order"), &parsed), 5);
    EXPECT_EQ(parsed, QStringLiteral("cust.order"));
    // The name's prefix CUST.ORDER.LINE is not a key, and CUST.ORDER.LINE.X is not a prefix of the
    // name, so the lookup falls back to CUST.ORDER and its value 5.
    EXPECT_EQ(qc::FindBitmap(images, QStringLiteral("CUST.ORDER.LINE.ITEM"), &parsed), 5);
    EXPECT_EQ(parsed, QStringLiteral("CUST.ORDER"));
    EXPECT_EQ(qc::FindBitmap(images, QStringLiteral("CUST.OTHER"), &parsed), 3);
    EXPECT_EQ(parsed, QStringLiteral("CUST"));

    parsed = QStringLiteral("unchanged");
    // Only prefixes from the start of the name count, so the CUST at the end of NONE.CUST is not
    // found.
    EXPECT_EQ(qc::FindBitmap(images, QStringLiteral("NONE.CUST"), &parsed), 0);
    EXPECT_EQ(qc::FindBitmap(images, QString(), &parsed), 0);
    EXPECT_EQ(parsed, QStringLiteral("unchanged"));
}
