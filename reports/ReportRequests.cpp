/*
 * Builds the pipe-separated texts sent to the host for a report request, a more-rows fetch, a
 * parameter record and a double-click action. It also parses the command echo that a cached report
 * carries, so the cache can tell which request the report belongs to.
 */
#include "ReportRequests.h"

#include "ReportText.h"
#include "lists/ListRoutines.h"

namespace qc {

namespace {

constexpr QChar kSep = kReportFieldSeparator;
constexpr QStringView kQuoteCommaQuote = u"\",\"";

// p2 and p3 go as " |" when empty, so the host always sees their place.
QString parameterPart(const QString &value)
{
    return value.isEmpty() ? QStringLiteral(" |") : value + u'|';
}

} // namespace

QString BuildReportCommand(const QString &command, const QString &userView, const QString &report,
                           const QString &p2, const QString &p3, const QString &p4)
{
    QString text = command + u'|' + userView;
    if (!report.isEmpty())
        text += u'/' + report;
    // For example, ("RUN","V","R","","x","y") gives "RUN|V/R| |x|y|".
    return text + u'|' + parameterPart(p2) + parameterPart(p3) + p4 + u'|';
}

// Returns six values (command, user view, report and three parameters), or an empty list when
// fewer than four "\",\"" separators are found.
QStringList ParseCommandEcho(const QString &commandString)
{
    const QStringView echo(commandString);
    QStringList values;
    qsizetype pos = 0;
    for (int k = 0; k < 4; ++k) {
        const qsizetype end = echo.indexOf(kQuoteCommaQuote, pos);
        if (end < 0)
            return {};
        QStringView value = echo.mid(pos, end - pos);
        if (value.startsWith(u'"'))
            value = value.mid(1);
        // The second value holds "view/report" and is split at its first slash. With no slash, the
        // report is "".
        if (k == 1) {
            const qsizetype slash = value.indexOf(u'/');
            values.append((slash < 0 ? value : value.left(slash)).toString());
            values.append(slash < 0 ? QString() : value.mid(slash + 1).toString());
        } else {
            values.append(value.toString());
        }
        pos = end + 2; // the next value starts with its quote
    }
    const QStringView last = echo.mid(pos);
    // The last value keeps what lies between its outer quotes. "\"c\"" gives "c", and anything
    // shorter than three characters gives "".
    values.append(last.size() < 3 ? QString() : last.mid(1, last.size() - 2).toString());
    return values;
}

QString BuildMoreRowsMessage(const QString &reportName, const QString &startParms, const QString &startKey)
{
    // Report name, start parameters and start key are run together with no separator between them.
    return QStringLiteral("GQUAMESSAGE:ZRWR|XX|GQUA|") + reportName + startParms + startKey + u'|' +
           reportName;
}

QString BuildParameterRecord(const QString &text, int separatorCode)
{
    QString sep(kSep);
    // A code that is no character keeps the usual separator.
    if (separatorCode > 0 && separatorCode <= 0x10FFFF && !QChar::isSurrogate(char32_t(separatorCode))) {
        const char32_t code = char32_t(separatorCode);
        sep = QString::fromUcs4(&code, 1);
    }
    const QStringList items = SplitList(text);
    QString record;
    // The first five items always go out under the names f990 to f994, and a missing item is
    // written as "".
    for (int n = 1; n <= 5; ++n)
        record += sep + QStringLiteral("f99") + QString::number(n - 1) + sep + items.value(n - 1);
    // Items from the sixth on are name=value pairs. An item without "=" is sent with an empty
    // value.
    for (qsizetype n = 5; n < items.size(); ++n) {
        const QString &item = items.at(n);
        const qsizetype eq = item.indexOf(u'=');
        const QString name = eq < 0 ? item : item.left(eq);
        // Only names that sort after a single space are kept, so an empty name or a lone space is
        // dropped.
        if (QStringView(u" ").compare(name) < 0)
            record += sep + name + sep + (eq < 0 ? QString() : item.mid(eq + 1));
    }
    return record;
}

QString BuildDoubleClickAction(const QString &rowString, const QString &columnType, int dblclickColumn,
                               int keyColumn)
{
    const QStringList fields = SplitList(rowString);
    // Columns are 1-based, and a column past the end of the row gives "". The double-click field
    // wins, with "~" turned into "|".
    if (dblclickColumn > 0) {
        QString action = fields.value(dblclickColumn - 1);
        return action.replace(u'~', u'|');
    }
    const QString item = keyColumn > 0 ? fields.value(keyColumn - 1) : rowString;
    const QString type = columnType.toUpper();
    QString verb;
    if (type == u"ITEM")
        verb = QStringLiteral("IDIS");
    else if (type == u"MESSAGE")
        verb = QStringLiteral("EDIS");
    else if (type == u"YRWFILES")
        verb = QStringLiteral("LIST");
    // For example, type "item" with item "X" gives "IDIS|X||". Any other type is passed on as
    // written, not uppercased.
    if (!verb.isEmpty())
        return verb + u'|' + item + QStringLiteral("||");
    return QStringLiteral("RULE|REVIEW|") + columnType + u'|' + item;
}

} // namespace qc
