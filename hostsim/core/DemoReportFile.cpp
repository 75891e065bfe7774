/*
 * Parses a report text file into a DemoReportFile and answers key lookups on its rows. parse reads
 * header lines up to a "rows:" line and treats every later line as a tab-separated row. It refuses
 * any text that the report response could not carry. read wraps parse with file access and puts
 * the path in front of the error. keyOf and rowOfKey share one key rule: the "key" column's value,
 * or the 1-based row number when there is no such column.
 */
#include "DemoReportFile.h"

#include <QFile>
#include <QSet>

namespace hostsim {
namespace {

bool fail(QString *error, int line, const QString &text)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(text);
    return false;
}

bool hasControl(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // C0 controls (tab included), DEL and C1 controls all count, and any one of them makes the
        // text unsendable.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

// What the report response can carry: no quote at a field boundary inside
// a value, nothing that would end a line or a record.
bool sendableValue(const QString &value)
{
    return !hasControl(value) && !value.contains(QLatin1StringView("\",")) &&
           !value.contains(QLatin1StringView(",\""));
}

bool sendableHeader(const QString &text)
{
    // Header texts may hold no quote at all, which is stricter than the rule for row values.
    return !hasControl(text) && !text.contains(u'"');
}

} // namespace

std::optional<DemoReportFile> DemoReportFile::parse(const QByteArray &text, QString *error)
{
    DemoReportFile report;
    QString filter;
    const QList<QByteArray> lines = text.split('\n');
    bool inRows = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        QString line = QString::fromUtf8(lines[i]);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // After "rows:" no line is a header again: blank lines are skipped, but a line starting
        // with "#" is read as a row, not a comment.
        if (inRows) {
            if (line.isEmpty())
                continue;
            const QStringList values = line.split(u'\t');
            // Every row needs exactly one value per column, so rows cannot come before columns;
            // with 3 columns, "a<TAB>b" fails as 2 values for 3 columns.
            if (values.size() != report.columns.size()) {
                fail(
                    error, number,
                    QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(report.columns.size()));
                return std::nullopt;
            }
            for (const QString &v : values) {
                if (!sendableValue(v)) {
                    fail(error, number, QStringLiteral("a value the response cannot carry: %1").arg(v));
                    return std::nullopt;
                }
            }
            report.rows.append(values);
            continue;
        }
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.trimmed() == QLatin1StringView("rows:")) {
            inRows = true;
            continue;
        }
        // Only the first colon splits, so "title: Q1: sales" gives the value "Q1: sales"; names
        // are case-sensitive, so "Title" is an unknown header.
        const qsizetype colon = line.indexOf(u':');
        const QString name = line.left(colon).trimmed();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (colon < 0 || !sendableHeader(value)) {
            fail(error, number, QStringLiteral("not a header line"));
            return std::nullopt;
        }
        if (name == QLatin1StringView("title")) {
            report.title = value;
        } else if (name == QLatin1StringView("description")) {
            report.description = value;
        } else if (name == QLatin1StringView("labels")) {
            report.labels = value.split(u'|');
        } else if (name == QLatin1StringView("defaults")) {
            report.defaults = value.split(u'|');
        } else if (name == QLatin1StringView("chunk")) {
            bool ok = false;
            // Zero, negatives and non-numbers are refused, so chunkRows stays 0 (the flow's
            // setting) only when no chunk line is given.
            report.chunkRows = value.toInt(&ok);
            if (!ok || report.chunkRows < 1) {
                fail(error, number, QStringLiteral("chunk is not a positive number"));
                return std::nullopt;
            }
        } else if (name == QLatin1StringView("filter")) {
            filter = value;
        } else if (name == QLatin1StringView("column")) {
            const QStringList parts = value.split(u'|');
            if (parts.size() < 6) {
                fail(error, number,
                     QStringLiteral("a column needs UDD, name, width, justification, newline, format"));
                return std::nullopt;
            }
            // If several columns are named key, the last one wins.
            if (parts[1].compare(QLatin1StringView("key"), Qt::CaseInsensitive) == 0)
                report.keyColumn = int(report.columns.size());
            // The filter is compared only with columns declared after the "filter:" line; a filter
            // naming an earlier column ends in the "no column to filter by" error.
            if (!filter.isEmpty() && parts[1].compare(filter, Qt::CaseInsensitive) == 0)
                report.filterColumn = int(report.columns.size());
            report.columns.append(value);
        } else {
            fail(error, number, QStringLiteral("unknown header \"%1\"").arg(name));
            return std::nullopt;
        }
    }
    if (!filter.isEmpty() && report.filterColumn < 0) {
        fail(error, 0, QStringLiteral("no column \"%1\" to filter by").arg(filter));
        return std::nullopt;
    }
    // At least one column is required, even for a report without rows.
    if (report.columns.isEmpty()) {
        fail(error, int(lines.size()), QStringLiteral("no columns"));
        return std::nullopt;
    }
    // Keys are checked once all rows are read; without a key column they are "1", "2", ... and
    // always pass.
    QSet<QString> keys;
    for (int row = 0; row < report.rows.size(); ++row) {
        const QString key = report.keyOf(row);
        if (key.isEmpty() || key.contains(u'|') || keys.contains(key)) {
            fail(error, 0,
                 QStringLiteral("row %1: its key \"%2\" is empty, holds \"|\" or is not unique")
                     .arg(row + 1)
                     .arg(key));
            return std::nullopt;
        }
        keys.insert(key);
    }
    return report;
}

std::optional<DemoReportFile> DemoReportFile::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Open failures leave only the system reason in *error; parse failures get the path prefixed.
    std::optional<DemoReportFile> report = parse(file.readAll(), error);
    if (!report && error)
        *error = path + u' ' + *error;
    return report;
}

QString DemoReportFile::keyOf(int row) const
{
    if (row < 0 || row >= rows.size())
        return {};
    // Example: with no key column, row index 4 has key "5".
    return keyColumn >= 0 ? rows[row][keyColumn] : QString::number(row + 1);
}

int DemoReportFile::rowOfKey(const QString &key) const
{
    // Linear scan returning the first row with that key; parse makes keys unique, so that row is
    // the only match.
    for (int row = 0; row < rows.size(); ++row) {
        if (keyOf(row) == key)
            return row;
    }
    return -1;
}

} // namespace hostsim
