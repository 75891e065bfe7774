#pragma once

#include "reports/ReportCollection.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class objCorva;
namespace qc {
class Component;
class Components;
} // namespace qc

// The report retrieval class: attaches to a workstation session as an external
// task through objCorva, sends report requests, assembles the chunks the host
// sends back into one report, fetches more chunks until enough rows are there,
// and keeps the report cache. The owner polls CheckForReport on its own timer.
// Errors are swallowed and turn into result codes.
class Gqua : public QObject
{
    Q_OBJECT
public:
    // components creates the workstation's automation object; it must outlive this.
    explicit Gqua(qc::Components &components, QObject *parent = nullptr);
    ~Gqua() override;

    // RunReport results.
    static constexpr qint16 kFailed = -1;
    static constexpr qint16 kAccepted = 1;
    static constexpr qint16 kFromCache = 2;
    static constexpr qint16 kOtherRunning = 3;

    // Filled on connection.
    QString theTempDir;
    QString theSessionDir;
    const qc::Component &quordataserver() const;

    bool EstablishConnection(QString &QuorServerName);
    qint16 RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve = 1,
                     bool Caching = false, const QString &CacheFrequency = QString());
    void GetMoreData(const QString &reportName = QString(), const QString &startkey = QString(),
                     const QString &StartParms = QString());
    bool IsMoreData();
    qc::ReportCollectionPtr GetReportCollection() const;
    void CheckForReport();
    void CancelMore();
    qint16 GEXT(const QString &command);
    QString GetData(const QString &id, const QString &token);
    QString GetCorvaHome();
    void PrintHTML(const QString &filename);
    void Clear();
    qint16 Ready() const;
    QString GetColumnHeaders() const;
    QString GetColumnUDDs() const;
    QString GetColumnWidths() const;
    QString GetRowString(qint32 idx) const;
    // 32-bit: the 16-bit row limit is not ours.
    qint32 GetRowCount() const;
    void SetData(const QString &reportdata, const QVariant &nReportCommand, const QString &nUserView,
                 const QString &nReportName, const QString &nParam2, const QString &nParam3,
                 const QString &nParam4, bool writeCache);
    QVariant ShowHelp(const QString &topic);

    // The wrapper, for owners that need more of the session (the list control's
    // table store, a page's session name).
    objCorva &session();

Q_SIGNALS:
    // The event the host's "GQUA" file delivery raises; C++ cannot give a member
    // the class's own name.
    void GquaEvent(const QString &rowfile, const QString &AppletID);
    void GQUAHIER(const QString &rowfile);
    void GQUALIST(qint32 RecordCount, bool bNoMoreData);
    void ZFHSTATUS(const QString &message, bool bReportFinished);

private:
    // Closes the report task and lets go of the session.
    void close();
    void forgetRequestProgress();
    // True when the cache answered the request (the report is loaded).
    bool serveFromCache(const QString &policy);
    // Discards what the session still holds for the task.
    void drain();
    // A report block; true when it completed a chunk that was taken.
    bool block(const QString &text);
    void load(const qc::ReportCollectionPtr &chunk);
    void writeToCache();
    void sendMore(const QString &service, const QString &message);

    struct State;
    std::unique_ptr<State> d;
};
