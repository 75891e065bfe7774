/*
 * Turns a browser post body into a size-capped copy in which every byte after the first zero is
 * zero. Data that is not a byte array becomes a diagnostic copy instead.
 */
#include "dyncall/PostDataCopy.h"

#include <QLoggingCategory>

#include <cstring>

namespace zek {

namespace {

// Bodies carry operator input and passwords: only their size is logged.
Q_LOGGING_CATEGORY(lcPostData, "zek.postdata")

} // namespace

PostDataCopy copyPostBytes(QByteArrayView bytes, qsizetype size)
{
    PostDataCopy copy;
    // size counts a closing zero: size 5 on a 10-byte body gives count 4, size 0 or 1 gives 0, and
    // a negative size keeps all 10.
    copy.count = size < 0 ? bytes.size() : std::max<qsizetype>(0, std::min(bytes.size(), size - 1));
    copy.data = QByteArray(copy.count, '\0');
    if (copy.count > 0) {
        const void *zero = std::memchr(bytes.data(), 0, size_t(copy.count));
        const qsizetype text = zero ? static_cast<const char *>(zero) - bytes.data() : copy.count;
        // Only the bytes before the first zero are copied. The body a, b, zero, c, d with size -1
        // gives count 5 and data a, b followed by three zero bytes.
        std::memcpy(copy.data.data(), bytes.data(), size_t(text));
    }
    qCDebug(lcPostData) << "post data:" << copy.count << "bytes";
    return copy;
}

PostDataCopy unsupportedPostData(int typeNumber)
{
    PostDataCopy copy;
    copy.data = "ERRLOG: parsePostData - Unsupported Variant Type = " + QByteArray::number(typeNumber);
    copy.unsupported = true;
    return copy;
}

PostDataCopy parsePostData(const QVariant &postData, qsizetype size)
{
    if (!postData.isValid())
        return {};
    if (postData.typeId() != QMetaType::QByteArray)
        return unsupportedPostData(postData.typeId());
    const QByteArray bytes = postData.toByteArray();
    return copyPostBytes(bytes, size);
}

} // namespace zek
