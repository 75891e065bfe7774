#pragma once

#include <QString>
#include <QStringList>

// The request strings the report side sends back to the host.
namespace qc {

// command|userView[/report]|p2|p3|p4| with " |" for an empty p2 or p3.
QString BuildReportCommand(const QString &command, const QString &userView, const QString &report,
                           const QString &p2, const QString &p3, const QString &p4);
// COMMANDSTRING to its values: command, user view, report, p2, p3, p4; empty
// when the echo holds no quote-comma-quote.
QStringList ParseCommandEcho(const QString &commandString);
// "GQUAMESSAGE:ZRWR|XX|GQUA|" + report name + start parms + start key + "|" + report name.
QString BuildMoreRowsMessage(const QString &reportName, const QString &startParms, const QString &startKey);
// The field-separated parameter record (f990..f994, then name=value items);
// separatorCode > 0 chooses another separator. Callers append one more separator.
QString BuildParameterRecord(const QString &text, int separatorCode = 0);
// The action a double-click on a row sends.
QString BuildDoubleClickAction(const QString &rowString, const QString &columnType, int dblclickColumn,
                               int keyColumn);

} // namespace qc
