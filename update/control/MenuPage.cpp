/*
 * Reshapes the host's menu page text and moves page files to and from disk. cut and withEditKey
 * edit a page's text, stringFileName and isPlainFileName decide the names page files get, and
 * readLines and writeLines carry the lines; none of them keeps state between calls.
 */
#include "MenuPage.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <optional>

namespace qc::MenuPage {
namespace {

const QLatin1StringView kFormEnd("</form>");
const QLatin1StringView kTitle("Corva WFW Generated Menu");
const QLatin1StringView kMarker("<!--QUOROAKEY ");

} // namespace

// For the line "<p>Hi</form>" and added "X" the result gets "<p>Hi", "X" and "</form>"; only the
// first "</form>" of a line splits it, and any later one stays in the third part.
QStringList cut(const QStringList &lines, const QString &added)
{
    QStringList out;
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(kFormEnd);
        if (at < 0) {
            out.append(line);
            continue;
        }
        // The title is taken out of the part before the form end only; a title after it is kept.
        QString before = line.left(at);
        if (const qsizetype title = before.indexOf(kTitle); title >= 0)
            before.remove(title, kTitle.size());
        out << before << added << line.mid(at);
    }
    return out;
}

QString withEditKey(const QString &page, const QString &editKey)
{
    const qsizetype marker = page.indexOf(kMarker);
    if (marker < 0)
        return page;
    const qsizetype start = marker + kMarker.size();
    // With "<!--QUOROAKEY old -->" and key "new", the span "old" becomes "new"; with no blank
    // after the marker, everything to the end of the page is replaced.
    qsizetype end = page.indexOf(u' ', start);
    if (end < 0)
        end = page.size();
    QString out = page;
    out.replace(start, end - start, editKey);
    return out;
}

// " a/b? " gives "a_b_.html"; an empty or all-blank key gives ".html".
QString stringFileName(const QString &editKey)
{
    QString name = editKey.trimmed();
    for (QChar &c : name) {
        if (QStringView(u"\\/<>*|:?").contains(c))
            c = u'_';
    }
    return name + QStringLiteral(".html");
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1StringView(".") || name == QLatin1StringView("..") ||
        name.size() > 255)
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QStringList lines;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line))
        lines.append(line);
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    // commit replaces the target only when every write succeeded, so false leaves any earlier file
    // as it was.
    return file.commit();
}

} // namespace qc::MenuPage
