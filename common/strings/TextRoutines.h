#pragma once

#include <QString>

namespace qc {

// Text routines of the host's list and page conventions. Finding compares
// without regard to case; an empty find text never occurs.

// The text after the first occurrence of find; "" when find does not occur.
QString TextAfter(const QString &find, const QString &text);
// The text before the first occurrence of find; the whole text when it does not occur.
QString TextBefore(const QString &find, const QString &text);
// The text before the last occurrence of find; the whole text when it does not occur.
QString TextBeforeLast(const QString &text, const QString &find);
// The text after the last occurrence of find; "" when it does not occur.
QString TextAfterLast(const QString &text, const QString &find);
// The text without the first occurrence of find.
QString RemoveFirst(const QString &text, const QString &find);
// The 1-based position of the last occurrence of find as a decimal text; "0" when none.
QString LastPosition(const QString &text, const QString &find);

// Trimmed, with each of / \ < > * | : ? replaced by "_".
QString SafeFileName(const QString &text);
// Double quote, "&", "<" and ">" as HTML entities.
QString HtmlEscape(const QString &text);
// Only the characters "0" to "9".
QString DigitsOnly(const QString &text);

} // namespace qc
