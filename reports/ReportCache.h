#pragma once

#include "ReportCollection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// "report.cac": one cached report per session and report request.
namespace qc {

// sessionDir + "reports/" + clean(userView)/clean(report)/"p1"+clean(p2)/"p2"+clean(p3)/
// "p3"+clean(p4)/"report.cac", creating the folders. "" when a folder cannot be made
// or would lie outside the session's reports folder. An empty (or blank) user view
// or report is the folder "<empty>", "." and ".." are "<dot>" and "<dotdot>": names
// no cleaned value can produce, so no two requests share a file by accident.
QString ReportCachePath(const QString &sessionDir, const QString &userView, const QString &report,
                        const QString &p2, const QString &p3, const QString &p4);
// Writes the file atomically; false (nothing written) when it cannot, or when
// the collection is null.
bool WriteReportCache(const QString &path, const ReportCollectionPtr &collection);
// The cached report, or null when the file cannot be opened or is not a whole,
// well-formed cache file.
ReportCollectionPtr ReadReportCache(const QString &path);
// The freshness test of the refresh policy ("ALWAYS", "SESSION", "SESSIONASK",
// "WEEKLY", "MONTHLY", or a whole number of days).
bool CacheIsFresh(const QString &path, const QString &policy, const QDateTime &sessionStart,
                  const QDateTime &now = QDateTime::currentDateTime());
// Day ("d") or month ("m") boundaries between the file's last change and now; 0
// when its time cannot be read, negative for a file dated after now.
int FileAge(const QString &path, QChar unit, const QDateTime &now = QDateTime::currentDateTime());

// What the retrieval library does with a cached copy before it asks the host.
struct CacheDecision
{
    ReportCollectionPtr cached;  // set when the cache serves the request
    bool markForWriting = false; // fetched reports are written back
};
// request: command, user view, report, p2, p3, p4; a cached report whose command
// echo names another request is not used.
CacheDecision DecideCacheUse(const QString &path, const QStringList &request, const QString &policy,
                             const QDateTime &sessionStart, bool offline, qsizetype rowsWanted,
                             const QDateTime &now = QDateTime::currentDateTime());

} // namespace qc
