/*
 * Builds the restart dialog's labels and values from a report's STARTLABELS and STARTPARMS,
 * falling back to the list's own p2, p3 and p4 when STARTPARMS is blank, and cleans a typed value
 * before it becomes a report parameter.
 */
#include "ListRestart.h"

#include "ListColumns.h"

namespace qc {

RestartFields RestartFields::fromReport(const ReportCollection *report, const QString &p2, const QString &p3,
                                        const QString &p4)
{
    RestartFields fields;
    const QString labels = report ? report->value(QStringLiteral("STARTLABELS")) : QString();
    if (!labels.isEmpty())
        fields.labels = labels.split(u'|').mid(0, 3);
    const QString parms = report ? report->value(QStringLiteral("STARTPARMS")) : QString();
    if (parms.trimmed().isEmpty()) {
        fields.values = {p2, p3, p4};
    } else {
        // "|" then each value followed by " |" (blank when the value is empty).
        QStringList pieces = parms.split(u'|');
        // For "|a |b |" the split gives "", "a ", "b ", "", and dropping the leading and trailing
        // empty pieces leaves "a " and "b ", trimmed below to "a" and "b".
        if (parms.startsWith(u'|'))
            pieces.removeFirst();
        if (!pieces.isEmpty() && pieces.last().isEmpty())
            pieces.removeLast();
        for (const QString &piece : pieces.mid(0, 3))
            fields.values.append(piece.trimmed());
    }
    // Values taken from p2, p3 and p4 are cut to kMaxLength too.
    for (QString &value : fields.values)
        value.truncate(kMaxLength);
    return fields;
}

QString RestartFields::parameter(const QString &typed)
{
    QString value = typed.left(kMaxLength);
    value.replace(u'|', u' ');
    value.replace(kFieldSeparator, u' ');
    return value;
}

} // namespace qc
