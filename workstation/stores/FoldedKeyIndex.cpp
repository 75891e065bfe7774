/*
 * Implements FoldedKey. Each key hashes its case-folded code points once, when it is built: A to Z
 * are shifted to lower case, and other characters go through Unicode case folding. Because of
 * this, a key held as UTF-16 text and the same ASCII key held as bytes get the same hash. Equality
 * checks the hashes first. When both keys are ASCII, it then folds unit by unit without decoding;
 * otherwise it falls back to a case-insensitive QString comparison.
 */
#include "FoldedKeyIndex.h"

#include <QChar>
#include <algorithm>

namespace qcws {

namespace {

// Hashes the folded code points one by one (FNV-1a, then mixed), so that a
// key hashes the same whether it is held as bytes or as UTF-16.
class FoldedHasher
{
public:
    void add(char32_t c) { m_hash = (m_hash ^ c) * 0x100000001b3ULL; }
    size_t finish() const
    {
        quint64 h = m_hash;
        // The final shifts and multiply mix the high bits into the low ones, which a power-of-two
        // table mask would otherwise ignore.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return size_t(h);
    }

private:
    quint64 m_hash = 0xcbf29ce484222325ULL;
};

constexpr char32_t asciiFolded(char32_t c)
{
    // Example: 'Q' (0x51) becomes 0x71, 'q'; every other value passes unchanged.
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

size_t foldedTextHash(const QString &t, bool &ascii)
{
    FoldedHasher hasher;
    ascii = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t.at(i).unicode();
        if (c < 0x80) {
            c = asciiFolded(c);
        } else {
            ascii = false;
            // A valid surrogate pair is folded as one code point; a lone surrogate is folded as it
            // stands.
            if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), t.at(++i).unicode());
            c = QChar::toCaseFolded(c);
        }
        hasher.add(c);
    }
    return hasher.finish();
}

// The same hash for ASCII bytes.
size_t foldedAsciiHash(QByteArrayView t)
{
    FoldedHasher hasher;
    for (const char c : t)
        hasher.add(asciiFolded(char32_t(uchar(c))));
    return hasher.finish();
}

char32_t unitOf(QChar c)
{
    return c.unicode();
}

char32_t unitOf(char c)
{
    return uchar(c);
}

// For keys of ASCII text only, held as bytes or as UTF-16.
template <typename A, typename B>
bool equalAsciiFolded(A a, B b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiFolded(unitOf(a[i])) != asciiFolded(unitOf(b[i])))
            return false;
    }
    return true;
}

} // namespace

FoldedKey::FoldedKey(QString text) : m_text(std::move(text)), m_hash(foldedTextHash(m_text, m_isAscii)) {}

// A null view becomes an empty literal, so a non-null m_ascii.data() marks every byte-held key,
// even an empty one.
FoldedKey::FoldedKey(QByteArrayView asciiKey)
    : m_ascii(asciiKey.data() ? asciiKey : QByteArrayView("")), m_isAscii(true),
      m_hash(foldedAsciiHash(asciiKey))
{
}

bool operator==(const FoldedKey &a, const FoldedKey &b)
{
    if (a.m_hash != b.m_hash)
        return false;
    if (a.m_isAscii && b.m_isAscii) {
        const bool bytesA = a.m_ascii.data() != nullptr;
        const bool bytesB = b.m_ascii.data() != nullptr;
        if (bytesA && bytesB)
            return equalAsciiFolded(a.m_ascii, b.m_ascii);
        if (bytesA)
            return equalAsciiFolded(a.m_ascii, QStringView(b.m_text));
        if (bytesB)
            return equalAsciiFolded(QStringView(a.m_text), b.m_ascii);
        return equalAsciiFolded(QStringView(a.m_text), QStringView(b.m_text));
    }
    // Reached when either key has a non-ASCII character; text() turns held bytes into a QString
    // through Latin-1.
    return a.text().compare(b.text(), Qt::CaseInsensitive) == 0;
}

} // namespace qcws
