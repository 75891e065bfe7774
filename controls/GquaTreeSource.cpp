/*
 * Adapts the TreeReportSource interface to a Gqua instance it owns. Each call goes straight
 * through to the Gqua, and its GQUAHIER, GQUALIST and ZFHSTATUS signals are re-emitted as the tree
 * source's own signals.
 */
#include "GquaTreeSource.h"

#include "reporter/Gqua.h"

namespace qc {

GquaTreeSource::GquaTreeSource(Components &components, QObject *parent)
    : TreeReportSource(parent), m_gqua(std::make_unique<Gqua>(components))
{
    connect(m_gqua.get(), &Gqua::GQUAHIER, this, &TreeReportSource::GQUAHIER);
    connect(m_gqua.get(), &Gqua::GQUALIST, this, &TreeReportSource::GQUALIST);
    connect(m_gqua.get(), &Gqua::ZFHSTATUS, this, &TreeReportSource::ZFHSTATUS);
}

// Defaulted here, where Gqua is complete, so the unique_ptr can delete it.
GquaTreeSource::~GquaTreeSource() = default;

bool GquaTreeSource::EstablishConnection(QString &QuorServerName)
{
    return m_gqua->EstablishConnection(QuorServerName);
}

// Unlike the list source, this passes no cache frequency; the four arguments are handed on
// unchanged.
qint16 GquaTreeSource::RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve,
                                 bool Caching)
{
    return m_gqua->RunReport(theCommand, Override, records_to_retrieve, Caching);
}

void GquaTreeSource::GetMoreData(const QString &reportName, const QString &startkey,
                                 const QString &StartParms)
{
    m_gqua->GetMoreData(reportName, startkey, StartParms);
}

ReportCollectionPtr GquaTreeSource::GetReportCollection() const
{
    return m_gqua->GetReportCollection();
}

void GquaTreeSource::CheckForReport()
{
    m_gqua->CheckForReport();
}

void GquaTreeSource::Clear()
{
    m_gqua->Clear();
}

void GquaTreeSource::ShowHelp(const QString &topic)
{
    m_gqua->ShowHelp(topic);
}

// Only the temp directory is exposed; it is read from the Gqua's field at each call.
QString GquaTreeSource::tempDir() const
{
    return m_gqua->theTempDir;
}

} // namespace qc
