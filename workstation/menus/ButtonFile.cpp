/*
 * Locates and reads the host's button file. path accepts only a plain file name inside the work
 * directory. read turns each table row into a tab of the right or bottom strip by its Position
 * field, and takes the other fields by their header columns.
 */
#include "ButtonFile.h"

#include "MenusLog.h"
#include "files/OwnFilePolicy.h"
#include "lists/ListRoutines.h"
#include "stores/TableFileReader.h"

namespace ButtonFile {

QString path(const QString &workDir, const QString &buttons)
{
    const QString name = buttons.trimmed() + QStringLiteral(".txt");
    // A name is plain when, after trimming, it is not empty, holds no slash, backslash or NUL and
    // does not begin with a dot; "TABS" gives "TABS.txt", while "../x" is refused.
    const bool plain = !buttons.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
                       !name.contains(QChar(0)) && !name.startsWith(u'.');
    const QString file = workDir + (workDir.endsWith(u'/') ? QString() : QStringLiteral("/")) + name;
    // A name that passes is still refused when OwnFilePolicy, limited to workDir, resolves the
    // joined path to nothing.
    if (!plain || OwnFilePolicy({workDir}).resolve(file).isEmpty()) {
        qCWarning(lcMenus) << "button file refused, not a plain name in the work directory:" << buttons;
        return QString();
    }
    return file;
}

std::optional<SideTabs> read(const QString &path)
{
    const qcws::TableReadResult result = qcws::TableFileReader::readFile(path);
    if (result.status != qcws::TableReadStatus::Ok)
        return std::nullopt;
    const auto columns = qc::HeaderColumns(result.content.header);
    // Column numbers are 1-based, with 0 for a missing column, so field gives an empty text in
    // every row when the header lacks that name.
    const int position = columns.value(QStringLiteral("Position"), 0);
    const int text = columns.value(QStringLiteral("ButText"), 0);
    const int tip = columns.value(QStringLiteral("ToolTip"), 0);
    const int action = columns.value(QStringLiteral("Action"), 0);
    const auto field = [](const QStringList &items, int column) {
        return column > 0 ? items.value(column - 1) : QString();
    };
    SideTabs tabs;
    int skipped = 0;
    for (qsizetype i = 0; i < result.content.records.size(); ++i) {
        const QStringList items = qc::SplitList(result.content.record(i));
        const QString where = field(items, position);
        QList<SideTab> *strip = where == QLatin1String("BUTRIGHT")    ? &tabs.right
                                : where == QLatin1String("BUTBOTTOM") ? &tabs.bottom
                                                                      : nullptr;
        // A row of neither position, or one beyond the 30th of its strip, only counts as skipped;
        // the warning reports the total once after all rows.
        if (!strip || strip->size() >= SideTabs::kMaxPerStrip) {
            ++skipped;
            continue;
        }
        strip->append(SideTab{field(items, text), field(items, tip), field(items, action)});
    }
    if (skipped > 0)
        qCWarning(lcMenus) << "button file" << path << ": skipped" << skipped << "rows";
    return tabs;
}

} // namespace ButtonFile
