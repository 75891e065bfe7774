#pragma once

#include <QByteArrayView>

namespace qcproto {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);

} // namespace qcproto
