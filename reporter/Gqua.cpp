/*
 * Drives report requests to a host session through one objCorva task. RunReport serves a request
 * from the report cache or sends it, and the owner then polls CheckForReport, which turns each
 * answer into a signal. GQUALIST text collects in a buffer until a block holds the start-key
 * record; block then parses it, drops chunks of other reports, and hands the rest to load. load
 * merges or replaces the report and follows NEXTSTARTKEY with more-requests until enough rows
 * arrive, a cancel is made, or the host repeats itself. sendMore keeps a refused more-request for
 * CheckForReport to resend, and Ready reads the shared running and moreRequested flags.
 */
#include "Gqua.h"

#include "automation/objCorva.h"
#include "components/Components.h"
#include "lists/ListRoutines.h"
#include "reports/ReportCache.h"
#include "reports/ReportRequests.h"
#include "reports/ReportResponse.h"
#include "strings/TextRoutines.h"

#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcReporter, "qcreporter")

constexpr QChar kFieldSeparator = QChar(0x81);
// A block ends a chunk when it holds the start-key record.
const QString kChunkEnd = QStringLiteral("\nSK\"");
// A session that keeps answering while it is drained is not waited for beyond this.
constexpr int kMaxDrain = 10000;

// Case-insensitive equality with a Latin-1 literal.
bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool contains(const QString &text, const char *what)
{
    return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

// command, user view, report, p2, p3, p4 from "command|view[/report]|p2|p3|p4|".
QStringList requestParts(const QString &theCommand)
{
    // Pieces past the end come back empty, so the result always has six entries.
    const QStringList pieces = qc::SplitList(theCommand);
    const auto piece = [&](qsizetype i) { return i < pieces.size() ? pieces.at(i) : QString(); };
    QStringList parts{piece(0)};
    const QString view = piece(1);
    const qsizetype slash = view.indexOf(u'/');
    // A view "SALES/Q1" gives view SALES and report Q1; without a slash the report entry is empty.
    parts << (slash < 0 ? view : view.left(slash)) << (slash < 0 ? QString() : view.mid(slash + 1));
    // With six or more pieces the three parameters stay empty; only shorter commands supply them
    // from pieces 2 to 4.
    if (pieces.size() >= 6)
        parts << QString() << QString() << QString();
    else
        parts << piece(2) << piece(3) << piece(4);
    return parts;
}

// Padding blanks are no difference: the cache folders drop them too.
bool sameParts(const QStringList &a, const QStringList &b)
{
    // Entries are compared case-insensitively after trimming, so "Q1 " matches "q1".
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).trimmed().compare(b.at(i).trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// The entries of a field-separator-led list, a trailing empty one included.
QStringList entries(const QString &list)
{
    // An empty list has no entries, while a lone separator has one empty entry; separator, 10,
    // separator, 20, separator gives 10, 20 and "".
    if (list.isEmpty())
        return {};
    return list.mid(1).split(kFieldSeparator);
}

qsizetype number(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Text that is not a number, or is zero or negative, gives 0.
    return ok && n > 0 ? qsizetype(n) : 0;
}

} // namespace

// Everything a Gqua keeps between calls; the one corva task carries every request and every poll.
struct Gqua::State
{
    explicit State(qc::Components &components) : corva(components) {}

    QString taskId() const { return corva.task_id().toString(); }

    objCorva corva;
    qc::Component dataServer;
    // GQUALIST text held until a block brings the chunk end.
    QString receiveBuffer;
    QString currentCommand;
    // A more-request is out: load merges instead of replacing, and Ready reports 0.
    bool moreRequested = false;
    // The last more-request was refused; CheckForReport resends it on an idle poll.
    bool retryMore = false;
    QString startKey;
    bool cancel = false;
    qc::ReportCollectionPtr report;
    // At least 1; load keeps asking for chunks while the report has fewer rows.
    qint32 rowsWanted = 1;
    bool writeCache = false;
    bool caching = false;
    // The task the host named in a GQUA or GQUAHIER answer; it is sent CLOSE before it is dropped.
    QString reportTaskId;
    bool running = false;
    // Six empty entries, so at(5) is valid before any request.
    QStringList parts = QStringList(6);
    // The start keys asked for in this report: a host that hands one out again would loop.
    QSet<QString> requestedKeys;
    // The last more-request exactly as sent, repeated until the session takes it.
    QString moreService;
    QString moreMessage;
};

// Attaches to the active session at once; if that fails, RunReport tries again.
Gqua::Gqua(qc::Components &components, QObject *parent)
    : QObject(parent), d(std::make_unique<State>(components))
{
    d->corva.setTaskType(QStringLiteral("EXTERNALTASK"));
    QString active = QStringLiteral("GETACTIVESESSION");
    EstablishConnection(active);
}

Gqua::~Gqua()
{
    close();
}

const qc::Component &Gqua::quordataserver() const
{
    return d->dataServer;
}

objCorva &Gqua::session()
{
    return d->corva;
}

void Gqua::close()
{
    // The report task is closed before the session is dropped; the destructor relies on this too.
    if (!d->reportTaskId.isEmpty()) {
        d->corva.GEXT(d->reportTaskId, QStringLiteral("CLOSE"));
        d->reportTaskId.clear();
    }
    d->corva.Disconnect();
}

bool Gqua::EstablishConnection(QString &QuorServerName)
{
    // Runs even for an empty name, so that call leaves the Gqua disconnected.
    close();
    if (QuorServerName.isEmpty())
        return false;
    // "GETACTIVESESSION" in any case means the active session, whose name is then written back
    // into the argument.
    QString name = is(QuorServerName, "GETACTIVESESSION") ? QString() : QuorServerName;
    d->corva.setSessionName(name);
    // Without a session object the directories and data server keep their earlier values.
    if (d->corva.objQCpro().isNull()) {
        qCWarning(lcReporter).noquote() << "No session to attach to:" << d->corva.lastError();
        return false;
    }
    if (name.isEmpty())
        QuorServerName = d->corva.SessionName();
    d->dataServer = d->corva.DataServer();
    theTempDir = d->corva.tempdir();
    theSessionDir = d->corva.SessionDir();
    // Succeeds only when the session gave this Gqua a task.
    return !d->taskId().isEmpty();
}

void Gqua::forgetRequestProgress()
{
    d->receiveBuffer.clear();
    d->moreRequested = false;
    d->retryMore = false;
    d->moreService.clear();
    d->moreMessage.clear();
    d->startKey.clear();
    d->cancel = false;
    d->requestedKeys.clear();
}

qint16 Gqua::RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve, bool Caching,
                       const QString &CacheFrequency)
{
    // Without a task of its own the host's answer could reach no one.
    if (d->corva.ProSessionID().isEmpty() || d->taskId().isEmpty()) {
        QString active = QStringLiteral("GETACTIVESESSION");
        if (!EstablishConnection(active)) {
            d->currentCommand.clear();
            return kFailed;
        }
    }

    const QStringList parts = requestParts(theCommand);
    if (d->running) {
        // While a report runs, the same request is refused even with Override; a different one is
        // refused unless Override abandons the running report.
        if (sameParts(parts, d->parts) || !Override)
            return kOtherRunning;
        d->running = false;
    }

    d->currentCommand = theCommand;
    d->parts = parts;
    // A fresh empty report, so Ready gives 1 rather than -1 when the send is not accepted.
    d->report = std::make_shared<qc::ReportCollection>();
    // What was under way belongs to the abandoned request: its more-request must
    // not be repeated, nor its buffered block or start key taken for this one.
    forgetRequestProgress();
    if (!d->reportTaskId.isEmpty()) {
        d->corva.GEXT(d->reportTaskId, QStringLiteral("CLOSE"));
        d->reportTaskId.clear();
    }

    // A count of 0 or less counts as 1.
    d->rowsWanted = qMax<qint32>(records_to_retrieve, 1);
    d->writeCache = false;
    d->caching = Caching;
    // An empty frequency is passed on as "1".
    if (d->caching && serveFromCache(CacheFrequency.isEmpty() ? QStringLiteral("1") : CacheFrequency))
        return kFromCache;

    // Answers left from earlier requests are discarded first, so none is taken for this request.
    drain();

    const bool gdoo = is(parts.at(0), "GDOO");
    // GDOO commands go as a parameter record closed by the separator; all others go prefixed with
    // OFFSTACK:.
    const QString request = gdoo ? QString(qc::BuildParameterRecord(theCommand, 0) + kFieldSeparator)
                                 : QString(QStringLiteral("OFFSTACK:") + theCommand);
    const qint16 result = d->corva.GEXT(d->taskId(), request);
    // A failed send disconnects, so the next RunReport reconnects first.
    if (d->corva.lastCallFailed()) {
        qCWarning(lcReporter) << "The report request could not be sent";
        close();
        d->currentCommand.clear();
        return kFailed;
    }
    // Any other result is returned as it is, with running left false.
    if (result == kAccepted)
        d->running = true;
    return result;
}

bool Gqua::serveFromCache(const QString &policy)
{
    const QStringList &p = d->parts;
    // Entries 1 to 5 are view, report and the three parameters.
    const QString path =
        qc::ReportCachePath(d->corva.SessionDir(), p.at(1), p.at(2), p.at(3), p.at(4), p.at(5));
    if (path.isEmpty())
        return false;
    const qc::CacheDecision decision =
        qc::DecideCacheUse(path, p, policy, d->corva.GetSessionStart(), d->corva.GetOffline(), d->rowsWanted);
    // A cached report is loaded as though the host had sent it; otherwise the decision says
    // whether load writes the cache later.
    if (decision.cached) {
        load(decision.cached);
        return true;
    }
    d->writeCache = decision.markForWriting;
    return false;
}

void Gqua::drain()
{
    const QString task = d->taskId();
    // Polls until a blank answer comes, at most kMaxDrain times; after that it only warns and the
    // request is sent anyway.
    for (int i = 0; i < kMaxDrain; ++i) {
        if (d->corva.GetData(task, QString()).trimmed().isEmpty())
            return;
    }
    qCWarning(lcReporter) << "The session kept answering while it was drained";
}

void Gqua::CheckForReport()
{
    const QString task = d->taskId();
    if (task.isEmpty())
        return;
    const QString data = d->corva.GetData(task, QString());
    // An idle poll is when a refused more-request is resent.
    if (data.trimmed().isEmpty()) {
        if (d->retryMore)
            sendMore(d->moreService, d->moreMessage);
        return;
    }

    qc::KeyedCollection<QString> record;
    const QStringList items = qc::SplitList(data);
    // The answer alternates keys and values; a final key without a value gets an empty one.
    for (qsizetype i = 0; i < items.size(); i += 2)
        record.set(items.at(i), i + 1 < items.size() ? items.at(i + 1) : QString());
    const QString type = record.value(QStringLiteral("OBJECTTYPE"));
    const QString appletData = record.value(QStringLiteral("APPLETDATA"));

    if (type == QLatin1String("GQUA")) {
        // Kept for later MORE and CLOSE messages.
        d->reportTaskId = record.value(QStringLiteral("APPLETID"));
        Q_EMIT GquaEvent(appletData, d->reportTaskId);
    } else if (type == QLatin1String("GQUAHIER")) {
        d->reportTaskId = record.value(QStringLiteral("APPLETID"));
        Q_EMIT GQUAHIER(appletData);
    } else if (type == QLatin1String("GQUALIST")) {
        // A chunk of another report is dropped without a word to the owner.
        if (block(appletData) && d->receiveBuffer.isEmpty())
            Q_EMIT GQUALIST(qint32(d->report->numberOfRows()), !d->moreRequested);
    } else if (type == QLatin1String("ZFHSTATUS")) {
        // This status is ignored entirely, and any buffered text is kept.
        if (contains(appletData, "Possible GDOO configuration error"))
            return;
        bool finished = false;
        // "ERROR" is the host's keyword, in capitals; "0 errors" ends nothing.
        if (appletData.contains(QLatin1String("ERROR")) || !d->moreRequested) {
            if (d->running) {
                finished = true;
                d->running = false;
                // Nothing more comes for a finished report: a more-request still
                // out must neither keep Ready at 0 nor be repeated.
                d->moreRequested = false;
                d->retryMore = false;
            }
        }
        // Any other status discards partial chunk text.
        d->receiveBuffer.clear();
        Q_EMIT ZFHSTATUS(appletData, finished);
    }
}

bool Gqua::block(const QString &text)
{
    // Text without the chunk end is only buffered, and nothing is loaded.
    if (!text.contains(kChunkEnd)) {
        d->receiveBuffer += text;
        return false;
    }
    const QString whole = d->receiveBuffer + text;
    d->receiveBuffer.clear();
    auto chunk = std::make_shared<qc::ReportCollection>();
    qc::ParseReportResponse(whole, *chunk);

    const QString &command = d->parts.at(0);
    // Chunks are taken unchecked while more data is pending or for GDOO and LIST. Otherwise a
    // report part that compares above a single blank is matched against the echoed command, and
    // with no such part the chunk is dropped.
    bool accept = IsMoreData() || is(command, "GDOO") || is(command, "LIST");
    if (!accept && d->parts.at(2) > QLatin1String(" ")) {
        const QStringList echo = qc::ParseCommandEcho(chunk->value(QStringLiteral("COMMANDSTRING")));
        // An echo of fewer than five entries cannot be compared and is accepted.
        accept = echo.size() < 5 || sameParts(echo, d->parts);
    }
    if (!accept) {
        qCDebug(lcReporter).noquote()
            << "A chunk of another report was dropped:" << chunk->value(QStringLiteral("COMMANDSTRING"));
        return false;
    }
    load(chunk);
    return true;
}

void Gqua::load(const qc::ReportCollectionPtr &chunk)
{
    const qsizetype rowsBefore = d->report ? d->report->numberOfRows() : 0;
    // A chunk answering a more-request is merged into the report; any other chunk replaces it.
    const bool merged = d->moreRequested && d->report;
    if (merged)
        qc::MergeMoreRows(*d->report, *chunk);
    else
        d->report = chunk;

    const QString nextKey = QStringLiteral("NEXTSTARTKEY");
    d->startKey = d->report->value(nextKey);
    if (d->startKey == QLatin1String("\"")) {
        // One quote is the host's way of saying there is no further chunk.
        d->startKey.clear();
        d->report->set(nextKey, QString());
    }

    // With 500 rows wanted, 200 received and key K, the next chunk is asked for, unless K was
    // asked for before or the merge added no rows.
    if (!d->startKey.isEmpty() && d->report->numberOfRows() < d->rowsWanted && !d->cancel) {
        // A host that hands out a key again, or sends chunks without rows, would
        // be asked for ever: the report ends with what came.
        const bool loops =
            d->requestedKeys.contains(d->startKey) || (merged && d->report->numberOfRows() == rowsBefore);
        if (!loops) {
            GetMoreData();
            return;
        }
        qCWarning(lcReporter).noquote() << "The host repeats a start key or sends no rows; no chunk after"
                                        << d->startKey << "is asked for";
        d->startKey.clear();
        d->running = false;
    }

    // Reached only when no further chunk is asked for, so the cache receives the whole report
    // once.
    d->cancel = false;
    d->moreRequested = false;
    if (d->writeCache)
        writeToCache();
    // The count includes a trailing empty entry; separator, a, separator, b, separator gives 3.
    d->report->set(QStringLiteral("NUMBEROFCOLUMNS"),
                   QString::number(entries(d->report->value(QStringLiteral("COLUMNUDD"))).size()));
}

void Gqua::writeToCache()
{
    QStringList p = d->parts;
    // For non-GDOO requests, an echo of six or more entries names the report instead of the
    // request.
    if (!is(p.at(0), "GDOO")) {
        const QStringList echo = qc::ParseCommandEcho(d->report->value(QStringLiteral("COMMANDSTRING")));
        // Without an echo the request itself names the report.
        if (echo.size() >= 6)
            p = echo;
    }
    const QString path =
        qc::ReportCachePath(d->corva.SessionDir(), p.at(1), p.at(2), p.at(3), p.at(4), p.at(5));
    if (path.isEmpty() || !qc::WriteReportCache(path, d->report))
        qCWarning(lcReporter).noquote() << "The report cache could not be written:" << path;
}

void Gqua::GetMoreData(const QString &reportName, const QString &startkey, const QString &StartParms)
{
    // An explicit key becomes the current start key; otherwise the report's NEXTSTARTKEY is used
    // without being stored.
    QString key = startkey;
    if (!key.isEmpty())
        d->startKey = key;
    else if (d->report)
        key = d->report->value(QStringLiteral("NEXTSTARTKEY"));

    if (!key.isEmpty()) {
        d->moreRequested = true;
        const QString name =
            reportName.isEmpty() && d->report ? d->report->value(QStringLiteral("REPORTNAME")) : reportName;
        const QString parms =
            StartParms.isEmpty() && d->report ? d->report->value(QStringLiteral("STARTPARMS")) : StartParms;
        // Recorded so that load can see the host handing out the same key again.
        d->requestedKeys.insert(key);
        sendMore(d->taskId(), qc::BuildMoreRowsMessage(name, parms, key));
    } else if (!d->reportTaskId.isEmpty()) {
        sendMore(d->reportTaskId, QStringLiteral("MORE"));
    }
}

void Gqua::sendMore(const QString &service, const QString &message)
{
    // Stored before sending, so a refusal can be resent unchanged by CheckForReport.
    d->moreService = service;
    d->moreMessage = message;
    if (d->corva.GEXT(service, message) == kAccepted) {
        d->running = true;
        d->retryMore = false;
    } else {
        d->retryMore = true;
    }
}

bool Gqua::IsMoreData()
{
    // With a report task, the session's RESTARTKEY decides; otherwise the remembered start key
    // does.
    if (!d->reportTaskId.isEmpty())
        return !d->corva.GetData(d->reportTaskId, QStringLiteral("RESTARTKEY")).isEmpty();
    return !d->startKey.isEmpty();
}

qc::ReportCollectionPtr Gqua::GetReportCollection() const
{
    return d->report;
}

void Gqua::CancelMore()
{
    // Takes effect at the next load, which asks for no further chunk and clears the flag.
    d->cancel = true;
}

qint16 Gqua::GEXT(const QString &command)
{
    return d->corva.GEXT(d->taskId(), command);
}

QString Gqua::GetData(const QString &id, const QString &token)
{
    return d->corva.GetData(id, token);
}

QString Gqua::GetCorvaHome()
{
    return d->corva.GetCorvaHome();
}

void Gqua::PrintHTML(const QString &filename)
{
    d->corva.HTMLPrint(filename);
}

QVariant Gqua::ShowHelp(const QString &topic)
{
    d->corva.ShowProHelp(topic);
    return QVariant();
}

void Gqua::Clear()
{
    // The host keeps a report task until it is closed: forgetting it would leave it open.
    if (!d->reportTaskId.isEmpty()) {
        d->corva.GEXT(d->reportTaskId, QStringLiteral("CLOSE"));
        d->reportTaskId.clear();
    }
    d->report.reset();
    forgetRequestProgress();
    d->currentCommand.clear();
    d->parts = QStringList(6);
    d->writeCache = false;
    d->caching = false;
    d->running = false;
    d->rowsWanted = 1;
}

qint16 Gqua::Ready() const
{
    // 0 while a report runs or a chunk is awaited, 1 once a report exists, -1 when there is none.
    if (d->running || d->moreRequested)
        return 0;
    return d->report ? 1 : -1;
}

QString Gqua::GetColumnHeaders() const
{
    return d->report ? d->report->value(QStringLiteral("COLUMNLIST")) : QString();
}

QString Gqua::GetColumnUDDs() const
{
    return d->report ? d->report->value(QStringLiteral("COLUMNUDD")) : QString();
}

QString Gqua::GetColumnWidths() const
{
    if (!d->report)
        return QString();
    const QStringList widths = entries(d->report->value(QStringLiteral("DEFAULTWIDTHS")));
    const QStringList hidden = entries(d->report->value(QStringLiteral("COLUMNHIDDEN")));
    QString out = kFieldSeparator;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // Hidden columns get width 0; widths 10, 20 with hidden "", <HIDE> give separator, 10,
        // separator, 0, separator.
        const bool hide = i < hidden.size() && hidden.at(i) == QLatin1String("<HIDE>");
        out += (hide ? QStringLiteral("0") : widths.at(i)) + kFieldSeparator;
    }
    return out;
}

QString Gqua::GetRowString(qint32 idx) const
{
    if (!d->report)
        return QString();
    const QString nbsp = QStringLiteral("&nbsp;");
    // Row values come from the host and go into a page: they are text, never markup.
    const QStringList values = qc::SplitList(d->report->row(idx));
    QString out = kFieldSeparator;
    for (const QString &value : values)
        out += (value.isEmpty() ? nbsp : qc::HtmlEscape(value)) + kFieldSeparator;
    // When the row has fewer values than NUMBEROFCOLUMNS, a single &nbsp; cell is added, however
    // many are short.
    if (values.size() < number(d->report->value(QStringLiteral("NUMBEROFCOLUMNS"))))
        out += nbsp + kFieldSeparator;
    return out;
}

qint32 Gqua::GetRowCount() const
{
    // Row counts above INT32_MAX are clamped.
    return d->report ? qint32(qMin<qsizetype>(d->report->numberOfRows(), INT32_MAX)) : 0;
}

void Gqua::SetData(const QString &reportdata, const QVariant &nReportCommand, const QString &nUserView,
                   const QString &nReportName, const QString &nParam2, const QString &nParam3,
                   const QString &nParam4, bool writeCache)
{
    // The data is treated as a fresh GQUALIST answer for the given request: it replaces the
    // report, and writeCache decides whether load caches it. Data without the chunk end is only
    // buffered.
    d->moreRequested = false;
    d->writeCache = writeCache;
    d->parts = {nReportCommand.toString(), nUserView, nReportName, nParam2, nParam3, nParam4};
    block(reportdata);
}
