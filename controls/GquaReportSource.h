/*
 * Declares the list report source that owns its own Gqua; the Gqua lives exactly as long as this
 * object.
 */
#pragma once

#include "ListReportSource.h"

#include <memory>

// Forward declarations suffice because the Gqua is held only through a unique_ptr and its members
// are used only in the .cpp.
class Gqua;
namespace qc {
class Components;
}

namespace qc {

// The list's reports through its own report retrieval instance.
class GquaReportSource : public ListReportSource
{
    Q_OBJECT
public:
    // components creates the workstation's automation object; it must outlive this.
    explicit GquaReportSource(Components &components, QObject *parent = nullptr);
    // Defined in the .cpp, where Gqua is a complete type, as unique_ptr needs to destroy it.
    ~GquaReportSource() override;

    bool EstablishConnection(QString &QuorServerName) override;
    qint16 RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve, bool Caching,
                     const QString &CacheFrequency) override;
    void GetMoreData() override;
    bool IsMoreData() override;
    ReportCollectionPtr GetReportCollection() const override;
    void CheckForReport() override;
    void CancelMore() override;
    qint16 GEXT(const QString &command) override;
    QString GetCorvaHome() override;
    QString tempDir() const override;
    QString sessionDir() const override;
    Component dataServer() const override;

    // The reference stays valid only while this source exists.
    Gqua &gqua() { return *m_gqua; }

private:
    std::unique_ptr<Gqua> m_gqua;
};

} // namespace qc
