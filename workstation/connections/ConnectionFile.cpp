/*
 * Reads the connection file: the partner list, the pools and per-partner values, each through
 * Profile calls on the resolved path. sectionEntries is the shared reader. connectionList,
 * LoadPools and hasDuplicateNames all go through it, so they see only what a size-limited section
 * read returns, with a cut last line dropped. LoadPools fills the pool collection that
 * ConnectionEditor reloads after its pool changes.
 */
#include "ConnectionFile.h"

#include "PoolList.h"
#include "ini/Profile.h"
#include "ini/ProfileDocument.h"

#include <QFileInfo>
#include <QSet>

namespace qcws {

ConnectionFile::ConnectionFile(QString path) : m_path(std::move(path)) {}

bool ConnectionFile::exists() const
{
    return QFileInfo(zek::Profile::resolve(m_path)).isFile();
}

bool ConnectionFile::isReadOnly() const
{
    return zek::Profile::isReadOnly(zek::Profile::resolve(m_path));
}

QList<ConnectionEntry> ConnectionFile::sectionEntries(const QString &section) const
{
    const zek::SectionRead read = zek::Profile::readSection(m_path, section);
    QStringList lines = read.lines;
    // Example: a read cut off inside "Pool3=A,B" returns "Pool3=A". The full document's line at
    // that index differs, so that line is dropped.
    if (read.truncated && !lines.isEmpty()) {
        // The last line may be a cut one: keep it only when it is whole.
        const auto full = zek::Profile::load(m_path).sectionLines(section);
        const qsizetype last = lines.size() - 1;
        if (!full || full->size() <= last || full->at(last) != lines.at(last))
            lines.removeLast();
    }
    QList<ConnectionEntry> entries;
    for (const QString &line : std::as_const(lines)) {
        ConnectionEntry e;
        if (zek::splitEntry(line, &e.id, &e.description))
            entries.append(e);
    }
    return entries;
}

void ConnectionFile::LoadPools()
{
    // Without a file, the pools loaded before stay as they were.
    if (!exists())
        return;
    PoolCollection pools;
    for (const ConnectionEntry &entry : sectionEntries(ConnectionKeys::kPools)) {
        Pool pool;
        pool.Name = entry.id;
        pool.IDs = decodePoolList(entry.description);
        pool.description =
            zek::Profile::getItem(m_path, ConnectionKeys::kPoolDescriptions, entry.id).value_or(entry.id);
        pools.add(std::move(pool)); // a second pool of the same name is not taken
    }
    m_pools = std::move(pools);
}

QString ConnectionFile::PartnerValue(const QString &id, const QString &key) const
{
    return zek::Profile::getItem(m_path, ConnectionKeys::partnerSection(id), key).value_or(QString());
}

int ConnectionFile::partnerWeight(const QString &id) const
{
    const QString text = PartnerValue(id, QStringLiteral("Weight")).trimmed();
    if (text.isEmpty())
        return kDefaultWeight;
    // As a number is read from text: the leading digits count, anything else is 0.
    qsizetype digits = 0;
    // At most nine digits, so the value always fits an int: "120x" gives 120, and "+5" or "x"
    // gives 0.
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() &&
           text.at(digits).unicode() < 0x80)
        ++digits;
    return digits == 0 ? 0 : text.left(digits).toInt();
}

QList<ConnectionEntry> ConnectionFile::connectionList() const
{
    return sectionEntries(ConnectionKeys::kPartners);
}

bool ConnectionFile::hasDuplicateNames() const
{
    // Each section is checked on its own, so a partner and a pool may share a name. Names are
    // case-folded, so "Main" and "MAIN" count as duplicates.
    for (const QString &section : {ConnectionKeys::kPartners, ConnectionKeys::kPools}) {
        QSet<QString> seen;
        for (const ConnectionEntry &e : sectionEntries(section)) {
            const QString folded = e.id.toCaseFolded();
            if (seen.contains(folded))
                return true;
            seen.insert(folded);
        }
    }
    return false;
}

} // namespace qcws
