// Decoding must never crash, and a body can add fields only through its own
// "&" and "=": escaped bytes never become separators.
#include "dyncall/PostDataCopy.h"
#include "postdata/PostDataDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte times four is the length handed to the copy, so a first byte of 10 passes 40
    // and empty input passes 0; whatever is copied, the count must be non-negative and equal the
    // bytes held.
    const zek::PostDataCopy copy = zek::copyPostBytes(bytes, size > 0 ? qsizetype(data[0]) * 4 : 0);
    if (copy.count < 0 || copy.data.size() != copy.count)
        std::abort();

    QString body = QString::fromLatin1(bytes);
    QString action;
    const QString submit = qc::DecodePostData(body, action);
    if (!submit.startsWith(qc::kFieldSeparator) || !submit.endsWith(qc::kFieldSeparator))
        std::abort();
    // Counted on the body as DecodePostData left it: "a=1&b=2" holds three splitters, so the
    // submit text must hold four or five separators.
    const qsizetype splitters = body.count(QLatin1Char('&')) + body.count(QLatin1Char('='));
    const qsizetype separators = submit.count(qc::kFieldSeparator);
    if (separators != splitters + 1 && separators != splitters + 2)
        std::abort();
    qc::UrlDecodeFields(QString::fromUtf8(bytes));
    return 0;
}
