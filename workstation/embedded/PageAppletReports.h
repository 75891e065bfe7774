#pragma once

#include "reports/ReportCollection.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class Gqua;

// One page applet's report request, and the report retrieval object that
// runs it.
class JavaApplet
{
public:
    QString AppletCommand;
    QString AppletName;
    bool CachingEnabled = false;
    QString CachingFrequency;
    qint32 NumRecords = 0;
    bool PendingCommand = false;
    bool BlockedCommand = false;
    std::unique_ptr<Gqua> report;
};

// The report requests of the applets a session's pages embed: a page asks
// with an "appletrequest" query, the report runs through its own retrieval
// object attached to the session, and the finished report is handed back to
// the applet of that name in the page.
class PageAppletReports : public QObject
{
    Q_OBJECT
public:
    // makeReport gives a retrieval object (none: the request is dropped);
    // sessionName names the session the reports attach to.
    PageAppletReports(std::function<std::unique_ptr<Gqua>()> makeReport, QString sessionName,
                      QObject *parent = nullptr);
    ~PageAppletReports() override;

    // The query of the page's request: "...=NAME|records|caching|frequency|command" or "...=NAME|MORE".
    void ProcessJavaAppletCommand(const QString &Command);
    // Runs blocked requests again and polls pending ones.
    void poll();

    const JavaApplet *applet(const QString &name) const;

    // The report string handed to the page: d "blah" d "blah", then for each row
    // and column d UDD(row) d value, then d; d is the UDD list's separator.
    static QString reportString(const qc::ReportCollection &report);

Q_SIGNALS:
    // The session's display state: "BUSY" while a request runs, "READY" after.
    void stateChanged(const QString &state);
    void SetAppletReport(const QString &AppletName, const QString &reportstr, const QString &order,
                         const QString &widths, const QString &Headers, bool isMoreData);

private:
    void RunReport(JavaApplet &applet);
    void finished(JavaApplet &applet);
    void updateTimer();

    std::function<std::unique_ptr<Gqua>()> m_makeReport;
    QString m_sessionName;
    std::map<QString, std::unique_ptr<JavaApplet>> m_applets; // by case-folded name
    QTimer m_timer;
};
