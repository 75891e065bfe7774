#include "stores/FoldedKeyIndex.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

// Keys held as bytes and as text find each other, without regard to case,
// including a text whose folding is ASCII (KELVIN SIGN folds to "k").
TEST(FoldedKeyIndexTest, BytesAndTextKeysMeetWithoutRegardToCase)
{
    const QByteArray bytes = "Key1 k";
    FoldedKeyIndex<int> index;
    index[FoldedKey(QByteArrayView(bytes).first(4))] = 1;
    index[FoldedKey(QByteArrayView(bytes).sliced(5))] = 2;
    ASSERT_NE(index.find(FoldedKey(QStringLiteral("kEY1"))), nullptr);
    EXPECT_EQ(*index.find(FoldedKey(QStringLiteral("kEY1"))), 1);
    ASSERT_NE(index.find(FoldedKey(QStringLiteral("\u212A"))), nullptr);
    EXPECT_EQ(*index.find(FoldedKey(QStringLiteral("\u212A"))), 2);
    EXPECT_EQ(index.find(FoldedKey(QStringLiteral("Key"))), nullptr);
    EXPECT_EQ(index.find(FoldedKey(QStringLiteral("Key1 "))), nullptr);
    // Non-ASCII texts fold as the comparison does.
    index[FoldedKey(QStringLiteral("\u00C9t\u00C9"))] = 3;
    EXPECT_EQ(*index.find(FoldedKey(QStringLiteral("\u00E9T\u00E9"))), 3);
    EXPECT_EQ(index.size(), 3);
}

// Enough keys to grow the table several times, then removals that shift runs
// of colliding keys back: every remaining key still finds its own value.
TEST(FoldedKeyIndexTest, GrowsAndRemovesWithoutLosingKeys)
{
    FoldedKeyIndex<int> index;
    constexpr int kKeys = 5000;
    for (int i = 0; i < kKeys; ++i)
        index[FoldedKey(QStringLiteral("K%1").arg(i))] = i;
    for (int i = 0; i < kKeys; i += 3)
        EXPECT_TRUE(index.erase(FoldedKey(QStringLiteral("k%1").arg(i))));
    EXPECT_FALSE(index.erase(FoldedKey(QStringLiteral("k0"))));
    for (int i = 0; i < kKeys; ++i) {
        const int *found = index.find(FoldedKey(QStringLiteral("k%1").arg(i)));
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, i);
        }
    }
    // Removed places are used again; a key added back starts from a fresh value.
    EXPECT_EQ(index[FoldedKey(QStringLiteral("K0"))], 0);
    index[FoldedKey(QStringLiteral("K0"))] = -1;
    EXPECT_EQ(*index.find(FoldedKey(QStringLiteral("k0"))), -1);
    EXPECT_EQ(index.size(), kKeys - (kKeys + 2) / 3 + 1);
}

} // namespace
