#pragma once

#include "ConnectionMessages.h"

#include <QString>

namespace qcws {

// What the setup dialog's port and weight fields keep of typed text.
struct FieldText
{
    QString text;
    Outcome outcome; // the message to show, if any
};

// Digits only (ASCII), at most five; five digits that make 65536 or more show
// the port limit message and are cut to the first four.
FieldText acceptPortText(const QString &typed);
// Digits only.
QString acceptWeightText(const QString &typed);

} // namespace qcws
