#pragma once

#include <QString>
#include <QStringList>

namespace qc::test {

inline const QChar X(0x81);

// A separator-led list: each value preceded by sep.
inline QString led(const QStringList &values, QChar sep = X)
{
    QString text;
    for (const QString &v : values)
        text += sep + v;
    return text;
}

// A whole response: echo, labels, defaults, properties, columns and two rows.
inline constexpr const char *kSampleResponse =
    "GQUA response\n"
    "AC\"GQUA\",\"SALES/BYREGION\",\"NORTH\",\"2026\",\"Q1\"\n"
    "PR\"Region\",\"Year\",\"Quarter\"\n"
    "PV\"SOUTH\",\"2025\",\"Q4\"\n"
    "SP\"x\",\"y\",\"Sales by region\",\"All sales\",\"a\",\"b\",\"c\",\"BTNSPRINT\"\n"
    "FD\"U1|Region|10|L|0|X(10)\",\"U2|Amount|8|R|0|9(8)|<hide>\",\"U3|key|5|C|1|X\"\n"
    "01\"North\",\"1,200\",\"K1\"\n"
    "01\"S\xC3\xBC"
    "d\",\"900\",\"K2\"\n"
    "SK\"NEXT123\"\n";

} // namespace qc::test
