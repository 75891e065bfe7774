/*
 * Checks how acceptPortText and acceptWeightText filter typed field text, including which trimmed
 * results carry the port limit message and which do not.
 */
#include "connections/PortText.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

TEST(PortTextTest, DigitsOnlyAndAtMost65535)
{
    const FieldText over = acceptPortText(QStringLiteral("70000"));
    // "70000" is cut back to "7000" and comes with the limit message and title.
    EXPECT_EQ(over.text, QStringLiteral("7000"));
    EXPECT_EQ(over.outcome.text, QStringLiteral("Port numbers are not allowed to be greater than 65,535"));
    EXPECT_EQ(over.outcome.title, QStringLiteral("Port Number Limitation"));

    const std::pair<const char *, const char *> kept[] = {
        {"65535", "65535"}, {"7a0b1", "701"}, {"", ""}, {"123456", "12345"}, {"-80", "80"}};
    for (const auto &[typed, text] : kept) {
        const FieldText r = acceptPortText(QString::fromLatin1(typed));
        EXPECT_EQ(r.text, QString::fromLatin1(text)) << typed;
        EXPECT_FALSE(r.outcome.hasMessage()) << typed;
    }
    // Digits outside ASCII are removed, not converted.
    EXPECT_EQ(acceptPortText(QStringLiteral("\u0663\u0664")).text, QString()); // not ASCII digits
    EXPECT_EQ(acceptWeightText(QStringLiteral("x25%")), QStringLiteral("25"));
}

} // namespace
