#pragma once

#include "Pool.h"

#include <QList>
#include <QString>

namespace qcws {

// Sections and keys of the connection file ("Connect.ini" in the program
// directory); section and key names compare without regard to case.
namespace ConnectionKeys {
inline const QString kLocal = QStringLiteral("Local");
inline const QString kApplications = QStringLiteral("Applications");
inline const QString kPartners = QStringLiteral("Partners.CORVA");
inline const QString kPartnerPrefix = QStringLiteral("Partner.CORVA.");
inline const QString kPools = QStringLiteral("Pools.CORVA");
inline const QString kPoolDescriptions = QStringLiteral("Pool Descriptions");
inline QString partnerSection(const QString &id)
{
    return kPartnerPrefix + id;
}
} // namespace ConnectionKeys

struct ConnectionEntry
{
    QString id;
    QString description;
};

// Reads the connection file as the program always has: through the
// initialisation-file routines, a value read into 200 characters and a section
// into 2048, so entries past that are not seen. An entry cut by that limit is left
// out whole rather than read as a shorter, wrong name or list.
class ConnectionFile
{
public:
    static constexpr int kDefaultWeight = 25;

    explicit ConnectionFile(QString path);

    const QString &path() const { return m_path; }
    // The file or one whose name differs only in letter case.
    bool exists() const;
    // Writes would fail: no write bit for its owner (root included) or no access.
    bool isReadOnly() const;

    // Rebuilds the pool collection from the file; with no file the old one stays.
    void LoadPools();
    const PoolCollection &Pools() const { return m_pools; }
    // A key of the ID's partner section, "" when absent.
    QString PartnerValue(const QString &id, const QString &key) const;
    // "Weight", 25 when absent; a text that is no number weighs 0.
    int partnerWeight(const QString &id) const;

    // The entries of the connection list, in file order.
    QList<ConnectionEntry> connectionList() const;
    // Two IDs or two pools with one name (without regard to case).
    bool hasDuplicateNames() const;

    // Every "key=value" entry of a section as the limited read sees it.
    QList<ConnectionEntry> sectionEntries(const QString &section) const;

private:
    QString m_path;
    PoolCollection m_pools;
};

} // namespace qcws
