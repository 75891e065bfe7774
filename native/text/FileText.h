#pragma once

#include <QByteArray>
#include <QString>

namespace zek {

// How a text file's bytes were laid out, so that a rewrite keeps them.
struct TextLayout
{
    bool utf8Bom = false;
    bool crlf = false;
    bool legacy = false; // not valid UTF-8: read as Windows-1252
};

// Decodes a file the program reads: UTF-8 (a byte-order mark is skipped), or,
// when the bytes are not valid UTF-8, Windows-1252, where 0x81 (the field
// separator of older installations) becomes U+0081.
QString decodeFileText(const QByteArray &bytes, TextLayout *layout = nullptr);

// Windows-1252 to Unicode; the five unassigned bytes map to the C1 control of
// the same number, as the platform did.
QString decodeWindows1252(const QByteArray &bytes);

// UTF-8 bytes cut to at most maxBytes without splitting a character.
QByteArray utf8Prefix(const QString &text, qsizetype maxBytes);

} // namespace zek
