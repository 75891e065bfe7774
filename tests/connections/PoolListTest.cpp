/*
 * Checks that decodePoolList picks its separator from the first character and that encodePoolList
 * output decodes back to the same IDs.
 */
#include "connections/PoolList.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

TEST(PoolListTest, DecodesByTheFirstCharacter)
{
    // "," and "1" first act as separators; any other first character, as "$X|Y" shows, leaves "|"
    // splitting the whole value.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("A,B,C"), {"A,B,C"}}, // a letter first: one "|" list
        {QStringLiteral(",A,B"), {"A", "B"}}, // "," is the separator
        {QStringLiteral("1A|2B"), {"A|2B"}},  // so is the digit 1
        {QStringLiteral("|A|B|C"), {"A", "B", "C"}}, {QStringLiteral("|A||B|"), {"A", "", "B"}},
        {QStringLiteral("$X|Y"), {"$X", "Y"}},       {QString(), {}},
    };
    for (const auto &[value, ids] : cases)
        EXPECT_EQ(decodePoolList(value), ids) << value.toStdString();
}

TEST(PoolListTest, EncodesWithBarsAndRoundTrips)
{
    EXPECT_EQ(encodePoolList({"A", "B", "C"}), QStringLiteral("|A|B|C"));
    EXPECT_EQ(encodePoolList({}), QString());
    const QList<QStringList> lists = {
        {"A", "B", "C"}, {"A", "", "B"}, {"A,B,C"}, {"X|Y", "Z"}, {"a|b", "c,d", "e;f"}};
    // Each list must survive encoding and decoding, including IDs that hold "|", "," or ";".
    for (const QStringList &ids : lists)
        EXPECT_EQ(decodePoolList(encodePoolList(ids)), ids) << encodePoolList(ids).toStdString();
    // An ID holding "|" is written with another separator.
    EXPECT_EQ(encodePoolList({"X|Y", "Z"}), QStringLiteral(",X|Y,Z"));
}

} // namespace
