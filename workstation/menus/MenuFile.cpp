/*
 * Parses a host menu file into MenuRecords. The first line names the columns, and each later
 * non-blank line becomes one record whose fields are taken by those column numbers. read opens the
 * file, limits its size and decodes the bytes before handing the text to parse.
 */
#include "MenuFile.h"

#include "MenusLog.h"
#include "lists/ListRoutines.h"
#include "text/FileText.h"

#include <QFile>

namespace MenuFile {

QList<MenuRecord> parse(const QString &text)
{
    QList<MenuRecord> records;
    const QStringList lines = text.split(u'\n');
    if (lines.isEmpty())
        return records;
    // The header loses every CR, while each record line below loses only its trailing CRs.
    const auto columns = qc::HeaderColumns(QString(lines.first()).remove(u'\r'));
    // 0 when the header lacks the column: the field is then always absent.
    const auto column = [&](const char *name) { return columns.value(QLatin1String(name), 0); };
    const int caption = column("Caption");
    const int name = column("Name");
    const int parent = column("Parent");
    const int dblClick = column("DblClick");
    const int checked = column("Checked");
    if (caption == 0)
        qCWarning(lcMenus) << "menu file header names no Caption column";
    records.reserve(lines.size() - 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        while (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList items = qc::SplitList(line);
        const auto field = [&](int position) { return position > 0 ? items.value(position - 1) : QString(); };
        MenuRecord r;
        r.caption = field(caption);
        r.name = field(name);
        r.parent = field(parent);
        r.dblClick = field(dblClick);
        // No Checked column, or a line too short to reach it, gives true; otherwise only an exact
        // "Y" does, so "y" or "N" give false.
        r.checked = checked == 0 || checked > items.size() || items.at(checked - 1) == QLatin1String("Y");
        records.append(std::move(r));
    }
    return records;
}

std::optional<QList<MenuRecord>> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No menu file is no fault: the program's default one is optional.
        if (file.exists())
            qCWarning(lcMenus) << "menu file cannot be opened:" << path;
        return std::nullopt;
    }
    // The size is checked before readAll, so a file over 16 MiB is never read into memory.
    if (file.size() > kMaxFileBytes) {
        qCWarning(lcMenus) << "menu file too large:" << path << file.size();
        return std::nullopt;
    }
    return parse(zek::decodeFileText(file.readAll()));
}

} // namespace MenuFile
