/*
 * Adapts the ListReportSource interface to a Gqua instance that each source creates and owns.
 * Every call is forwarded unchanged and its result is returned as is. Three of the Gqua's signals
 * are re-emitted as the base class's signals of the same names, so the list only ever talks to
 * ListReportSource.
 */
#include "GquaReportSource.h"

#include "reporter/Gqua.h"

namespace qc {

GquaReportSource::GquaReportSource(Components &components, QObject *parent)
    : ListReportSource(parent), m_gqua(std::make_unique<Gqua>(components))
{
    // These are signal-to-signal connections: whatever the Gqua emits reaches the list's receivers
    // through this source, with the same arguments.
    connect(m_gqua.get(), &Gqua::GquaEvent, this, &ListReportSource::GquaEvent);
    connect(m_gqua.get(), &Gqua::GQUALIST, this, &ListReportSource::GQUALIST);
    connect(m_gqua.get(), &Gqua::ZFHSTATUS, this, &ListReportSource::ZFHSTATUS);
}

GquaReportSource::~GquaReportSource() = default;

bool GquaReportSource::EstablishConnection(QString &QuorServerName)
{
    return m_gqua->EstablishConnection(QuorServerName);
}

qint16 GquaReportSource::RunReport(const QString &theCommand, bool Override, qint32 records_to_retrieve,
                                   bool Caching, const QString &CacheFrequency)
{
    return m_gqua->RunReport(theCommand, Override, records_to_retrieve, Caching, CacheFrequency);
}

void GquaReportSource::GetMoreData()
{
    m_gqua->GetMoreData();
}

bool GquaReportSource::IsMoreData()
{
    return m_gqua->IsMoreData();
}

ReportCollectionPtr GquaReportSource::GetReportCollection() const
{
    return m_gqua->GetReportCollection();
}

void GquaReportSource::CheckForReport()
{
    m_gqua->CheckForReport();
}

void GquaReportSource::CancelMore()
{
    m_gqua->CancelMore();
}

qint16 GquaReportSource::GEXT(const QString &command)
{
    return m_gqua->GEXT(command);
}

QString GquaReportSource::GetCorvaHome()
{
    return m_gqua->GetCorvaHome();
}

QString GquaReportSource::tempDir() const
{
    // Reads the Gqua's public fields directly, so the values are whatever the Gqua holds at the
    // time of the call.
    return m_gqua->theTempDir;
}

QString GquaReportSource::sessionDir() const
{
    return m_gqua->theSessionDir;
}

Component GquaReportSource::dataServer() const
{
    return m_gqua->quordataserver();
}

} // namespace qc
