// Report response parsing: a generated response of 100 000 rows and 20 columns
// parsed into a report collection, beside a plain scan of the same text for its
// line and field separators (the floor). CPU time, best of several rounds.
//
//   report_parse_bench [rows] [rounds]
#include "CpuTime.h"
#include "reports/ReportResponse.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kColumns = 20;

// Every tenth row has a comma inside quotes and a continuation line.
QString response(int rows)
{
    QString text =
        QStringLiteral("GQUA response\n"
                       "AC\"GQUA\",\"SALES/BYREGION\",\"NORTH\",\"2026\",\"Q1\"\n"
                       "PR\"Region\",\"Year\",\"Quarter\"\n"
                       "PV\"SOUTH\",\"2025\",\"Q4\"\n"
                       "SP\"x\",\"y\",\"Sales by region\",\"All sales\",\"a\",\"b\",\"c\",\"BTNSPRINT\"\n"
                       "FD");
    for (int c = 1; c <= kColumns; ++c)
        text += QStringLiteral("%1\"U%2|Column %2|10|L|0|X(10)\"").arg(c > 1 ? "," : "").arg(c);
    text += u'\n';
    for (int r = 1; r <= rows; ++r) {
        text += QStringLiteral("01");
        for (int c = 1; c <= kColumns; ++c) {
            if (c > 1)
                text += u',';
            if (r % 10 == 0 && c == 3)
                text += QStringLiteral("\"Smith, J\"");
            else
                text += u'"' + QString::number(r * 31 + c) + QStringLiteral("-val") + u'"';
        }
        if (r % 10 == 0)
            text += QStringLiteral("\n02\"more\",\"text\"");
        text += u'\n';
    }
    text += QStringLiteral("SK\"NEXT\"\n");
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString text = response(rows);
    const double megabytes = double(text.toUtf8().size()) / 1e6;

    qsizetype separators = 0;
    const double scan = best(rounds, [&] {
        separators = 0;
        const QChar *p = text.constData();
        const QChar *end = p + text.size();
        for (; p != end; ++p)
            separators += (p->unicode() == u'\n') | (p->unicode() == u',');
    });

    qsizetype parsedRows = 0;
    const double parse = best(rounds, [&] {
        qc::ReportCollection report;
        qc::ParseReportResponse(text, report);
        parsedRows = report.rowCount();
    });

    std::printf("report response: %d rows x %d columns, %.1f MB (UTF-8), %lld separators, %lld rows parsed\n",
                rows, kColumns, megabytes, static_cast<long long>(separators),
                static_cast<long long>(parsedRows));
    std::printf("  plain scan (floor): %8.1f ms  %8.1f MB/s\n", scan * 1e3, megabytes / scan);
    std::printf("  parse:              %8.1f ms  %8.1f MB/s\n", parse * 1e3, megabytes / parse);
    std::printf("  parse / scan: %.2fx (goal: within 4x)\n", parse / scan);
    return parsedRows == rows ? 0 : 1;
}
