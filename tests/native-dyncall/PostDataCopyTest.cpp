/*
 * Tests zek::parsePostData, which copies a QVariant body into a PostDataCopy with the copied count
 * and data. A limit of n keeps at most n - 1 bytes, and a negative limit keeps everything. Any
 * data after a zero byte is cleared. A non-bytes variant sets unsupported and puts an error text
 * naming its type id in data.
 */
#include "dyncall/PostDataCopy.h"

#include <gtest/gtest.h>

using zek::parsePostData;

TEST(PostDataCopyTest, CopiesAtMostSizeLessOne)
{
    const QByteArray body(40000, 'b');
    const zek::PostDataCopy copy = parsePostData(QVariant(body), 32000);
    EXPECT_EQ(copy.count, 31999);
    EXPECT_EQ(copy.data, body.left(31999));
    EXPECT_FALSE(copy.unsupported);

    EXPECT_EQ(parsePostData(QVariant(QByteArray("a=1")), 32000).data, QByteArray("a=1"));
    EXPECT_EQ(parsePostData(QVariant(body), -1).count, 40000); // the whole body
    EXPECT_EQ(parsePostData(QVariant(body), 0).count, 0);
}

TEST(PostDataCopyTest, ZeroByteEndsTheTextButNotTheCount)
{
    // The count covers all 5 bytes, but the data after the zero byte reads as zeros.
    const zek::PostDataCopy copy = parsePostData(QVariant(QByteArray("ab\0cd", 5)), 1000);
    EXPECT_EQ(copy.count, 5);
    EXPECT_EQ(copy.data, QByteArray("ab\0\0\0", 5));
}

TEST(PostDataCopyTest, EmptyAndUnsupportedVariants)
{
    EXPECT_EQ(parsePostData(QVariant(), 1000).count, 0);
    EXPECT_TRUE(parsePostData(QVariant(), 1000).data.isEmpty());

    const zek::PostDataCopy copy = parsePostData(QVariant(42), 1000);
    EXPECT_TRUE(copy.unsupported);
    EXPECT_EQ(copy.count, 0);
    EXPECT_EQ(copy.data,
              "ERRLOG: parsePostData - Unsupported Variant Type = " + QByteArray::number(QMetaType::Int));
}
