#pragma once

#include <QString>

namespace qccomm {

inline constexpr QLatin1StringView kMaskedValue{"*****"};

// Replaces the value of every secret field ("@PASSWORD", and "f6p1", the older
// sign-on password field) in a command or submit text by kMaskedValue. A field
// name counts when it stands alone between separators (or after "&" or at the
// start); its value runs from the character after the name to the next
// occurrence of that character ("=" values end at the next "&" or the text's
// own first character).
QString maskSecrets(const QString &text);

} // namespace qccomm
