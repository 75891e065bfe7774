/*
 * Keeps one report retrieval object per applet name and drives its requests:
 * ProcessJavaAppletCommand parses a page query, makes the applet's object on first use and calls
 * RunReport. A request either ends at once from cache, waits as pending for the report's signals,
 * or is blocked and run again; a 100 ms timer polls while any applet is blocked or pending.
 * finished turns the report into a string for SetAppletReport and emits READY.
 */
#include "PageAppletReports.h"

#include "EmbeddedLog.h"

#include "lists/ListRoutines.h"
#include "reporter/Gqua.h"

#include <algorithm>

namespace {

constexpr int kPollMs = 100;

// Case and surrounding spaces are ignored; "true", "1", "-1" and "yes" are true, anything else,
// empty included, is false.
bool toBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1") ||
           t == QLatin1String("yes");
}

// A separator-led list's items (the first character separates).
QStringList items(const QString &list)
{
    // Example: ",a,b" gives a and b; an empty list gives no items.
    if (list.isEmpty())
        return {};
    return list.mid(1).split(list.at(0));
}

} // namespace

PageAppletReports::PageAppletReports(std::function<std::unique_ptr<Gqua>()> makeReport, QString sessionName,
                                     QObject *parent)
    : QObject(parent), m_makeReport(std::move(makeReport)), m_sessionName(std::move(sessionName))
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &PageAppletReports::poll);
}

PageAppletReports::~PageAppletReports() = default;

const JavaApplet *PageAppletReports::applet(const QString &name) const
{
    const auto it = m_applets.find(name.toCaseFolded());
    return it == m_applets.end() ? nullptr : it->second.get();
}

void PageAppletReports::ProcessJavaAppletCommand(const QString &Command)
{
    // Example: "x=LIST1|50|true|daily|CMD|A" gives name LIST1, 50 records, caching on, frequency
    // daily and command "CMD|A"; a query without "=" is read whole, and one with a blank name is
    // ignored.
    const qsizetype eq = Command.indexOf(u'=');
    const QString rest = eq < 0 ? Command : Command.mid(eq + 1);
    const qsizetype bar = rest.indexOf(u'|');
    const QString name = bar < 0 ? rest : rest.left(bar);
    const QString request = bar < 0 ? QString() : rest.mid(bar + 1);
    if (name.trimmed().isEmpty())
        return;

    // operator[] adds an empty entry for a new name; it is erased again when no report object can
    // be made, so a later request retries.
    std::unique_ptr<JavaApplet> &slot = m_applets[name.toCaseFolded()];
    if (!slot) {
        std::unique_ptr<Gqua> report = m_makeReport ? m_makeReport() : nullptr;
        if (!report) {
            qCWarning(lcEmbedded) << "no report object for the page applet" << name;
            m_applets.erase(name.toCaseFolded());
            return;
        }
        QString session = m_sessionName;
        report->EstablishConnection(session);
        slot = std::make_unique<JavaApplet>();
        slot->AppletName = name;
        slot->report = std::move(report);
        JavaApplet *applet = slot.get();
        // The lambdas hold a raw applet pointer: the applet is owned by its map entry, which is
        // erased only in the failure branch above, before any connection is made.
        connect(applet->report.get(), &Gqua::GQUALIST, this, [this, applet](qint32, bool noMoreData) {
            if (noMoreData && applet->PendingCommand)
                finished(*applet);
        });
        connect(applet->report.get(), &Gqua::ZFHSTATUS, this, [this, applet](const QString &, bool done) {
            // A report that ends without its rows (an error) still frees the page.
            if (done && applet->PendingCommand && applet->report->Ready() != 1)
                finished(*applet);
        });
    }
    JavaApplet &applet = *slot;
    if (request.compare(QLatin1String("MORE"), Qt::CaseInsensitive) == 0) {
        applet.AppletCommand = QStringLiteral("MORE");
    } else {
        const QStringList parts = request.split(u'|');
        auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
        applet.NumRecords = part(0).trimmed().toInt();
        applet.CachingEnabled = toBoolean(part(1));
        applet.CachingFrequency = part(2);
        // The command itself holds "|": everything after the third field.
        applet.AppletCommand = parts.size() > 3 ? parts.mid(3).join(u'|') : QString();
    }
    RunReport(applet);
}

void PageAppletReports::RunReport(JavaApplet &applet)
{
    Gqua &report = *applet.report;
    if (applet.AppletCommand.compare(QLatin1String("MORE"), Qt::CaseInsensitive) == 0) {
        if (report.IsMoreData()) {
            report.GetMoreData();
            applet.PendingCommand = true;
        }
    } else {
        const qint16 result = report.RunReport(applet.AppletCommand, false, applet.NumRecords,
                                               applet.CachingEnabled, applet.CachingFrequency);
        // A result of 0 or kFailed marks the request blocked, so each poll runs it again until it
        // is accepted or comes from cache.
        applet.BlockedCommand = result == 0 || result == Gqua::kFailed;
        applet.PendingCommand = result == Gqua::kAccepted;
        // A cached result is handed over at once, and finished emits READY, so BUSY is not emitted
        // for it.
        if (result == Gqua::kFromCache) {
            finished(applet);
            return;
        }
    }
    if (applet.PendingCommand)
        Q_EMIT stateChanged(QStringLiteral("BUSY"));
    updateTimer();
}

void PageAppletReports::poll()
{
    for (auto &[key, applet] : m_applets) {
        if (applet->BlockedCommand)
            RunReport(*applet);
        else if (applet->PendingCommand)
            applet->report->CheckForReport();
    }
    updateTimer();
}

void PageAppletReports::updateTimer()
{
    // The timer runs only while some applet is blocked or pending, and stops as soon as none is.
    const bool busy = std::any_of(m_applets.begin(), m_applets.end(), [](const auto &a) {
        return a.second->BlockedCommand || a.second->PendingCommand;
    });
    if (busy && !m_timer.isActive())
        m_timer.start();
    else if (!busy)
        m_timer.stop();
}

void PageAppletReports::finished(JavaApplet &applet)
{
    const qc::ReportCollectionPtr report = applet.report->GetReportCollection();
    // Both flags are cleared before the signals, so a request made from a handler keeps the new
    // state it sets.
    applet.PendingCommand = false;
    applet.BlockedCommand = false;
    if (report) {
        Q_EMIT SetAppletReport(applet.AppletName, reportString(*report),
                               report->value(QStringLiteral("COLUMNUDD")), applet.report->GetColumnWidths(),
                               report->value(QStringLiteral("COLUMNLIST")), applet.report->IsMoreData());
    }
    Q_EMIT stateChanged(QStringLiteral("READY"));
    updateTimer();
}

QString PageAppletReports::reportString(const qc::ReportCollection &report)
{
    const QString udds = report.value(QStringLiteral("COLUMNUDD"));
    if (udds.isEmpty())
        return {};
    const QChar d = udds.at(0);
    const QStringList columns = items(udds);
    QString out = d + QStringLiteral("blah") + d + QStringLiteral("blah");
    const qsizetype rows = report.numberOfRows();
    // Rows are numbered from 1. Example: COLUMNUDD ",A,B" and row 1 ",x,y" give
    // ",blah,blah,A(1),x,B(1),y,"; a row with fewer values leaves those names with empty values,
    // and extra values are dropped.
    for (qsizetype i = 1; i <= rows; ++i) {
        QStringList values = items(report.row(i));
        const QString number = QString::number(i);
        for (qsizetype j = 0; j < columns.size(); ++j) {
            out += d + columns.at(j) + u'(' + number + u')' + d;
            if (j < values.size())
                out += values.at(j);
        }
    }
    return out + d;
}
