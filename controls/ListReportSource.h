#pragma once

#include "components/Component.h"
#include "reports/ReportCollection.h"

#include <QObject>
#include <QString>

namespace qc {

// The report retrieval the list runs its reports through: the members of the
// report retrieval class the list uses, and its events. GquaReportSource is the
// real one; tests give a recording fake.
class ListReportSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool EstablishConnection(QString &QuorServerName) = 0;
    virtual qint16 RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve,
                             bool Caching, const QString &CacheFrequency) = 0;
    virtual void GetMoreData() = 0;
    virtual bool IsMoreData() = 0;
    virtual ReportCollectionPtr GetReportCollection() const = 0;
    virtual void CheckForReport() = 0;
    virtual void CancelMore() = 0;
    virtual qint16 GEXT(const QString &command) = 0;
    virtual QString GetCorvaHome() = 0;
    // The session's temporary folder and folder ("" when not connected).
    virtual QString tempDir() const = 0;
    virtual QString sessionDir() const = 0;
    // The session's local table store (null when not connected).
    virtual Component dataServer() const = 0;

Q_SIGNALS:
    void GquaEvent(const QString &rowfile, const QString &AppletID);
    void GQUALIST(qint32 RecordCount, bool bNoMoreData);
    void ZFHSTATUS(const QString &message, bool bReportFinished);
};

} // namespace qc
