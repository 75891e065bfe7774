#include "ReportCache.h"

#include "ReportRequests.h"
#include "ReportText.h"
#include "ReportsLog.h"
#include "text/FileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// File grammar (UTF-8, or Windows-1252 for a file from an older installation):
//   file   = header* row* ; every line ends with CR LF, the last one included
//   header = key "," value     (key not all digits; the first of a repeated key counts)
//   row    = i "," rowString   (i = 1, 2, ... in order; as many as NUMBEROFROWS says)
namespace qc {

namespace {

const char *const kHeaderOrder[] = {
    "STARTPARMS",   "STARTLABELS",      "DESCRIPTION",  "REPORTNAME",          "COLUMNLIST",
    "NEXTSTARTKEY", "NUMBEROFROWS",     "COLUMNUDD",    "COLUMNFORMAT",        "KEYLOCATION",
    "ICONLOCATION", "DBLCLICKLOCATION", "COLUMNHIDDEN", "COLUMNJUSTIFICATION", "COMMANDSTRING",
    "NEWLINE",      "DEFAULTWIDTHS",    "TITLE",
};

const QString kNumberOfRows = QStringLiteral("NUMBEROFROWS");
const QString kFileName = QStringLiteral("report.cac");

// Folder names a cleaned value never produces (cleaning removes "<" and ">"),
// for the values that would otherwise collapse a level or leave it.
const QString kEmptyLevel = QStringLiteral("<empty>");
const QString kDotLevel = QStringLiteral("<dot>");
const QString kDotDotLevel = QStringLiteral("<dotdot>");

QString cleanValue(const QString &value)
{
    QString cleaned = value.trimmed();
    for (QChar &c : cleaned) {
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u'<':
        case u'>':
        case u'*':
        case u'|':
        case u':':
        case u'?':
        case u'\0':
            c = u'_';
            break;
        default:
            break;
        }
    }
    return cleaned;
}

// The folder of the user view or report level: always one real path component.
QString namedLevel(const QString &value)
{
    const QString cleaned = cleanValue(value);
    if (cleaned.isEmpty())
        return kEmptyLevel;
    if (cleaned == u".")
        return kDotLevel;
    if (cleaned == u"..")
        return kDotDotLevel;
    return cleaned;
}

// A folder made on a system that ignores case may be spelled otherwise.
QString existingSpelling(const QString &parent, const QString &name)
{
    if (QFileInfo::exists(parent + u'/' + name))
        return name;
    const QStringList entries = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

// A CR LF inside a value would end its line early; it is written as LF.
QString lineValue(const QString &value)
{
    if (!value.contains(u"\r\n"))
        return value;
    QString copy = value;
    return copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString ReportCachePath(const QString &sessionDir, const QString &userView, const QString &report,
                        const QString &p2, const QString &p3, const QString &p4)
{
    if (sessionDir.trimmed().isEmpty())
        return {};
    QString path = sessionDir;
    if (!path.endsWith(u'/'))
        path += u'/';
    path += QStringLiteral("reports");
    if (!QDir().mkpath(path)) {
        qCWarning(lcReports) << "cannot make the report cache folder" << path;
        return {};
    }
    const QString root = QFileInfo(path).canonicalFilePath();
    const QString levels[] = {
        namedLevel(userView),
        namedLevel(report),
        QStringLiteral("p1") + cleanValue(p2),
        QStringLiteral("p2") + cleanValue(p3),
        QStringLiteral("p3") + cleanValue(p4),
    };
    for (const QString &level : levels) {
        path += u'/' + existingSpelling(path, level);
        if (!QFileInfo(path).isDir() && !QDir().mkdir(path)) {
            qCWarning(lcReports) << "cannot make the report cache folder" << path;
            return {};
        }
        // A link planted in the tree must not lead out of it.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (root.isEmpty() || !canonical.startsWith(root + u'/')) {
            qCWarning(lcReports) << "report cache folder leads outside the session" << path;
            return {};
        }
    }
    return path + u'/' + kFileName;
}

bool WriteReportCache(const QString &path, const ReportCollectionPtr &collection)
{
    if (!collection || path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcReports) << "cannot write the report cache" << path << file.errorString();
        return false;
    }
    // The row lines always agree with the NUMBEROFROWS line, so the reader can
    // tell a whole file from a cut one.
    const qsizetype rows = collection->header().contains(kNumberOfRows)
                               ? qMin(collection->numberOfRows(), collection->rowCount())
                               : collection->rowCount();
    const QLatin1String crlf("\r\n");
    QString chunk;
    const qsizetype flushAt = 1 << 20;
    auto flush = [&] {
        file.write(chunk.toUtf8());
        chunk.clear();
    };
    for (const char *name : kHeaderOrder) {
        const QString key = QString::fromLatin1(name);
        if (key == kNumberOfRows) {
            chunk += key + u',' + QString::number(rows) + crlf;
        } else if (const std::optional<QString> value = collection->header().find(key)) {
            chunk += key + u',' + lineValue(*value) + crlf;
        }
    }
    for (qsizetype i = 1; i <= rows; ++i) {
        chunk += QString::number(i) + u',' + lineValue(collection->row(i)) + crlf;
        if (chunk.size() >= flushAt)
            flush();
    }
    flush();
    if (!file.commit()) {
        qCWarning(lcReports) << "cannot write the report cache" << path << file.errorString();
        return false;
    }
    return true;
}

ReportCollectionPtr ReadReportCache(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QString text = zek::decodeFileText(file.readAll());
    const QStringView view(text);
    if (!view.endsWith(u"\r\n")) {
        qCWarning(lcReports) << "report cache is cut short" << path;
        return nullptr;
    }
    auto collection = std::make_shared<ReportCollection>();
    qsizetype pos = 0;
    while (pos < view.size()) {
        const qsizetype end = view.indexOf(u"\r\n", pos);
        const QStringView line = view.mid(pos, end - pos);
        pos = end + 2;
        const qsizetype comma = line.indexOf(u',');
        if (comma <= 0)
            continue;
        const QStringView key = line.left(comma);
        const QString value = line.mid(comma + 1).toString();
        if (AllDigits(key)) {
            if (key != QString::number(collection->rowCount() + 1)) {
                qCWarning(lcReports) << "report cache rows out of sequence" << path;
                return nullptr;
            }
            collection->appendRow(value);
        } else if (!collection->header().contains(key.toString())) {
            collection->set(key.toString(), value);
        }
    }
    const QString count = collection->header().value(kNumberOfRows).trimmed();
    bool ok = false;
    if (!AllDigits(count) || count.toLongLong(&ok) != collection->rowCount() || !ok) {
        qCWarning(lcReports) << "report cache row count does not match its rows" << path;
        return nullptr;
    }
    return collection;
}

int FileAge(const QString &path, QChar unit, const QDateTime &now)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    if (path.isEmpty() || !modified.isValid() || !now.isValid())
        return 0;
    const QDate from = modified.toLocalTime().date();
    const QDate to = now.toLocalTime().date();
    switch (unit.toLower().unicode()) {
    case u'd':
        return int(from.daysTo(to));
    case u'm':
        return (to.year() - from.year()) * 12 + (to.month() - from.month());
    default:
        return 0;
    }
}

bool CacheIsFresh(const QString &path, const QString &policy, const QDateTime &sessionStart,
                  const QDateTime &now)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    const QString word = policy.trimmed();
    auto is = [&word](const char *name) {
        return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("ALWAYS"))
        return false;
    // The retrieval library never asks: an existing file is fresh.
    if (is("SESSIONASK"))
        return true;
    if (is("SESSION")) {
        const QDateTime modified = info.lastModified();
        return modified.isValid() && sessionStart.isValid() && modified > sessionStart;
    }
    // A file dated after today (a clock put back) is not kept for ever.
    if (is("WEEKLY")) {
        const int days = FileAge(path, u'd', now);
        return days >= 0 && days < 7;
    }
    if (is("MONTHLY"))
        return FileAge(path, u'm', now) == 0;
    if (AllDigits(word)) {
        bool ok = false;
        const qlonglong limit = word.toLongLong(&ok);
        const int days = FileAge(path, u'd', now);
        return ok && days >= 0 && days < limit;
    }
    return false;
}

CacheDecision DecideCacheUse(const QString &path, const QStringList &request, const QString &policy,
                             const QDateTime &sessionStart, bool offline, qsizetype rowsWanted,
                             const QDateTime &now)
{
    CacheDecision fetch;
    fetch.markForWriting = !path.isEmpty();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return fetch;
    if (!offline && !CacheIsFresh(path, policy, sessionStart, now))
        return fetch;
    ReportCollectionPtr cached = ReadReportCache(path);
    if (!cached)
        return fetch;
    // Two requests can clean to one folder: the echo tells whose report this is.
    const QStringList echo = ParseCommandEcho(cached->value(QStringLiteral("COMMANDSTRING")));
    if (echo.size() == 6) {
        for (int i = 1; i < 6; ++i) {
            if (echo.at(i).trimmed().compare(request.value(i).trimmed(), Qt::CaseInsensitive) != 0) {
                qCInfo(lcReports) << "cached report belongs to another request" << path;
                return fetch;
            }
        }
    }
    if (!cached->value(QStringLiteral("NEXTSTARTKEY")).isEmpty() && cached->numberOfRows() < rowsWanted)
        return fetch;
    CacheDecision use;
    use.cached = cached;
    return use;
}

} // namespace qc
