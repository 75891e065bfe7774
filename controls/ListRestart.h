#pragma once

#include "reports/ReportCollection.h"

#include <QString>
#include <QStringList>

namespace qc {

// What the restart dialog shows and gives back: labels from the report's
// STARTLABELS ("|"-list, at most three), values from its STARTPARMS (the
// parser's "|v2 |v3 |v4 |", trimmed), or from the list's parameters when the report
// has none. A value holds at most kMaxLength characters.
struct RestartFields
{
    static constexpr int kMaxLength = 36;

    QStringList labels; // 0 to 3
    QStringList values; // 1 to 3

    static RestartFields fromReport(const ReportCollection *report, const QString &p2, const QString &p3,
                                    const QString &p4);
    // A typed value as a parameter: cut to kMaxLength, and "|" or the field
    // separator (which would add a field to the report command) made blanks.
    static QString parameter(const QString &typed);
};

} // namespace qc
