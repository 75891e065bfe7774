/*
 * Keeps only the ASCII digits of typed text for the setup dialog's port and weight fields; a port
 * keeps at most five and is checked against 65535.
 */
#include "PortText.h"

namespace qcws {

namespace {

QString asciiDigits(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

} // namespace

FieldText acceptPortText(const QString &typed)
{
    FieldText result{asciiDigits(typed).left(5), Outcome::nothing()};
    // Example: "70000" is over 65535, so it is cut to "7000" and carries the port-too-large
    // refusal.
    if (result.text.size() == 5 && result.text.toInt() > 65535) {
        result.text.truncate(4);
        result.outcome =
            Outcome::refused(ConnectionMessages::kPortTooLarge, ConnectionMessages::kPortTooLargeTitle);
    }
    return result;
}

QString acceptWeightText(const QString &typed)
{
    return asciiDigits(typed);
}

} // namespace qcws
