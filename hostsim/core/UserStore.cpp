/*
 * Keeps operator credentials and checks a password by deriving a PBKDF2-HMAC-SHA256 key again from
 * the stored salt and iteration count, then comparing it with the stored hash. makeLine writes
 * lines in the same four-field form that fromText parses, with a new random salt each time.
 */
#include "UserStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace hostsim {
namespace {

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // Derives 32 bytes, the size the stored hash must have for sameBytes to match.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              32);
}

// Compares without leaving the position of the first difference in the timing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::optional<UserStore> UserStore::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return fromText(QString::fromUtf8(file.readAll()), error);
}

UserStore UserStore::fromText(const QString &text, QString *error)
{
    UserStore store;
    int lineNumber = 0;
    // Bad lines are skipped, not fatal: the store still holds every good line, and error keeps
    // only the message of the last bad one.
    for (const QString &raw : text.split(u'\n')) {
        ++lineNumber;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u':');
        bool ok = false;
        const int iterations = parts.value(1).toInt(&ok);
        // parts.value(1) gives an empty string when the field is missing, so toInt fails.
        // "ann:0:ab:cd" is rejected because its iteration count is below 1.
        if (parts.size() != 4 || parts[0].isEmpty() || !ok || iterations < 1) {
            if (error)
                *error =
                    QStringLiteral("users file line %1 is not user:iterations:salt:hash").arg(lineNumber);
            continue;
        }
        // Names are stored in lower case, and a later line for the same name replaces the earlier
        // one.
        store.m_users.insert(parts[0].toLower(), Entry{iterations, QByteArray::fromHex(parts[2].toLatin1()),
                                                       QByteArray::fromHex(parts[3].toLatin1())});
    }
    return store;
}

QString UserStore::makeLine(const QString &user, const QString &password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("%1:%2:%3:%4")
        .arg(user)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()),
             QString::fromLatin1(derive(password, salt, iterations).toHex()));
}

bool UserStore::verify(const QString &user, const QString &password) const
{
    // The name is trimmed and lowered before lookup; an unknown name returns false without
    // deriving a key.
    const auto it = m_users.constFind(user.trimmed().toLower());
    if (it == m_users.constEnd())
        return false;
    return sameBytes(derive(password, it->salt, it->iterations), it->hash);
}

} // namespace hostsim
