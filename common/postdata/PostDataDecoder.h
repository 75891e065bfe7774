#pragma once

#include <QChar>
#include <QString>

namespace qc {

// The field separator of host command and submit texts.
inline constexpr QChar kFieldSeparator = QChar(0x81);

// Turns a URL-encoded form post body into a submit string.
//
// Body grammar (application/x-www-form-urlencoded):
//   body   = pair *( "&" pair )
//   pair   = name "=" value
//   name, value: characters, "+" for a space, "%" HEX HEX for one byte
// The submit button's pair names the action: "@ACTION%3D" action "=" caption
// (the browser may also post the "@" as "%40"). It counts only where a name
// begins (at the start or after "&"), never inside a value.
//
// Submit string: separator, then each name and value followed by a separator.
// Escaped bytes are read as UTF-8 (Windows-1252 when they are not valid UTF-8).
// A "%" not followed by two hex digits stays as it is. A separator character
// that arrives inside a name or value is dropped, so a value can never add a
// field.
//
// text: the action pair is removed from it. pendingAction: the decoded action,
// left unchanged when the body names none.
QString DecodePostData(QString &text, QString &pendingAction);

// Decodes one value by the same rules ("&" and "=" still become separators),
// without a leading or closing separator.
QString UrlDecodeFields(const QString &text);

} // namespace qc
