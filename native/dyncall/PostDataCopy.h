#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

namespace zek {

// The post body the browser hands over, copied as a zero-terminated text.
struct PostDataCopy
{
    // The copied bytes: everything after the first zero byte is zero.
    QByteArray data;
    // Bytes counted, which may exceed the text when the body holds a zero byte.
    qsizetype count = 0;
    // The post data was not a byte array: data holds the diagnostic text and
    // count is 0, so the diagnostic is never taken for a body.
    bool unsupported = false;
};

// Copies at most size - 1 bytes of bytes; a negative size takes the whole body.
PostDataCopy copyPostBytes(QByteArrayView bytes, qsizetype size);

// The diagnostic for post data that are not a byte array.
PostDataCopy unsupportedPostData(int typeNumber);

// postData: a QByteArray, or invalid for no post data (count 0). Any other
// type is unsupported and reported with its meta type id.
PostDataCopy parsePostData(const QVariant &postData, qsizetype size);

} // namespace zek
