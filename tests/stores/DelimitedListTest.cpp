#include "stores/DelimitedList.h"

#include <gtest/gtest.h>

#include <ostream>

using qcws::splitDelimitedList;

namespace {

struct SplitCase
{
    const char *text;
    QStringList pieces;
};

// A stable, printable name for the test list (the default prints the bytes of the case).
void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << '"';
    for (const char *p = c.text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7f)
            *os << *p;
        else
            *os << "\\x" << std::hex << int(byte) << std::dec;
    }
    *os << '"';
}

class DelimitedListTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(DelimitedListTest, SplitsAtTheLeadingSeparatorOrBar)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(splitDelimitedList(QString::fromUtf8(c.text)), c.pieces) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedListTest,
    ::testing::Values(
        // A letter first: the whole text is a "|" list.
        SplitCase{"A,B,C", {"A,B,C"}}, SplitCase{"A|B", {"A", "B"}},
        // Any other first character is the separator.
        SplitCase{",A,B", {"A", "B"}}, SplitCase{"1A|2B", {"A|2B"}}, SplitCase{"|A|B|C", {"A", "B", "C"}},
        // Empty pieces between separators stay; nothing after a trailing one.
        SplitCase{"|A||B|", {"A", "", "B"}}, SplitCase{"^^^", {"", ""}}, SplitCase{"|", {}},
        SplitCase{"", {}}, SplitCase{"?x|y", {"?x", "y"}}, SplitCase{"$a|", {"$a"}},
        // Only ASCII letters lead: an accented first character is a separator.
        SplitCase{"\xC3\xA9x\xC3\xA9y", {"x", "y"}}, SplitCase{"\xC2\x81k\xC2\x81v\xC2\x81", {"k", "v"}}));

} // namespace
