// Parsing must never crash or hang, the row count must be the rows there are,
// and every row must be empty or begin with the field separator.
#include "reports/ReportRequests.h"
#include "reports/ReportResponse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qc::ReportCollection report;
    qc::ParseReportResponse(text, report);
    if (report.value(QStringLiteral("NUMBEROFROWS")) != QString::number(report.rowCount()))
        std::abort();
    for (const QString &row : report.rows()) {
        if (!row.isEmpty() && row.front() != QChar(0x81))
            std::abort();
    }
    const QStringList echo = qc::ParseCommandEcho(report.value(QStringLiteral("COMMANDSTRING")));
    if (!echo.isEmpty() && echo.size() != 6)
        std::abort();

    // The operations on what the parser gave.
    const QList<int> columns = {1, 3, -1};
    const qc::ReportCollection dropped = qc::DropColumns(report, report.rowCount(), columns);
    const qc::ReportCollection kept =
        qc::FilterRows(report, report.rowCount(), columns, {QStringLiteral("a"), QString()}, true, false);
    if (dropped.rowCount() != report.rowCount() || kept.rowCount() > report.rowCount())
        std::abort();
    qc::ReportCollection merged = kept;
    qc::MergeMoreRows(merged, report);
    if (merged.numberOfRows() != kept.rowCount() + report.rowCount())
        std::abort();
    qc::ColumnFormatOf(report, QStringLiteral("key"));
    if (report.rowCount() > 0)
        qc::BuildDoubleClickAction(report.row(1), QStringLiteral("ITEM"), 0, 1);

    // Replacing with a text that makes new occurrences must still end.
    QString copy = text.left(256);
    int count = 0;
    qc::ReplaceAll(copy, QStringLiteral("\",\""), QStringLiteral("\""), count);
    return 0;
}
