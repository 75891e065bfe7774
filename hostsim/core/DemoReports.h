#pragma once

#include "DemoFlow.h"
#include "DemoReportFile.h"
#include "HostAction.h"

#include <QHash>

#include <optional>

namespace hostsim {

// The demo host's answers to the report requests of an external task:
//
//   "OFFSTACK:" command "|" view ["/" report] "|" p2 "|" p3 "|" p4 "|"
//   D "f990" D "GDOO" D "f991" D view ["/" report] D "f992" D p2 ... D   (D: the first character)
//   "GQUAMESSAGE:ZRWR|XX|GQUA|" name "|" p2 " |" p3 " |" p4 " |" start key "|" name
//
// The report is reports/<REPORT>.txt of the demo folder (the view when no
// report is named; letters, digits, "-" and "_" only, a leading "@" left out).
// A report with a filter column sends the rows whose filter value is the
// first parameter: one level of a hierarchy. Each answer is one
// chunk of rows as a report response in a "GQUALIST" record, then a
// "ZFHSTATUS" record, both naming the task; an error is a status holding
// "ERROR".
class DemoReports
{
public:
    DemoReports(QString demoFolder, DemoReportSettings settings);

    struct Request
    {
        QString command;    // upper case
        QString reportName; // view ["/" report], as sent
        QStringList parms;  // p2, p3, p4
        QString startKey;   // empty for the first chunk
    };

    // moved: the filter value of rows (by key) that the session changed.
    HostActions answer(const QString &text, const QString &taskId,
                       const QHash<QString, QString> &moved = {}) const;
    // nullopt, with the reason, when the text is no request this host takes.
    std::optional<Request> parse(const QString &text, QString *error) const;
    // The response for rows first .. first + count - 1; nextKey "" on the last chunk.
    static QString responseText(const DemoReportFile &report, const Request &request, int first, int count,
                                const QString &nextKey);
    // The report file's stem for a report name; empty when it is not a plain name.
    static QString fileStem(const QString &reportName);

private:
    QString m_folder;
    DemoReportSettings m_settings;
};

} // namespace hostsim
