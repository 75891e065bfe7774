/*
 * Answers an external task's report request with one chunk of a report file. parse recognises
 * three request forms: a more-rows message, an OFFSTACK command and a record whose action is GDOO.
 * answer maps the report name to a file stem and reads that .txt file below the demo folder. It
 * narrows the rows to one hierarchy level when the report has a filter column, then picks the
 * chunk from the start key. It returns a GQUALIST record built by responseText plus a status;
 * every failure becomes one status starting with "ERROR: ".
 */
#include "DemoReports.h"

#include "CommandText.h"
#include "HostSimLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace hostsim {
namespace {

const QLatin1StringView kOffstack("OFFSTACK:");
const QLatin1StringView kMoreRows("GQUAMESSAGE:ZRWR|XX|GQUA|");
// Upper bound on rows in one chunk, whatever the report or the flow asks for.
constexpr int kMaxChunkRows = 10000;

// An echoed value must not end its quotes early or break its line.
QString echoValue(QString value)
{
    // Double quotes become single quotes and control characters become spaces, so the echo cannot
    // close its quotes early or break the line.
    value.replace(u'"', u'\'');
    for (QChar &c : value) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = u' ';
    }
    return value;
}

QString quotedList(const QStringList &values)
{
    // Example: {"x","","y"} becomes "x","","y", outer quotes included.
    return u'"' + values.join(QLatin1StringView("\",\"")) + u'"';
}

// Always returns exactly size items: short lists are padded with empty strings and long ones are
// cut.
QStringList padded(QStringList values, qsizetype size)
{
    while (values.size() < size)
        values.append(QString());
    return values.mid(0, size);
}

HostAction taskStatus(const QString &text, const QString &taskId)
{
    return forTask(HostAction::status(text), taskId);
}

} // namespace

DemoReports::DemoReports(QString demoFolder, DemoReportSettings settings)
    : m_folder(std::move(demoFolder)), m_settings(std::move(settings))
{
}

QString DemoReports::fileStem(const QString &reportName)
{
    // Uses the part after the first slash, or the view before it when that part is blank, then
    // trims, upper-cases and drops one leading "@". For example, "sales/@q1" gives "Q1", "SALES/ "
    // gives "SALES", and "a b" gives "" because a space is not allowed.
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_-]{1,64}$"));
    const qsizetype slash = reportName.indexOf(u'/');
    QString stem = slash < 0 ? reportName : reportName.mid(slash + 1);
    if (stem.trimmed().isEmpty())
        stem = reportName.left(slash);
    stem = stem.trimmed().toUpper();
    if (stem.startsWith(u'@'))
        stem.remove(0, 1);
    return plain.match(stem).hasMatch() ? stem : QString();
}

std::optional<DemoReports::Request> DemoReports::parse(const QString &text, QString *error) const
{
    const auto known = [&](const QString &command) {
        return m_settings.commands.contains(command, Qt::CaseInsensitive);
    };
    const auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Request request;
    if (text.startsWith(kMoreRows, Qt::CaseInsensitive)) {
        // name | p2 " " | p3 " " | p4 " " | key | name
        const QStringList pieces = text.mid(kMoreRows.size()).split(u'|');
        if (pieces.size() < 6)
            return refuse(QStringLiteral("more-rows message not understood."));
        request.command = QStringLiteral("GQUA");
        request.reportName = pieces.front();
        for (qsizetype i = 1; i < pieces.size() - 2; ++i) {
            QString parm = pieces[i];
            if (parm.endsWith(u' '))
                parm.chop(1);
            request.parms.append(parm);
        }
        request.startKey = pieces[pieces.size() - 2];
        if (request.startKey.isEmpty())
            return refuse(QStringLiteral("more-rows message without a start key."));
        return request;
    }
    if (text.startsWith(kOffstack, Qt::CaseInsensitive)) {
        QStringList pieces = text.mid(kOffstack.size()).split(u'|');
        // A trailing "|" leaves an empty last piece, which is dropped. Example:
        // "OFFSTACK:gqua|V/R|x|y|z|" gives command GQUA, report V/R and parameters x, y, z;
        // missing pieces give an empty name and fewer parameters.
        if (pieces.size() > 1 && pieces.back().isEmpty())
            pieces.removeLast();
        request.command = pieces.front().trimmed().toUpper();
        if (!known(request.command))
            return refuse(
                QStringLiteral("report command %1 is not known.").arg(echoValue(request.command.left(20))));
        request.reportName = pieces.value(1);
        request.parms = pieces.mid(2, 3);
        return request;
    }
    // The record form begins with its delimiter, so a leading letter rules it out; GDOO is taken
    // only while it is among the configured commands.
    if (!text.isEmpty() && !text.front().isLetter()) {
        const CommandText record = CommandText::parse(text);
        if (record.action() == QLatin1StringView("GDOO") && known(QStringLiteral("GDOO"))) {
            request.command = QStringLiteral("GDOO");
            request.reportName = record.value(QStringLiteral("f991"));
            request.parms = {record.value(QStringLiteral("f992")), record.value(QStringLiteral("f993")),
                             record.value(QStringLiteral("f994"))};
            return request;
        }
    }
    return refuse(QStringLiteral("not a report request."));
}

QString DemoReports::responseText(const DemoReportFile &report, const Request &request, int first, int count,
                                  const QString &nextKey)
{
    const QString name = echoValue(request.reportName);
    // The SP line splits the name at its first slash and carries the report part first and the
    // view second: "V/R" gives "R","V", while a name without a slash fills both.
    const qsizetype slash = name.indexOf(u'/');
    QStringList echo{request.command, name};
    // Parameters are padded to three, so AC always carries five items.
    for (const QString &p : padded(request.parms, 3))
        echo.append(echoValue(p));
    // The first line is never read as a record.
    QString text = QStringLiteral("QCHOSTSIM report response\n");
    text += QStringLiteral("AC") + quotedList(echo) + u'\n';
    text += QStringLiteral("PR") + quotedList(padded(report.labels, 3)) + u'\n';
    text += QStringLiteral("PV") + quotedList(padded(report.defaults, 3)) + u'\n';
    text +=
        QStringLiteral("SP") +
        quotedList({slash < 0 ? name : name.mid(slash + 1), slash < 0 ? name : name.left(slash), report.title,
                    report.description, QString(), QString(), QString(), QStringLiteral("    "), QString()}) +
        u'\n';
    text += QStringLiteral("FD") + quotedList(report.columns) + u'\n';
    // Rows past the end are never sent, even when count reaches beyond them.
    for (int row = first; row < first + count && row < report.rows.size(); ++row)
        text += QStringLiteral("01") + quotedList(report.rows[row]) + u'\n';
    // Always there, empty on the last chunk: a client takes the block as whole only with it.
    text += QStringLiteral("SK\"") + nextKey + QStringLiteral("\"\n");
    return text;
}

HostActions DemoReports::answer(const QString &text, const QString &taskId,
                                const QHash<QString, QString> &moved) const
{
    QString error;
    const std::optional<Request> request = parse(text, &error);
    if (!request)
        return {taskStatus(QStringLiteral("ERROR: ") + error, taskId)};
    const QString stem = fileStem(request->reportName);
    const QString unknown =
        QStringLiteral("ERROR: report %1 is not known.").arg(echoValue(request->reportName.left(64)));
    if (stem.isEmpty())
        return {taskStatus(unknown, taskId)};
    // The stem holds only letters, digits, "_" and "-", so the file is taken directly inside the
    // reports folder; a bad name and a missing file give the same message.
    const QString path =
        QDir(QDir(m_folder).filePath(m_settings.folder)).filePath(stem + QStringLiteral(".txt"));
    if (!QFileInfo::exists(path))
        return {taskStatus(unknown, taskId)};
    QString readError;
    std::optional<DemoReportFile> report = DemoReportFile::read(path, &readError);
    if (!report) {
        // The detailed reason goes only to the log, while the task sees just the stem.
        qCWarning(lcHostSim).noquote() << "report file refused:" << readError;
        return {taskStatus(QStringLiteral("ERROR: report %1 cannot be read.").arg(stem), taskId)};
    }
    if (report && report->filterColumn >= 0) {
        // Each row's filter value is first replaced by the session's moved value for that row's
        // key, then compared, trimmed and without case, with the first parameter. After
        // replacement, a report without a key column numbers the kept rows from 1, and start keys
        // refer to that numbering.
        const int f = report->filterColumn;
        const QString wanted = request->parms.value(0).trimmed();
        QList<QStringList> level;
        for (int row = 0; row < report->rows.size(); ++row) {
            QStringList values = report->rows[row];
            values[f] = moved.value(report->keyOf(row), values[f]);
            if (values[f].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                level.append(values);
        }
        report->rows = level;
    }
    int first = 0;
    // An empty start key asks for the first chunk.
    if (!request->startKey.isEmpty()) {
        first = report->rowOfKey(request->startKey);
        if (first < 0)
            return {taskStatus(QStringLiteral("ERROR: start key %1 is not in report %2.")
                                   .arg(echoValue(request->startKey.left(64)), stem),
                               taskId)};
    }
    // Example: with chunk 100 and 250 rows, a request from row 0 sends 100 rows with the key of
    // row 100 as next key. From row 200 it sends 50 rows with an empty next key and the status
    // "Report complete: 250 rows.".
    const int chunk =
        qBound(1, report->chunkRows > 0 ? report->chunkRows : m_settings.rowsPerChunk, kMaxChunkRows);
    const int count = qMin(chunk, int(report->rows.size()) - first);
    const QString nextKey = first + count < report->rows.size() ? report->keyOf(first + count) : QString();
    const QString status = nextKey.isEmpty()
                               ? QStringLiteral("Report complete: %1 rows.").arg(report->rows.size())
                               : QStringLiteral("%1 rows sent.").arg(count);
    // The response record comes before the status, and both are addressed to the task.
    return {forTask(HostAction::record(QStringLiteral("GQUALIST"), taskId,
                                       responseText(*report, *request, first, count, nextKey)),
                    taskId),
            taskStatus(status, taskId)};
}

} // namespace hostsim
