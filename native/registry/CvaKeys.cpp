/*
 * Maps handles to key paths under kRoot and applies the open/close rules of the exported registry
 * routines on top of RegistryStore. open() creates a missing key and sets the shared m_keyOpen
 * flag, and any close() clears it. Value operations go through withKey, which opens a temporary
 * handle when given 0 and closes the handle afterwards unless a key is marked open.
 */
#include "CvaKeys.h"

#include "text/FileText.h"

namespace zek {

CvaKeys::CvaKeys(RegistryStore store) : m_store(std::move(store)) {}

QString CvaKeys::pathOf(const QString &subKey)
{
    // An empty sub-key names kRoot itself; otherwise "A\B" is appended after a backslash.
    return subKey.isEmpty() ? kRoot : kRoot + u'\\' + subKey;
}

CvaKeys::Handle CvaKeys::openPath(const QString &path)
{
    // 0 means failure: the path is too long, or the key neither exists nor can be created.
    if (path.size() > RegistryStore::kMaxPathLength)
        return 0;
    if (!m_store.keyExists(path) && !m_store.createKey(path))
        return 0;
    // Handles count up from 1, so 0 is never handed out.
    const Handle h = m_nextHandle++;
    m_handles.insert(h, path);
    return h;
}

CvaKeys::Handle CvaKeys::open(const QString &subKey)
{
    const Handle h = openPath(pathOf(subKey));
    if (h != 0)
        m_keyOpen = true;
    return h;
}

long CvaKeys::close(Handle key)
{
    // The flag is cleared even when the handle is unknown.
    m_keyOpen = false;
    return m_handles.remove(key) ? kRegSuccess : kRegInvalidHandle;
}

template <typename Op>
long CvaKeys::withKey(Handle key, const QString &subKey, Op op)
{
    if (key == 0) {
        key = openPath(pathOf(subKey));
        // A temporary handle never marks a key open, so it is always closed below.
        m_keyOpen = false;
        if (key == 0)
            return 0;
    }
    const auto it = m_handles.constFind(key);
    const long rc = it == m_handles.cend() ? long(kRegInvalidHandle) : op(it.value());
    // While a key is marked open, the handle stays and op's code is returned; otherwise the handle
    // is closed and close's code is returned instead.
    if (m_keyOpen)
        return rc;
    return close(key);
}

long CvaKeys::queryDword(Handle key, const QString &subKey, const QString &name, std::uint32_t *value)
{
    return withKey(key, subKey, [&](const QString &path) { return m_store.queryDword(path, name, value); });
}

long CvaKeys::setDword(Handle key, const QString &subKey, const QString &name, std::uint32_t value)
{
    return withKey(key, subKey, [&](const QString &path) { return m_store.setDword(path, name, value); });
}

QString CvaKeys::queryString(Handle key, const QString &subKey, const QString &name)
{
    QString text;
    withKey(key, subKey, [&](const QString &path) {
        const long rc = m_store.queryString(path, name, &text);
        // A failed read leaves empty text rather than any partial value.
        if (rc != kRegSuccess)
            text.clear();
        return rc;
    });
    // The platform read into 260 bytes.
    return QString::fromUtf8(utf8Prefix(text, RegistryStore::kMaxPathLength - 1));
}

long CvaKeys::setString(Handle key, const QString &subKey, const QString &name, const QString &value)
{
    return withKey(key, subKey, [&](const QString &path) { return m_store.setString(path, name, value); });
}

long CvaKeys::deleteValue(Handle key, const QString &subKey, const QString &name)
{
    return withKey(key, subKey, [&](const QString &path) { return m_store.deleteValue(path, name); });
}

void CvaKeys::deleteKey(int reserved, const QString &subKey)
{
    // Nothing is deleted while any key is open, nor for an empty sub-key, which would name kRoot
    // itself.
    if (reserved != 0 || m_keyOpen || subKey.isEmpty())
        return;
    m_store.deleteKeyTree(pathOf(subKey));
}

} // namespace zek
