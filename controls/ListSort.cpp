/*
 * Orders list rows by one field: a format picks the reading (text, date, number or amount), the
 * parsers turn a field into a number or reject it, and SortedOrder builds one key per row, sorts
 * the keys and returns their load positions. Dates become seconds counted from 0001-01-01, so
 * dates and times compare as plain numbers. Text keys pack the first eight case-folded code units
 * into two integers and compare the full field only on ties. A cancel flag is polled while keys
 * are built and after sorting; progress runs 0 to 60 while building, then 100.
 */
#include "ListSort.h"

#include "ListColumns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace qc {

// The checks run in the order DATE, NUM, AMNT, so a format naming both "DATE" and "NUM" sorts as
// dates; the words may appear anywhere, in any case.
SortType SortTypeOfFormat(const QString &format)
{
    if (format.contains(QLatin1String("DATE"), Qt::CaseInsensitive))
        return SortType::Date;
    if (format.contains(QLatin1String("NUM"), Qt::CaseInsensitive))
        return SortType::Number;
    if (format.contains(QLatin1String("AMNT"), Qt::CaseInsensitive))
        return SortType::Amount;
    return SortType::Text;
}

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Only ASCII letters are uppercased; every other code unit comes back unchanged.
char16_t upper(char16_t u)
{
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
}

// The pieces of a date text: numbers (with their digit count) and words.
struct DateToken
{
    enum Kind : char
    {
        Number,
        Word,
        Colon
    };
    Kind kind = Number;
    int value = 0;  // a number's value, a word's month (1-12, 0: none) or AM (1) / PM (2)
    int digits = 0; // a number's digit count
};

constexpr int kMaxDateTokens = 12;
// Word values that are no month.
constexpr int kAm = -1;
constexpr int kPm = -2;
constexpr int kTimeMark = -3; // ISO's "T" between date and time

// A word of at least three letters matches when it is a prefix of a month name, ignoring case:
// "JAN", "Sept" and "SEPTEMBER" match, "JA" and "SEPTEMBRE" do not; 0 when no month matches.
int monthOf(QStringView word)
{
    static const char *const names[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                        "MAY",       "JUNE",     "JULY",     "AUGUST",
                                        "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const char *name = names[m];
        const qsizetype length = qsizetype(std::char_traits<char>::length(name));
        if (word.size() > length)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < word.size() && same; ++i)
            same = upper(word.at(i).unicode()) == char16_t(name[i]);
        // "SEPT" is as good as "SEP".
        if (same)
            return m + 1;
    }
    return 0;
}

// Splits the text into tokens; false when it holds anything a date does not.
bool tokenise(QStringView text, std::array<DateToken, kMaxDateTokens> &tokens, int &count)
{
    count = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        // Separators only split tokens and are not stored, so "2027-01-04" and "2027 01 04" give
        // the same three numbers.
        if (c == u' ' || c == u'-' || c == u'/' || c == u'.' || c == u',' || c == u'\t') {
            ++i;
            continue;
        }
        // Twelve tokens are the most a text may hold; one more rejects it.
        if (count == kMaxDateTokens)
            return false;
        DateToken &t = tokens[count++];
        if (c == u':') {
            t.kind = DateToken::Colon;
            ++i;
        } else if (isAsciiDigit(c)) {
            t.kind = DateToken::Number;
            while (i < n && isAsciiDigit(text.at(i))) {
                // A fifth digit in a row rejects the text, so a number token has 1 to 4 digits and
                // a value of at most 9999.
                if (t.digits == 4)
                    return false;
                t.value = t.value * 10 + (text.at(i).unicode() - u'0');
                ++t.digits;
                ++i;
            }
        } else if (isAsciiLetter(c)) {
            // Letters, with dots between them ("P.M.") left out.
            std::array<char16_t, 10> word{};
            qsizetype length = 0;
            // A dot joins the word only right after its first letter and before another letter:
            // "P.M." reads P, skips the dot, reads M, and the last dot, with nothing after it,
            // ends the word and is then skipped as a separator.
            while (i < n && (isAsciiLetter(text.at(i)) || (text.at(i) == u'.' && i + 1 < n &&
                                                           isAsciiLetter(text.at(i + 1)) && length == 1))) {
                if (text.at(i) != u'.') {
                    // Words longer than ten letters reject the text.
                    if (length == qsizetype(word.size()))
                        return false;
                    word[length++] = upper(text.at(i).unicode());
                }
                ++i;
            }
            t.kind = DateToken::Word;
            const QStringView w(word.data(), length);
            if (w == u"AM")
                t.value = kAm;
            else if (w == u"PM")
                t.value = kPm;
            else if (w == u"T")
                t.value = kTimeMark;
            else
                t.value = monthOf(w);
            // A word that is not AM, PM, T or a month prefix rejects the text.
            if (t.value == 0)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Two-digit years pivot at 30: "29" is 2029 and "30" is 1930; one- and three-digit numbers are no
// year and give -1.
int fullYear(const DateToken &t)
{
    if (t.kind != DateToken::Number)
        return -1;
    if (t.digits == 4)
        return t.value;
    if (t.digits == 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return -1;
}

bool isMonthWord(const DateToken &t)
{
    return t.kind == DateToken::Word && t.value > 0;
}

// Only one- or two-digit numbers pass; the -1 for anything else fails the later range checks for
// hour, minute, second, month and day.
int smallNumber(const DateToken &t)
{
    return t.kind == DateToken::Number && t.digits <= 2 ? t.value : -1;
}

// Reads H:MM[:SS] [AM|PM] from tokens[at..count); -1 when it is not exactly that.
qint64 timeSeconds(const std::array<DateToken, kMaxDateTokens> &tokens, int at, int count)
{
    // No tokens after the date mean midnight.
    if (at == count)
        return 0;
    if (tokens[at].kind == DateToken::Word && tokens[at].value == kTimeMark)
        ++at;
    // The hour needs a colon and a minute token after it; at + 2 >= count rejects a trailing colon
    // with nothing after it.
    int hour = at < count ? smallNumber(tokens[at]) : -1;
    if (hour < 0 || at + 2 >= count || tokens[at + 1].kind != DateToken::Colon)
        return -1;
    const int minute = smallNumber(tokens[at + 2]);
    int second = 0;
    at += 3;
    if (at + 1 < count && tokens[at].kind == DateToken::Colon) {
        second = smallNumber(tokens[at + 1]);
        at += 2;
    }
    if (at < count && tokens[at].kind == DateToken::Word &&
        (tokens[at].value == kAm || tokens[at].value == kPm)) {
        // With AM or PM the hour must be 1 to 12; 12 AM becomes 0 and 12 PM stays 12, so "1:05 PM"
        // gives 13 * 3600 + 5 * 60 = 47100.
        if (hour < 1 || hour > 12)
            return -1;
        hour = hour % 12 + (tokens[at].value == kPm ? 12 : 0);
        ++at;
    }
    // Any token left over, such as a second AM, rejects the time.
    if (at != count || minute < 0 || minute > 59 || second < 0 || second > 59 || hour > 23)
        return -1;
    return qint64(hour) * 3600 + minute * 60 + second;
}

// Days from 0001-01-01 for a valid Gregorian date; -1 otherwise.
qint64 dayNumber(int year, int month, int day)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month's length is checked with February given 29 days in leap years: 1900 is not leap,
    // 2000 is.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return -1;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0))
        return -1;
    // Days before March 1 of the (March-based) year, the usual civil-day formula.
    const int y = month <= 2 ? year - 1 : year;
    // With months counted from March, February is last and its leap day shifts no month offset:
    // 0001-01-01 becomes y = 0, m = 10, (153 * 10 + 2) / 5 = 306, result 0; 0001-03-01 gives y =
    // 1, m = 0, 365 - 306 = 59.
    const int m = month <= 2 ? month + 9 : month - 3;
    // 306: the days from March 1 of year 0 to January 1 of year 1.
    return qint64(365) * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1 - 306;
}

} // namespace

// The result is the day number times 86400 plus the time's seconds, so "2027-01-04 1:05 PM" is
// that date's day count times 86400 plus 47100.
std::optional<qint64> ParseListDate(QStringView value)
{
    // The normalisation's replacements are done by the tokeniser (dots inside
    // "P.M." are skipped; "04JAN2027" splits at the letters), so no copy is made.
    std::array<DateToken, kMaxDateTokens> tokens;
    int count = 0;
    if (!tokenise(value, tokens, count) || count == 0)
        return std::nullopt;
    // A time alone: the day the scale starts.
    if (count >= 2 && tokens[1].kind == DateToken::Colon) {
        const qint64 seconds = timeSeconds(tokens, 0, count);
        return seconds < 0 ? std::nullopt : std::optional<qint64>(seconds);
    }
    // A date needs at least three tokens, so "JAN 2027" is rejected.
    if (count < 3)
        return std::nullopt;
    const DateToken &a = tokens[0];
    const DateToken &b = tokens[1];
    const DateToken &c = tokens[2];
    qint64 day = -1;
    // A four-digit first number is read as year, month, day, with the month as a number or a word,
    // so "2027-JAN-04" and "2027-01-04" give the same day.
    if (a.kind == DateToken::Number && a.digits == 4) {
        const int month = isMonthWord(b) ? b.value : smallNumber(b);
        day = dayNumber(a.value, month, smallNumber(c));
    } else if (isMonthWord(b)) {
        day = dayNumber(fullYear(c), b.value, smallNumber(a));
    } else if (isMonthWord(a)) {
        day = dayNumber(fullYear(c), a.value, smallNumber(b));
    } else {
        // Month first, as the host writes it; day first when that is no valid date.
        day = dayNumber(fullYear(c), smallNumber(a), smallNumber(b));
        if (day < 0)
            day = dayNumber(fullYear(c), smallNumber(b), smallNumber(a));
    }
    if (day < 0)
        return std::nullopt;
    // Tokens after the third must form exactly a time, or the whole value is rejected.
    const qint64 seconds = timeSeconds(tokens, 3, count);
    if (seconds < 0)
        return std::nullopt;
    return day * 86400 + seconds;
}

std::optional<double> ParseListNumber(QStringView value)
{
    value = value.trimmed();
    bool negative = false;
    // "(1,234.50)" becomes 1234.5 negated, and "12-" becomes -12.
    if (value.size() >= 2 && value.front() == u'(' && value.back() == u')') {
        negative = true;
        value = value.sliced(1, value.size() - 2).trimmed();
    } else if (value.size() >= 2 && value.back() == u'-') {
        negative = true;
        value = value.chopped(1).trimmed();
    }
    std::array<char, 64> buffer;
    qsizetype length = 0;
    bool digits = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value.at(i).unicode();
        // A comma is dropped when some digit came earlier and a digit follows right after it:
        // "1,234" passes, while ",5", "1," and "1,,2" are rejected.
        if (u == u',') {
            // Grouping only between digits.
            if (!digits || i + 1 >= value.size() || !isAsciiDigit(value.at(i + 1)))
                return std::nullopt;
            continue;
        }
        // Non-ASCII characters, more than 64 kept characters and any letter but e or E reject the
        // value.
        if (u > 0x7f || length == qsizetype(buffer.size()))
            return std::nullopt;
        if (isAsciiDigit(QChar(u)))
            digits = true;
        else if (u != u'.' && u != u'+' && u != u'-' && u != u'e' && u != u'E')
            return std::nullopt;
        // Signs, dots and exponent marks are only collected here; from_chars below checks where
        // they stand.
        buffer[length++] = char(u);
    }
    if (!digits)
        return std::nullopt;
    const char *first = buffer.data();
    const char *last = buffer.data() + length;
    // from_chars takes no "+".
    if (first != last && *first == '+')
        ++first;
    double number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // Text left unparsed ("1.2.3", "1e") or a result out of range ("1e999") rejects the value.
    if (error != std::errc() || end != last || !std::isfinite(number))
        return std::nullopt;
    return negative ? -number : number;
}

std::optional<double> ParseListAmount(QStringView value)
{
    // "12.50/USD" parses "12.50", a value without "/" is parsed whole, and "1/2/3" parses "1/2",
    // which is rejected.
    const qsizetype slash = value.lastIndexOf(u'/');
    return ParseListNumber(slash < 0 ? value : value.first(slash));
}

SortValue ReadSortValue(QStringView value, SortType type)
{
    // Blank values are Empty for every type; a Text type leaves number unset, so every non-blank
    // value reads as Bad.
    if (value.trimmed().isEmpty())
        return {};
    std::optional<double> number;
    switch (type) {
    case SortType::Date:
        if (const std::optional<qint64> seconds = ParseListDate(value))
            number = double(*seconds);
        break;
    case SortType::Number:
        number = ParseListNumber(value);
        break;
    case SortType::Amount:
        number = ParseListAmount(value);
        break;
    case SortType::Text:
        break;
    }
    return number ? SortValue{SortValue::Valid, *number} : SortValue{SortValue::Bad, 0};
}

namespace {

// Ascending ranks Empty 0, Valid 1, Bad 2; descending ranks Valid 0, Bad 1, Empty 2.
int rank(SortValue::Kind kind, bool descending)
{
    if (!descending)
        return kind == SortValue::Empty ? 0 : kind == SortValue::Valid ? 1 : 2;
    return kind == SortValue::Valid ? 0 : kind == SortValue::Bad ? 1 : 2;
}

} // namespace

int CompareSortValues(const SortValue &a, const SortValue &b, bool descending)
{
    const int ra = rank(a.kind, descending);
    const int rb = rank(b.kind, descending);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // Two values of the same non-valid kind compare equal, leaving their order to the caller's
    // load-position tie-break.
    if (a.kind != SortValue::Valid || a.number == b.number)
        return 0;
    const int c = a.number < b.number ? -1 : 1;
    // Only the numeric order flips when descending; the ranks already give the descending layout
    // of the kinds.
    return descending ? -c : c;
}

namespace {

// Cancellation and progress are checked once every 65536 rows: at rows 0, 65536, 131072 and so on.
constexpr qsizetype kProgressStep = 65536;

// A text key: the first eight code units of the folded field as two numbers
// (most rows differ there), then the field itself for ties.
struct TextKey
{
    quint64 high = 0;
    quint64 low = 0;
    qint32 pos = 0;   // load position
    qint32 start = 0; // the field within the row string
    qint32 length = 0;
};

TextKey textKey(const QString &row, int field, qint32 pos)
{
    const QStringView value = RowField(row, field);
    TextKey key;
    key.pos = pos;
    // The field's offset in the row lets the sort slice the full text again for ties; an empty
    // field stores 0.
    key.start = value.isEmpty() ? 0 : qint32(value.data() - row.constData());
    key.length = qint32(value.size());
    // Each of the first eight folded code units takes 16 bits, most significant first, with 0 past
    // the field's end: "Ab" packs high as 0x0061006200000000, which sorts below "abc", whose third
    // unit is not 0.
    for (qsizetype i = 0; i < 8; ++i) {
        const quint64 unit = i < value.size() ? value.at(i).toCaseFolded().unicode() : 0;
        if (i < 4)
            key.high |= unit << (48 - 16 * i);
        else
            key.low |= unit << (48 - 16 * (i - 4));
    }
    return key;
}

struct TypedKey
{
    double number = 0;
    qint32 pos = 0;
    SortValue::Kind kind = SortValue::Empty;
};

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Builds one key per row, reporting 0..60 percent on the way; false when cancelled.
template <typename Key, typename Make>
bool buildKeys(const QList<QString> &rows, std::vector<Key> &keys, Make make, const std::atomic<bool> *cancel,
               const SortProgress &progress)
{
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // With 200000 rows, progress is reported at rows 0, 65536 and 131072 as 0, 19 and 39
        // percent.
        if (i % kProgressStep == 0) {
            if (cancelled(cancel))
                return false;
            if (progress)
                progress(int(i * 60 / rows.size()));
        }
        keys.push_back(make(rows.at(i), qint32(i)));
    }
    return true;
}

template <typename Key>
QList<qint32> orderOf(const std::vector<Key> &keys)
{
    QList<qint32> order;
    order.reserve(qsizetype(keys.size()));
    for (const Key &k : keys)
        order.append(k.pos);
    return order;
}

} // namespace

QList<qint32> SortedOrder(const QList<QString> &rows, int field, SortType type, bool descending,
                          const std::atomic<bool> *cancel, const SortProgress &progress)
{
    QList<qint32> order;
    // Text columns are not read through ReadSortValue; they compare by case-folded text.
    if (type == SortType::Text) {
        std::vector<TextKey> keys;
        if (!buildKeys(
                rows, keys, [field](const QString &row, qint32 pos) { return textKey(row, field, pos); },
                cancel, progress))
            return {};
        const auto fieldOf = [&rows](const TextKey &k) {
            return QStringView(rows.at(k.pos)).sliced(k.start, k.length);
        };
        // Equal texts keep their load order either way, so the sort is stable
        // without a stable algorithm.
        std::sort(keys.begin(), keys.end(), [&](const TextKey &a, const TextKey &b) {
            int c = a.high != b.high ? (a.high < b.high ? -1 : 1)
                    : a.low != b.low ? (a.low < b.low ? -1 : 1)
                                     : 0;
            // The full fields are compared only when one is longer than eight units; otherwise the
            // packed units already hold both fields whole.
            if (c == 0 && (a.length > 8 || b.length > 8))
                c = fieldOf(a).compare(fieldOf(b), Qt::CaseInsensitive);
            if (c == 0)
                return a.pos < b.pos;
            return descending ? c > 0 : c < 0;
        });
        // A cancel set during std::sort is seen only here, once the sort has finished.
        if (cancelled(cancel))
            return {};
        order = orderOf(keys);
    } else {
        std::vector<TypedKey> keys;
        if (!buildKeys(
                rows, keys,
                [field, type](const QString &row, qint32 pos) {
                    const SortValue v = ReadSortValue(RowField(row, field), type);
                    return TypedKey{v.number, pos, v.kind};
                },
                cancel, progress))
            return {};
        // Keys order by CompareSortValues, then by load position, so equal numbers and same-kind
        // empty or bad values keep their load order.
        std::sort(keys.begin(), keys.end(), [descending](const TypedKey &a, const TypedKey &b) {
            const int c = CompareSortValues({a.kind, a.number}, {b.kind, b.number}, descending);
            return c != 0 ? c < 0 : a.pos < b.pos;
        });
        if (cancelled(cancel))
            return {};
        order = orderOf(keys);
    }
    if (progress)
        progress(100);
    return order;
}

} // namespace qc
