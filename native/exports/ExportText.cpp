/*
 * Reads C texts as UTF-8 and returns results as malloc'd zero-terminated copies that replace the
 * caller's previous text.
 */
#include "exports/ExportText.h"

#include <cstdlib>
#include <cstring>

namespace zek {

QString exportText(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

void replaceBytes(char **out, const QByteArray &bytes)
{
    if (!out)
        return;
    char *copy = static_cast<char *>(std::malloc(static_cast<size_t>(bytes.size()) + 1));
    if (!copy)
        return;
    // This copies size + 1 bytes to include the zero that QByteArray keeps after its data.
    std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    std::free(*out);
    *out = copy;
}

void replaceText(char **out, const QString &value)
{
    replaceBytes(out, value.toUtf8());
}

} // namespace zek
