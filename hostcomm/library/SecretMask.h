#pragma once

#include <QString>
#include <QStringList>

namespace qccomm {

inline constexpr QLatin1StringView kMaskedValue{"*****"};

// Replaces secret values in a text for the trace by kMaskedValue. Fields are
// read by the text's own grammar, never by a name found inside other text:
//   list     the first character separates the items (a letter, "?" or "$"
//            first: "|" separates); the item after an item that is a secret
//            field name ("@PASSWORD", "f6p1", the older sign-on password
//            field) is masked. Character 129 and 127 separate wherever they
//            occur, as in host command and submit texts.
//   pairs    name "=" value, joined by "&" (a post body): the value of a
//            secret name, also written "%40PASSWORD", is masked up to the
//            next "&".
// knownSecrets: values that are secret wherever they stand (a password put
// into a command parameter): every field holding one is masked whole.
QString maskSecrets(const QString &text, const QStringList &knownSecrets = {});

} // namespace qccomm
