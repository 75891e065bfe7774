#pragma once

#include "registry/RegistryStore.h"

#include <QHash>
#include <QString>
#include <cstdint>

namespace zek {

// The product's registry key and the handle rules of the exported registry
// routines: handles from open(), one process-wide "a key is open" flag, and
// value operations that open and close a key themselves when given no handle.
class CvaKeys
{
public:
    static inline const QString kRoot = QStringLiteral("Software\\Halvorn\\QuorCORVA");
    using Handle = std::intptr_t;

    explicit CvaKeys(RegistryStore store = RegistryStore());

    Handle open(const QString &subKey);
    long close(Handle key);
    void deleteKey(int reserved, const QString &subKey);

    long queryDword(Handle key, const QString &subKey, const QString &name, std::uint32_t *value);
    long setDword(Handle key, const QString &subKey, const QString &name, std::uint32_t value);
    // The text, or "" when the value cannot be read.
    QString queryString(Handle key, const QString &subKey, const QString &name);
    long setString(Handle key, const QString &subKey, const QString &name, const QString &value);
    long deleteValue(Handle key, const QString &subKey, const QString &name);

    bool keyOpen() const { return m_keyOpen; }
    RegistryStore &store() { return m_store; }

private:
    static QString pathOf(const QString &subKey);
    // Runs one value operation under the open/close rules; `op` gets the key path.
    template <typename Op>
    long withKey(Handle key, const QString &subKey, Op op);
    Handle openPath(const QString &path);

    RegistryStore m_store;
    QHash<Handle, QString> m_handles;
    Handle m_nextHandle = 1;
    bool m_keyOpen = false;
};

} // namespace zek
