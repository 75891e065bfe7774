/*
 * Checks the text helpers that cut at the first or last occurrence of a search text, matched
 * without regard to case. It also checks what they return when the search text is absent or empty,
 * and covers file-name cleaning, HTML escaping and digit extraction. Note the argument order:
 * TextAfter and TextBefore take the search text first, and the others take it second.
 */
#include "strings/TextRoutines.h"

#include <gtest/gtest.h>

using namespace qc;

TEST(TextRoutinesTest, FirstAndLastOccurrence)
{
    const QString text = QStringLiteral("a.B.c");
    // The lower-case "b" finds the 'B', so the match ignores case.
    EXPECT_EQ(TextAfter(QStringLiteral("b"), text), QStringLiteral(".c"));
    EXPECT_EQ(TextBefore(QStringLiteral("B"), text), QStringLiteral("a."));
    EXPECT_EQ(TextBeforeLast(text, QStringLiteral(".")), QStringLiteral("a.B"));
    EXPECT_EQ(TextAfterLast(text, QStringLiteral(".")), QStringLiteral("c"));
    EXPECT_EQ(RemoveFirst(QStringLiteral("xAbxab"), QStringLiteral("ab")), QStringLiteral("xxab"));
    // The last 'b' in either case is the 'B' at index 4, reported 1-based as the string "5".
    EXPECT_EQ(LastPosition(QStringLiteral("abcABC"), QStringLiteral("b")), QStringLiteral("5"));
}

TEST(TextRoutinesTest, FindTextThatDoesNotOccur)
{
    const QString text = QStringLiteral("abc");
    // An empty search text behaves exactly like one that does not occur.
    for (const QString &find : {QStringLiteral("z"), QString()}) {
        EXPECT_EQ(TextAfter(find, text), QString());
        EXPECT_EQ(TextBefore(find, text), text);
        EXPECT_EQ(TextBeforeLast(text, find), text);
        EXPECT_EQ(TextAfterLast(text, find), QString());
        EXPECT_EQ(RemoveFirst(text, find), text);
        // Zero, as a string, means not found.
        EXPECT_EQ(LastPosition(text, find), QStringLiteral("0"));
    }
    EXPECT_EQ(TextBeforeLast(QString(), QStringLiteral("a")), QString());
}

TEST(TextRoutinesTest, SafeFileNameEscapeAndDigits)
{
    // Outer spaces are trimmed, and each character that cannot appear in a file name becomes '_'.
    EXPECT_EQ(SafeFileName(QStringLiteral("  a/b\\c<d>e*f|g:h?i  ")), QStringLiteral("a_b_c_d_e_f_g_h_i"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("\"a\" & <b>")), QStringLiteral("&quot;a&quot; &amp; &lt;b&gt;"));
    // An existing entity is escaped again, not kept.
    EXPECT_EQ(HtmlEscape(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
    // Only ASCII digits are kept, so the Arabic-Indic three at the end is dropped.
    EXPECT_EQ(DigitsOnly(QStringLiteral("+1 (234) 5-6٣")), QStringLiteral("123456"));
}
