// Splitting must never crash, and the items with their separators must give
// back the text (less at most one trailing separator).
#include "lists/ListRoutines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList items = qc::SplitList(text);
    qc::HeaderColumns(text);
    qc::ParsePairs(text);

    if (text.isEmpty() || text.front().isSurrogate())
        return 0;
    const bool letterLed = qc::IsLetterOrMarker(text.front());
    const QString separator = letterLed ? QStringLiteral("|") : text.left(1);
    const QString rebuilt = (letterLed ? QString() : separator) + items.join(separator);
    if (!text.startsWith(rebuilt))
        std::abort();
    const QString rest = text.mid(rebuilt.size());
    if (!(rest.isEmpty() || rest == separator))
        std::abort();
    return 0;
}
