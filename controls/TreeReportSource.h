#pragma once

#include "reports/ReportCollection.h"

#include <QObject>
#include <QString>

namespace qc {

// The report retrieval the hierarchy tree runs its reports through: the
// members of the report retrieval class the tree uses, and its events.
// GquaTreeSource is the real one; tests give a recording fake.
class TreeReportSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool EstablishConnection(QString &QuorServerName) = 0;
    virtual qint16 RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve,
                             bool Caching) = 0;
    virtual void GetMoreData(const QString &reportName, const QString &startkey,
                             const QString &StartParms) = 0;
    virtual ReportCollectionPtr GetReportCollection() const = 0;
    virtual void CheckForReport() = 0;
    virtual void Clear() = 0;
    virtual void ShowHelp(const QString &topic) = 0;
    // The session's temporary folder, where hierarchy files are delivered ("" when not connected).
    virtual QString tempDir() const = 0;

Q_SIGNALS:
    void GQUAHIER(const QString &rowfile);
    void GQUALIST(qint32 RecordCount, bool bNoMoreData);
    void ZFHSTATUS(const QString &message, bool bReportFinished);
};

} // namespace qc
