#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace hostsim {

// The operators the simulated host knows, with salted password hashes.
//
// File grammar (UTF-8, one user a line):
//   line  := "#" comment | blank | user ":" iterations ":" salt ":" hash
//   user  := no ":"; compared without case
//   salt, hash := lower-case hex; hash = PBKDF2-HMAC-SHA256(password, salt,
//                 iterations, 32 bytes)
class UserStore
{
public:
    struct Entry
    {
        int iterations = 0;
        QByteArray salt;
        QByteArray hash;
    };

    static std::optional<UserStore> load(const QString &path, QString *error);
    static UserStore fromText(const QString &text, QString *error = nullptr);
    // A line for the file, with a fresh random salt.
    static QString makeLine(const QString &user, const QString &password, int iterations = 20000);

    bool verify(const QString &user, const QString &password) const;
    bool contains(const QString &user) const { return m_users.contains(user.toLower()); }

private:
    QHash<QString, Entry> m_users; // key: user in lower case
};

} // namespace hostsim
