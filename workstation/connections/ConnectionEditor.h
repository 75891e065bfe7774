#pragma once

#include "ConnectionFile.h"
#include "ConnectionMessages.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zek {
class ProfileDocument;
}

namespace qcws {

// The changes the connection setup dialog makes to the connection file. Each
// operation checks, then changes the file in one atomic step against the whole
// file (never against a read cut at 2048 bytes, so entries past that limit are
// kept), and reloads the pools when they may have changed. The outcome says
// whether anything changed and which message, if any, to show.
class ConnectionEditor
{
public:
    explicit ConnectionEditor(ConnectionFile &file) : m_file(file) {}

    // Adds "Local" and "Applications" defaults that are missing.
    Outcome writeMissingDefaults(const QString &logFile);

    Outcome createId(const QString &name);
    Outcome renameId(const QString &oldId, const QString &newName);
    Outcome deleteId(const QString &id);
    // Writes the connection list in the given order; IDs not named keep their
    // order after them.
    Outcome writeOrder(const QStringList &ids);
    Outcome setDescription(const QString &id, const QString &description);
    Outcome setPartnerValue(const QString &id, const QString &key, const QString &value);
    Outcome removePartnerValue(const QString &id, const QString &key);

    Outcome addPool(const QString &name);
    Outcome removePool(const QString &name);
    Outcome renamePool(const QString &oldName, const QString &newName);
    Outcome setPoolIds(const QString &name, const QStringList &ids);
    Outcome setPoolDescription(const QString &name, const QString &description);

private:
    // A change that may touch the pools: the collection is reloaded after it.
    Outcome changePools(const std::function<Outcome(zek::ProfileDocument &)> &edit);

    ConnectionFile &m_file;
};

} // namespace qcws
