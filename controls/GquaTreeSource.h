#pragma once

#include "TreeReportSource.h"

#include <memory>

class Gqua;
namespace qc {
class Components;
}

namespace qc {

// The tree's reports through its own report retrieval instance.
class GquaTreeSource : public TreeReportSource
{
    Q_OBJECT
public:
    // components creates the workstation's automation object; it must outlive this.
    explicit GquaTreeSource(Components &components, QObject *parent = nullptr);
    ~GquaTreeSource() override;

    bool EstablishConnection(QString &QuorServerName) override;
    qint16 RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve,
                     bool Caching) override;
    void GetMoreData(const QString &reportName, const QString &startkey, const QString &StartParms) override;
    ReportCollectionPtr GetReportCollection() const override;
    void CheckForReport() override;
    void Clear() override;
    void ShowHelp(const QString &topic) override;
    QString tempDir() const override;

private:
    std::unique_ptr<Gqua> m_gqua;
};

} // namespace qc
