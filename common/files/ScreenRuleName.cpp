/*
 * Finds the rule name in a screen file by reading the whole file and testing each line in order
 * until one yields a non-empty name.
 */
#include "files/ScreenRuleName.h"

#include "files/FileRoutines.h"

#include <QStringTokenizer>

namespace qc {

namespace {

QString ruleNameIn(QStringView line)
{
    if (!line.contains(u"QUORUDIT GMENU", Qt::CaseInsensitive))
        return {};
    const qsizetype marker = line.indexOf(u"GMENU:", 0, Qt::CaseInsensitive);
    if (marker < 0)
        return {};
    // Skips the six characters of "GMENU:"; for example "GMENU: ABC modified" gives "ABC", and a
    // line with no "modified" after the marker gives nothing.
    const qsizetype start = marker + 6;
    const qsizetype end = line.indexOf(u"modified", start, Qt::CaseInsensitive);
    if (end < 0)
        return {};
    return line.sliced(start, end - start).trimmed().toString();
}

} // namespace

QString ScreenRuleName(const QString &path)
{
    QString text;
    if (!ReadWholeFile(path, text))
        return {};
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const QString name = ruleNameIn(line);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace qc
