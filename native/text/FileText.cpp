/*
 * Turns file bytes into text and measures UTF-8 output. decodeFileText tries UTF-8 first and falls
 * back to decodeWindows1252 for the whole file, reporting byte-order mark, line ending and
 * fallback in a TextLayout. utf8Prefix cuts text to a byte budget on a character boundary.
 */
#include "FileText.h"

#include <QStringDecoder>

namespace zek {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the unassigned bytes.
constexpr char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Below 0x80 and from 0xA0 up, Windows-1252 bytes equal their Unicode code points, so only
        // 0x80..0x9F goes through the table.
        if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0)
            out.append(QChar(kHighControls[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

QString decodeFileText(const QByteArray &bytes, TextLayout *layout)
{
    TextLayout found;
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        found.utf8Bom = true;
        view = view.sliced(3);
    }
    const qsizetype nl = view.indexOf('\n');
    // nl > 0 keeps the CR test inside the bytes; only the first LF decides.
    found.crlf = nl > 0 && view.at(nl - 1) == '\r';

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    // One invalid sequence anywhere makes the whole file be read as Windows-1252, so no file is
    // decoded half one way and half the other.
    if (utf8.hasError()) {
        found.legacy = true;
        text = decodeWindows1252(view.toByteArray());
    }
    if (layout)
        *layout = found;
    return text;
}

QByteArray utf8Prefix(const QString &text, qsizetype maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype cut = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

} // namespace zek
