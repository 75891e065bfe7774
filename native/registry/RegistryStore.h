#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zek {

// Platform error numbers the registry routines return.
enum RegistryError : long
{
    kRegSuccess = 0,
    kRegFileNotFound = 2,
    kRegAccessDenied = 5,
    kRegInvalidHandle = 6,
    kRegInvalidData = 13,
    kRegBadPathName = 161,
};

// The per-user key/value store that stands in for the current user's registry
// hive. Keys are paths with "\" between levels, compared without case; each
// key holds named values, a 32-bit number or a text.
//
// File grammar (an initialisation file, one section per key):
//   [Software\Halvorn\QuorCORVA\Sub]      the key's full path, percent-escaped
//   Name=dword:42                         a number, decimal
//   Other=sz:Some%20text                  a text, percent-escaped
// Every existing key has its section, even when it holds no values. Saves are
// atomic and made under a lock file.
class RegistryStore
{
public:
    // $XDG_CONFIG_HOME/Halvorn/QuorCORVA.ini (~/.config when unset).
    static QString defaultPath();
    static constexpr qsizetype kMaxPathLength = 260;

    explicit RegistryStore(QString file = defaultPath());

    // Creates the key and every key above it; false when the store cannot be written.
    bool createKey(const QString &path);
    bool keyExists(const QString &path) const;
    // Removes the key and everything below it.
    long deleteKeyTree(const QString &path);

    long queryDword(const QString &path, const QString &name, std::uint32_t *value) const;
    long queryString(const QString &path, const QString &name, QString *value) const;
    long setDword(const QString &path, const QString &name, std::uint32_t value);
    long setString(const QString &path, const QString &name, const QString &value);
    long deleteValue(const QString &path, const QString &name);

    const QString &file() const { return m_file; }

private:
    long query(const QString &path, const QString &name, QString *raw) const;
    long set(const QString &path, const QString &name, const QString &raw);

    QString m_file;
};

} // namespace zek
