#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Text rules of the report list that need no window: bracket templates, list
// files and their metadata, LINEDATA, the "|" pieces of a report name.
namespace qc {

// Replaces every "[name]", brackets included, by valueOf(name). A "[" without
// "]" takes the rest of the template as the name.
QString ExpandBrackets(const QString &templ, const std::function<QString(const QString &name)> &valueOf);

// QuorBrowse_Report: "report|p2|p3|p4" -> the four values, missing ones empty.
struct ReportPieces
{
    QString report, p2, p3, p4;
};
ReportPieces SplitReportValue(const QString &value);

// A list file: "#" lines skipped, the first other line the header, every further
// line one row (separator-led list). Rows come back as row strings with the
// list's own separator replaced by the field separator.
struct ListFile
{
    QString header;
    QStringList rows;
};
std::optional<ListFile> ReadListFile(const QString &path);
// A list line (separator-led, or "|"-separated when it begins with a letter) as a row string.
QString ListLineToRow(const QString &line);

// A metadata file: the first line names the fields ("Name", "Width", "Icon",
// "Display"); each further line defines one column.
struct MetaColumn
{
    QString name;
    int width = 0;
    QString icon;
    bool display = false;
};
std::optional<QList<MetaColumn>> ReadMetadataFile(const QString &path);

// "N^data": data cut into rows of N values at its last character. Nothing when
// N is not a whole number above 0.
QStringList SplitLineData(const QString &value);

} // namespace qc
