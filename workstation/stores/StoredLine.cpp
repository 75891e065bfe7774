/*
 * Picks apart a record line in the store's form without copying. body() strips the leading
 * separator pair and any trailing one, firstValue() and lastValue() find the nearest pair from
 * either end, and text() decodes a piece while keeping leading byte-order marks.
 */
#include "StoredLine.h"

#include <cstring>

namespace qcws::StoredLine {

namespace {

bool endsWithSep(QByteArrayView text)
{
    return text.size() >= 2 && text.at(text.size() - 2) == kSep0 && text.at(text.size() - 1) == kSep1;
}

} // namespace

bool isStoredForm(QByteArrayView line)
{
    // A single CR anywhere means the line is taken apart and written anew, not treated as stored
    // form.
    return line.size() > 2 && line.at(0) == kSep0 && line.at(1) == kSep1 &&
           std::memchr(line.data(), '\r', size_t(line.size())) == nullptr;
}

QByteArrayView body(QByteArrayView line)
{
    QByteArrayView b = line.sliced(2);
    if (endsWithSep(b))
        b.chop(2);
    return b;
}

QByteArrayView firstValue(QByteArrayView line)
{
    const QByteArrayView b = body(line);
    // 0xC2 only ever starts a character in valid UTF-8, so the pair is always a separator.
    const char *p = b.data();
    const char *end = p + b.size();
    while ((p = static_cast<const char *>(std::memchr(p, kSep0, size_t(end - p)))) != nullptr) {
        if (p + 1 < end && p[1] == kSep1)
            return b.first(p - b.data());
        ++p;
    }
    return b;
}

QString text(QByteArrayView utf8)
{
    constexpr QByteArrayView kBom("\xEF\xBB\xBF");
    QString marks;
    // Each leading EF BB BF becomes U+FEFF, since QString::fromUtf8 would drop the first one as a
    // mark.
    while (utf8.startsWith(kBom)) {
        marks += QChar(0xFEFF);
        utf8 = utf8.sliced(kBom.size());
    }
    return marks.isEmpty() ? QString::fromUtf8(utf8) : marks + QString::fromUtf8(utf8);
}

QByteArrayView lastValue(QByteArrayView line)
{
    const QByteArrayView b = body(line);
    // Example: for the body "a", C2 81, "b", the pair ends at i 2, so the result is "b"; i stops
    // at 1, so a pair at the start still counts.
    for (qsizetype i = b.size() - 1; i > 0; --i) {
        if (b.at(i) == kSep1 && b.at(i - 1) == kSep0)
            return b.sliced(i + 1);
    }
    return b;
}

} // namespace qcws::StoredLine
