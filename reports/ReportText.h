#pragma once

#include <QChar>
#include <QStringView>

// Small text facts the report files share.
namespace qc {

// Leads every row string and separates its fields.
inline constexpr QChar kReportFieldSeparator = QChar(0x81);

// One or more ASCII digits and nothing else.
inline bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace qc
