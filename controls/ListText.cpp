/*
 * Parses the report list's text formats: bracket templates filled by a callback, "|"-joined report
 * names, list files, metadata files and LINEDATA values. List lines and LINEDATA values are
 * rebuilt as row strings through SplitList and JoinRow. Files are read whole with ReadWholeFile,
 * split at line feeds, with a trailing carriage return cut from each line.
 */
#include "ListText.h"

#include "ControlsLog.h"
#include "ListColumns.h"
#include "files/FileRoutines.h"
#include "lists/ListRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qc {

QString ExpandBrackets(const QString &templ, const std::function<QString(const QString &name)> &valueOf)
{
    QString out;
    qsizetype pos = 0;
    while (pos < templ.size()) {
        const qsizetype open = templ.indexOf(u'[', pos);
        if (open < 0) {
            out += QStringView(templ).sliced(pos);
            break;
        }
        out += QStringView(templ).sliced(pos, open - pos);
        // "a[x]b[y" gives "a" + valueOf("x") + "b" + valueOf("y"); an unclosed bracket ends the
        // work, as pos then passes the template's end.
        const qsizetype close = templ.indexOf(u']', open + 1);
        const qsizetype end = close < 0 ? templ.size() : close;
        out += valueOf(templ.sliced(open + 1, end - open - 1));
        pos = end + 1;
    }
    return out;
}

ReportPieces SplitReportValue(const QString &value)
{
    const QStringList pieces = value.split(u'|');
    ReportPieces p;
    // QStringList::value gives an empty string past the end, so "R|a" leaves p3 and p4 empty;
    // pieces after the fourth are dropped.
    p.report = pieces.value(0);
    p.p2 = pieces.value(1);
    p.p3 = pieces.value(2);
    p.p4 = pieces.value(3);
    return p;
}

QString ListLineToRow(const QString &line)
{
    return JoinRow(SplitList(line));
}

std::optional<ListFile> ReadListFile(const QString &path)
{
    QString text;
    if (!ReadWholeFile(path, text))
        return std::nullopt;
    ListFile file;
    bool haveHeader = false;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        if (!haveHeader) {
            file.header = line;
            haveHeader = true;
        } else {
            file.rows.append(ListLineToRow(line));
        }
    }
    return file;
}

std::optional<QList<MetaColumn>> ReadMetadataFile(const QString &path)
{
    QString text;
    if (!ReadWholeFile(path, text))
        return std::nullopt;
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Blank lines are removed anywhere, so the first non-empty line is the header.
    lines.removeAll(QString());
    QList<MetaColumn> columns;
    if (lines.isEmpty())
        return columns;
    const KeyedCollection<int> fields = HeaderColumns(lines.takeFirst());
    const auto item = [&fields](const QStringList &items, const char *name) {
        const int at = fields.value(QLatin1String(name));
        // A position above 0 is 1-based, so field n is items[n - 1]; any other position leaves the
        // value empty.
        return at > 0 ? items.value(at - 1) : QString();
    };
    for (const QString &line : std::as_const(lines)) {
        const QStringList items = SplitList(line);
        MetaColumn c;
        c.name = item(items, "Name");
        c.width = item(items, "Width").trimmed().toInt();
        c.icon = item(items, "Icon");
        c.display = item(items, "Display").trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        columns.append(c);
    }
    return columns;
}

QStringList SplitLineData(const QString &value)
{
    const qsizetype caret = value.indexOf(u'^');
    if (caret < 0)
        return {};
    bool ok = false;
    const int n = value.left(caret).trimmed().toInt(&ok);
    const QString data = value.sliced(caret + 1);
    if (!ok || n <= 0 || data.isEmpty())
        return {};
    // The data's last character is its separator: every value ends with it.
    QStringList values = data.split(data.back());
    values.removeLast();
    QStringList rows;
    for (qsizetype i = 0; i < values.size(); i += n)
        rows.append(JoinRow(values.mid(i, n)));
    return rows;
}

} // namespace qc
