#pragma once

#include <QByteArray>
#include <QString>

namespace zek {

// Texts crossing the C exports: UTF-8 in, and out texts replaced by a copy the
// caller frees with ZekFreeText (the old one is freed; failures leave it).
QString exportText(const char *s);
void replaceBytes(char **out, const QByteArray &bytes);
void replaceText(char **out, const QString &value);

} // namespace zek
